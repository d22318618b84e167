#pragma once
// Small builders the dialog descriptions share.

#include "scripting/core/CommandModel.h"

namespace quorvan::specs {

inline TCommandSpec Dialog(const QString& caption, const QString& word, int help) {
  TCommandSpec spec;
  spec.caption = caption;
  spec.commandWord = word;
  spec.equationWord = word;
  spec.helpContext = help;
  return spec;
}

// The first map: a layer list whose first layer is chosen when none is as the step is built.
inline TSlotSpec FirstMap(const QString& label, const QString& word, const QString& name = QStringLiteral("cboGrids")) {
  TSlotSpec s = MapSlot(name, label, word + QLatin1Char(' '));
  s.firstWhenEmpty = true;
  return s;
}

// A hidden option box.
inline TSlotSpec Hidden(TSlotSpec s, const QString& box) {
  s.box = TBox::Hidden;
  s.boxName = box;
  return s;
}

// A visible option box; the control starts disabled.
inline TSlotSpec Visible(TSlotSpec s, const QString& box, const QString& caption = QString()) {
  s.box = TBox::Visible;
  s.boxName = box;
  s.boxCaption = caption;
  s.startsEnabled = false;
  return s;
}

inline TSlotSpec Checked(TSlotSpec s, TCheck check) {
  s.check = check;
  return s;
}

inline TSlotSpec NumberKeys(TSlotSpec s) {
  s.numberKeys = true;
  return s;
}

inline TSlotSpec Trimmed(TSlotSpec s) {
  s.write = TWhen::TrimmedNotEmpty;
  s.say = TWhen::TrimmedNotEmpty;
  return s;
}

inline TSlotSpec Other(TSlotSpec s, int index) {
  s.otherIndex = index;
  return s;
}

// An entry of a table: it writes no argument of its own.
inline TSlotSpec Entry(TSlotSpec s) {
  s.argument = false;
  s.refreshes = false;
  return s;
}

// A radio group whose keywords are its items in upper case and phrases its items after a blank.
inline TSlotSpec Radio(const QString& name, const QString& label, const QStringList& items, const QString& box,
                       int other = -1) {
  return Other(Hidden(RadioSlot(name, label, items, UpperWords(items), BlankPhrases(items)), box), other);
}

inline const QStringList NullItems{QStringLiteral("KLYN_NULL"), QStringLiteral("SURFER_NULL"), QStringLiteral("-9999"),
                                   QStringLiteral("0")};

}  // namespace quorvan::specs
