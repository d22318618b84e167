#include "scripting/commands/FormNote.h"

#include <QLabel>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "mapsets/options/QtColor.h"
#include "mapsets/ui/WindowHelp.h"
#include "platform/host/Services.h"
#include "scripting/commands/DialogParts.h"
#include "scripting/core/CommandHelp.h"
#include "scripting/core/TutorialSteps.h"
#include "scripting/ui/FormScripting.h"

namespace quorvan {

TFormNote::TFormNote(TFormScripting* owner) : QDialog(owner), FScriptForm(owner) {
  setObjectName(QStringLiteral("FormNote"));
  setWindowTitle(QStringLiteral("Note"));
  SetHelpTopic(this, 237, CommandHelpFile, CommandHelpWindow);
  LabelNotes = new QLabel(QStringLiteral("NOTES"), this);
  memoNOTE = new QTextEdit(this);
  memoNOTE->setAcceptRichText(false);
  ButtonColor = new QPushButton(QStringLiteral("Select Color"), this);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnHelp = new QPushButton(QStringLiteral("Help"), this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelNotes);
  layout->addWidget(memoNOTE, 1);
  auto* colourRow = new QHBoxLayout;
  colourRow->addWidget(ButtonColor);
  colourRow->addStretch();
  layout->addLayout(colourRow);
  layout->addLayout(MakeButtonRow(btnOK, btnCancel, btnHelp));

  connect(btnOK, &QPushButton::clicked, this, &TFormNote::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, &TFormNote::btnHelpClick);
  connect(ButtonColor, &QPushButton::clicked, this, &TFormNote::ButtonColorClick);
  FormCreate();
  setFixedSize(360, 320);
}

void TFormNote::FormCreate() {
  FReady = false;
  memoNOTE->clear();
  if (!FScriptForm->NewEntry()) DecodeEquation();
  FReady = true;
}

void TFormNote::ColourText() {
  const QColor colour = ToQColor(TColor(FNoteColor));
  QTextCursor all(memoNOTE->document());
  all.select(QTextCursor::Document);
  QTextCharFormat format;
  format.setForeground(colour);
  all.mergeCharFormat(format);
  memoNOTE->setTextColor(colour);
}

void TFormNote::ButtonColorClick() {
  if (const std::optional<quint32> chosen = host::Prompts().PickColor(quint32(FNoteColor))) FNoteColor = int(*chosen);
  ColourText();
}

void TFormNote::BuildEquation() { DialogEquation = NoteEquation(FNoteColor, memoNOTE->toPlainText()); }

void TFormNote::DecodeEquation() {
  const TNoteStep step = DecodeNote(FScriptForm->CurrentScriptRow().Equation);
  if (step.Colour) FNoteColor = *step.Colour;
  memoNOTE->setTextColor(ToQColor(TColor(FNoteColor)));
  memoNOTE->insertPlainText(step.Text);
}

void TFormNote::btnOKClick() {
  BuildEquation();
  TScriptRow row = NoteRow(FNoteColor, memoNOTE->toPlainText());
  row.Equation = DialogEquation;
  if (FScriptForm->WriteStep(row)) accept();
}

void TFormNote::btnHelpClick() { ShowHelpFor(this); }

}  // namespace quorvan
