/*
 * Helpers the layer manager uses to find, name, rename and delete layers of a TGridSet by their
 * names, with layers numbered from 1 to LayerCount. Name matching ignores ASCII letter case. The
 * asking functions prompt through the host and report each refused name in an error box.
 */
#include "shell/layers/LayerEdits.h"

#include <QRegularExpression>
#include <algorithm>

#include "mapsets/io/TextHelpers.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/options/ErrorBox.h"
#include "platform/host/Services.h"

namespace quorvan {

int GridLookup(const TGridSet& set, const QString& name) {
  // Searches from the last layer down, so with equal names the last one wins; 0 means no layer
  // matched.
  for (int i = set.LayerCount(); i >= 1; --i)
    if (SameIgnoringAsciiCase(set.GetLayer(i).Name(), name)) return i;
  return 0;
}

// Example: with "Depth", "Copy of Depth(1)" and "copy of depth(3)" present, the largest number is
// 3 and the result is "Copy of Depth(4)". Names without a trailing "(n)", and numbers too large
// for toLongLong, add nothing.
QString CloneLayerName(const TGridSet& set, const QString& name) {
  static const QRegularExpression trailingNumber(QStringLiteral("\\((\\d+)\\)$"));
  const QString stem = QStringLiteral("Copy of ") + name;
  long long largest = 0;
  for (int i = 1; i <= set.LayerCount(); ++i) {
    const QString& other = set.GetLayer(i).Name();
    if (other == name || !other.contains(stem, Qt::CaseInsensitive)) continue;
    const QRegularExpressionMatch match = trailingNumber.match(other);
    bool ok = false;
    const long long n = match.hasMatch() ? match.captured(1).toLongLong(&ok) : 0;
    if (ok) largest = std::max(largest, n);
  }
  return stem + QStringLiteral("(%1)").arg(largest + 1);
}

QString RenameProblem(const TGridSet& set, int layer, const QString& name) {
  // An empty result means the name is acceptable. The layer being renamed is skipped, so it may
  // change only the case of its own name. The duplicate message quotes the other layer's spelling.
  if (name.trimmed().isEmpty()) return QStringLiteral("A layer needs a name.");
  if (HasReservedNameCharacter(name))
    return QStringLiteral("\"%1\" cannot name a layer: layer names cannot contain the characters ' , ( ) or ~.")
        .arg(name);
  for (int i = 1; i <= set.LayerCount(); ++i)
    if (i != layer && SameIgnoringAsciiCase(set.GetLayer(i).Name(), name))
      return QStringLiteral("There is already a layer named \"%1\".").arg(set.GetLayer(i).Name());
  return {};
}

// Example: seven names a to g give "a,b,c,d,e,\r\nf,g". A break comes after every fifth name only
// when more names follow, and no comma starts the new line.
QString DeleteNamesText(const QStringList& names) {
  QString text;
  for (qsizetype i = 0; i < names.size(); ++i) {
    if (i > 0 && !text.endsWith(QLatin1String("\r\n"))) text += QLatin1Char(',');
    text += names[i];
    if ((i + 1) % 5 == 0 && i + 1 < names.size()) text += QLatin1String(",\r\n");
  }
  return text;
}

bool AskRenameLayer(TGridSet& set, int a) {
  TGrid& layer = set.GetLayer(a);
  const QString oldName = layer.Name();
  QString text = oldName;
  // Repeats until the name is accepted or the prompt is cancelled; a refused name is offered again
  // for editing.
  for (;;) {
    const std::optional<QString> typed = host::Prompts().InputText(QStringLiteral("Rename Layer - ") + oldName,
                                                                    QStringLiteral("Enter new Layer name"), text);
    if (!typed) return false;
    text = *typed;
    const QString problem = RenameProblem(set, a, text);
    if (problem.isEmpty()) break;
    ShowErrorBox(problem, QStringLiteral("Rename Layer"));
  }
  // Returns true only after SetName; a cancel or an unchanged name returns false.
  if (text == oldName) return false;
  layer.SetName(text);  // the windows of the layer take the new name as the set signals it
  return true;
}

bool AskDeleteLayers(TGridSet& set, const QStringList& names) {
  if (names.isEmpty()) return false;
  const host::Answer answer =
      host::Prompts().Message(QStringLiteral("Are you sure you want to delete: \r\n") + DeleteNamesText(names),
                              QStringLiteral("Confirm"), host::MessageIcon::Question, host::Buttons::YesNo);
  if (answer != host::Answer::Yes) return false;
  // The windows of a layer close, and those of its overlay show their layer alone, as the set
  // signals the deletion.
  for (const QString& name : names)
    if (const int layer = GridLookup(set, name); layer > 0) set.DeleteLayer(layer);
  return true;
}

}  // namespace quorvan
