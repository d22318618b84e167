#include "scripting/commands/FormHelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "mapsets/ui/WindowHelp.h"
#include "scripting/commands/DialogParts.h"
#include "scripting/core/CommandHelp.h"
#include "scripting/core/TutorialSteps.h"
#include "scripting/ui/FormScripting.h"

namespace quorvan {

TFormHelp::TFormHelp(TFormScripting* owner) : QDialog(owner), FScriptForm(owner) {
  setObjectName(QStringLiteral("FormHelp"));
  setWindowTitle(QStringLiteral("Help"));
  SetHelpTopic(this, 235, CommandHelpFile, CommandHelpWindow);
  LabelHelp = new QLabel(QStringLiteral("Help"), this);
  cboHelp = new QComboBox(this);
  CheckBoxContext = new QCheckBox(this);
  CheckBoxContext->hide();
  memoHelp = MakeSentenceMemo(this);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnHelp = new QPushButton(QStringLiteral("Help"), this);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelHelp);
  layout->addWidget(cboHelp);
  layout->addWidget(memoHelp);
  layout->addStretch();
  layout->addLayout(MakeButtonRow(btnOK, btnCancel, btnHelp));
  btnOK->setDefault(true);

  connect(btnOK, &QPushButton::clicked, this, &TFormHelp::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, &TFormHelp::btnHelpClick);
  connect(CheckBoxContext, &QCheckBox::clicked, this, &TFormHelp::CheckBoxContextClick);
  FormCreate();
  connect(cboHelp, &QComboBox::currentIndexChanged, this, &TFormHelp::cboHelpChange);
  setFixedSize(320, 200);
}

int TFormHelp::BuildArrays() { return int(HelpTopics().size()) - 1; }

int TFormHelp::Lookup(int context) { return LookupHelpTopic(context); }

void TFormHelp::FormCreate() {
  FReady = false;
  HelpTopicLast = BuildArrays();
  for (int i = 0; i <= HelpTopicLast; ++i) cboHelp->addItem(HelpTopics()[std::size_t(i)].Name);
  cboHelp->setCurrentIndex(-1);
  if (!FScriptForm->NewEntry()) {
    DecodeEquation();
    DisplaySentence();
  }
  FReady = true;
}

void TFormHelp::DisplaySentence() {
  DialogSentence = HelpSentence(cboHelp->currentText());
  memoHelp->setPlainText(DialogSentence);
}

void TFormHelp::BuildEquation() {
  DialogEquation.clear();
  for (const THelpTopic& topic : HelpTopics())
    if (topic.Name == cboHelp->currentText()) DialogEquation = HelpEquation(topic.Context);
}

void TFormHelp::DecodeEquation() {
  const std::optional<int> context = DecodeHelp(FScriptForm->CurrentScriptRow().Equation);
  if (!context) return;
  cboHelp->setEnabled(true);
  cboHelp->setCurrentIndex(Lookup(*context));
  CheckBoxContext->setChecked(true);
}

void TFormHelp::CheckBoxContextClick() {
  if (!FReady) return;
  if (cboHelp->isEnabled()) {
    cboHelp->setCurrentIndex(-1);
    cboHelp->setEnabled(false);
    DisplaySentence();
  } else {
    cboHelp->setEnabled(true);
    cboHelp->setCurrentIndex(0);
    cboHelp->setFocus();
  }
}

void TFormHelp::btnOKClick() {
  BuildEquation();
  // No topic chosen: there is no context to write.
  if (DialogEquation.isEmpty()) {
    reject();
    return;
  }
  TScriptRow row = HelpRow(HelpTopics()[std::size_t(cboHelp->currentIndex())]);
  row.Sentence = DialogSentence;
  if (FScriptForm->WriteStep(row)) accept();
}

void TFormHelp::btnHelpClick() { ShowHelpFor(this); }

}  // namespace quorvan
