#include "scripting/commands/FormZap.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "mapsets/ui/WindowHelp.h"
#include "platform/host/Services.h"
#include "scripting/commands/DialogParts.h"
#include "scripting/core/CommandHelp.h"
#include "scripting/core/ParseEquation.h"
#include "scripting/core/TutorialSteps.h"
#include "scripting/ui/FormScripting.h"

namespace quorvan {

TFormZap::TFormZap(TFormScripting* owner) : QDialog(owner), FScriptForm(owner) {
  setObjectName(QStringLiteral("FormZap"));
  setWindowTitle(QStringLiteral("Remove"));
  SetHelpTopic(this, 238, CommandHelpFile, CommandHelpWindow);
  ListBoxZap = new QListWidget(this);
  ListBoxZap->setSelectionMode(QAbstractItemView::MultiSelection);
  CheckBoxWarn = new QCheckBox(QStringLiteral("Warn First"), this);
  CheckBoxZap = new QCheckBox(this);
  CheckBoxZap->hide();
  memoZAP = MakeSentenceMemo(this);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnHelp = new QPushButton(QStringLiteral("Help"), this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ListBoxZap, 1);
  layout->addWidget(CheckBoxWarn);
  layout->addWidget(memoZAP);
  layout->addLayout(MakeButtonRow(btnOK, btnCancel, btnHelp));
  btnOK->setDefault(true);

  connect(btnOK, &QPushButton::clicked, this, &TFormZap::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, &TFormZap::btnHelpClick);
  connect(ListBoxZap, &QListWidget::itemSelectionChanged, this, &TFormZap::ListBoxZapClick);
  connect(CheckBoxZap, &QCheckBox::clicked, this, &TFormZap::CheckBoxZapClick);
  FormCreate();
  setFixedSize(320, 380);
}

void TFormZap::FormCreate() {
  FReady = false;
  ListBoxZap->addItems(FScriptForm->LayerNames());
  if (!FScriptForm->NewEntry()) {
    DecodeEquation();
    DisplaySentence();
  }
  FReady = true;
}

QStringList TFormZap::ChosenNames() const {
  QStringList names;
  for (int i = 0; i < ListBoxZap->count(); ++i)
    if (ListBoxZap->item(i)->isSelected()) names << ListBoxZap->item(i)->text();
  return names;
}

void TFormZap::DisplaySentence() {
  DialogSentence = ZapSentence(ChosenNames());
  memoZAP->setPlainText(DialogSentence);
}

void TFormZap::BuildEquation() { DialogEquation = ZapEquation(CheckBoxWarn->isChecked(), ChosenNames()); }

void TFormZap::DecodeEquation() {
  const TZapStep step = DecodeZap(FScriptForm->CurrentScriptRow().Equation);
  CheckBoxWarn->setChecked(step.WarnFirst);
  if (step.Names.isEmpty()) return;
  CheckBoxZap->setChecked(true);
  ListBoxZap->setEnabled(true);
  for (const QString& name : step.Names)
    for (int i = 0; i < ListBoxZap->count(); ++i)
      if (ListBoxZap->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) ListBoxZap->item(i)->setSelected(true);
}

void TFormZap::CheckBoxZapClick() {
  if (FReady) ListBoxZap->setEnabled(CheckBoxZap->isChecked());
}

void TFormZap::btnOKClick() {
  // Names are written between commas: one holding a comma or a parenthesis would split.
  for (const QString& name : ChosenNames())
    if (const QString problem = SlotTextProblem(name); !problem.isEmpty()) {
      host::Prompts().ShowError(problem);
      return;
    }
  BuildEquation();
  TScriptRow row = ZapRow(CheckBoxWarn->isChecked(), ChosenNames());
  row.Sentence = DialogSentence;
  row.Equation = DialogEquation;
  if (FScriptForm->WriteStep(row)) accept();
}

void TFormZap::btnHelpClick() { ShowHelpFor(this); }

}  // namespace quorvan
