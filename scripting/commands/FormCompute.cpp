#include "scripting/commands/FormCompute.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "mapsets/io/TextHelpers.h"
#include "platform/host/Services.h"
#include "scripting/commands/ComputeStep.h"
#include "scripting/commands/DialogParts.h"
#include "scripting/core/CommandHelp.h"
#include "scripting/core/ParseEquation.h"
#include "scripting/ui/FormScripting.h"

namespace quorvan {
namespace {

const QString kNewMap = QStringLiteral("NewMap");

// Radio buttons of a group with none of them chosen.
void ClearChoices(std::initializer_list<QRadioButton*> choices) {
  for (QRadioButton* choice : choices) {
    choice->setAutoExclusive(false);
    choice->setChecked(false);
    choice->setAutoExclusive(true);
  }
}

bool IsMaxMin(const QString& operation) {
  return operation == QLatin1String("Maximum") || operation == QLatin1String("Minimum");
}

// The constant as the line holds it: a leading "+" would make the engine read text.
QString ConstantText(const QLineEdit* edit) {
  QString text = edit->text().trimmed();
  if (text.startsWith(QLatin1Char('+'))) text.remove(0, 1);
  return text;
}

}  // namespace

TFormCompute::TFormCompute(TFormScripting* owner) : QDialog(owner), FScriptForm(owner) {
  setObjectName(QStringLiteral("FormCompute"));
  setWindowTitle(QStringLiteral("Compute"));

  cboGrids = new QComboBox(this);
  cboOperation = new QComboBox(this);
  cboOperation->addItems(ComputeOperationWords());
  cboOperation->addItem(QString());
  cboOperation->setMaxVisibleItems(12);

  const auto* constantKeys = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9+\\-.]*")), this);
  gpbOpr = new QGroupBox(QStringLiteral("Operand"), this);
  optMap1 = new QRadioButton(QStringLiteral("AnotherMap"), gpbOpr);
  cboMap1 = new QComboBox(gpbOpr);
  optConstant1 = new QRadioButton(QStringLiteral("Constant"), gpbOpr);
  edtConstant1 = new QLineEdit(gpbOpr);
  edtConstant1->setValidator(constantKeys);
  gpbATan = new QGroupBox(QStringLiteral("Second Operand (Atan2)"), this);
  optMap2 = new QRadioButton(QStringLiteral("AnotherMap"), gpbATan);
  cboMap2 = new QComboBox(gpbATan);
  optConstant2 = new QRadioButton(QStringLiteral("Constant"), gpbATan);
  edtConstant2 = new QLineEdit(gpbATan);
  edtConstant2->setValidator(constantKeys);
  for (QGroupBox* group : {gpbOpr, gpbATan}) {
    auto* grid = new QGridLayout(group);
    const bool first = group == gpbOpr;
    grid->addWidget(first ? optMap1 : optMap2, 0, 0);
    grid->addWidget(first ? cboMap1 : cboMap2, 0, 1);
    grid->addWidget(first ? optConstant1 : optConstant2, 1, 0);
    grid->addWidget(first ? edtConstant1 : edtConstant2, 1, 1);
    grid->setColumnStretch(1, 1);
  }

  lstSentance = new QListWidget(this);
  btnAdd = new QPushButton(QStringLiteral("Add"), this);
  btnDel = new QPushButton(QStringLiteral("Del"), this);
  cboFor = new QComboBox(this);
  cboFor->setEditable(true);
  chkFor = new QCheckBox(this);
  chkFor->hide();
  memoCompute = MakeSentenceMemo(this);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnHelp = new QPushButton(QStringLiteral("Help"), this);
  for (QPushButton* button : {btnAdd, btnDel, btnCancel, btnHelp}) button->setAutoDefault(false);

  auto* top = new QGridLayout;
  top->addWidget(new QLabel(QStringLiteral("Compute"), this), 0, 0);
  top->addWidget(cboGrids, 0, 1);
  top->addWidget(new QLabel(QStringLiteral("Operation"), this), 1, 0);
  top->addWidget(cboOperation, 1, 1);
  top->setColumnStretch(1, 1);
  auto* lines = new QGridLayout;
  lines->addWidget(lstSentance, 0, 0, 3, 1);
  lines->addWidget(btnAdd, 0, 1);
  lines->addWidget(btnDel, 1, 1);
  lines->setRowStretch(2, 1);
  auto* output = new QHBoxLayout;
  output->addWidget(new QLabel(QStringLiteral("For"), this));
  output->addWidget(cboFor, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(gpbOpr);
  layout->addWidget(gpbATan);
  layout->addLayout(lines, 1);
  layout->addLayout(output);
  layout->addWidget(memoCompute);
  layout->addLayout(MakeButtonRow(btnOK, btnCancel, btnHelp));
  btnOK->setDefault(true);

  connect(btnOK, &QPushButton::clicked, this, &TFormCompute::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnHelp, &QPushButton::clicked, this, &TFormCompute::btnHelpClick);
  connect(btnAdd, &QPushButton::clicked, this, &TFormCompute::btnAddClick);
  connect(btnDel, &QPushButton::clicked, this, &TFormCompute::btnDelClick);
  connect(cboOperation, &QComboBox::activated, this, &TFormCompute::cboOperationClick);
  connect(optMap1, &QRadioButton::clicked, this, &TFormCompute::optMap1Click);
  connect(optConstant1, &QRadioButton::clicked, this, &TFormCompute::optConstant1Click);
  connect(optMap2, &QRadioButton::clicked, this, &TFormCompute::optMap2Click);
  connect(optConstant2, &QRadioButton::clicked, this, &TFormCompute::optConstant2Click);
  connect(cboMap1, &QComboBox::currentIndexChanged, this, &TFormCompute::cboMap1Change);
  connect(cboMap2, &QComboBox::currentIndexChanged, this, &TFormCompute::cboMap2Change);
  connect(cboGrids, &QComboBox::currentIndexChanged, this, &TFormCompute::DisplaySentance);
  connect(cboFor, &QComboBox::editTextChanged, this, &TFormCompute::cboForChange);
  connect(chkFor, &QCheckBox::clicked, this, &TFormCompute::chkForClick);
  edtConstant1->installEventFilter(this);
  edtConstant2->installEventFilter(this);
  FormCreate();
  setFixedSize(400, 560);
}

void TFormCompute::FormCreate() {
  FReady = false;
  for (QComboBox* list : {cboGrids, cboMap1, cboMap2}) list->addItems(FScriptForm->LayerNames());
  cboMap1->setCurrentIndex(-1);
  cboMap2->setCurrentIndex(-1);
  cboOperation->setCurrentIndex(-1);
  gpbOpr->setEnabled(false);
  gpbATan->setEnabled(false);
  cboFor->setEditText(kNewMap);
  if (!FScriptForm->NewEntry()) {
    DecodeEquation();
    DisplaySentance();
  }
  FReady = true;
}

bool TFormCompute::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == edtConstant1) edtConstant1Exit();
    if (watched == edtConstant2) edtConstant2Exit();
  }
  return QDialog::eventFilter(watched, event);
}

TComputeStep TFormCompute::Step() const {
  TComputeStep step;
  step.FirstMap = cboGrids->currentText();
  for (int i = 0; i < lstSentance->count(); ++i) step.Lines << lstSentance->item(i)->text();
  step.Output = cboFor->currentText();
  return step;
}

void TFormCompute::DisplaySentance() {
  FSentence = ComputeSentence(Step());
  memoCompute->setPlainText(FSentence);
}

void TFormCompute::BuildEquation() { FEquation = ComputeEquation(Step()); }

void TFormCompute::DecodeEquation() {
  const TComputeStep step = DecodeComputeEquation(FScriptForm->CurrentScriptRow().Equation);
  cboGrids->setCurrentIndex(IndexOfTextInStrings(FScriptForm->LayerNames(), step.FirstMap));
  lstSentance->addItems(step.Lines);
  if (!step.Output.isEmpty()) {
    chkFor->setChecked(true);
    cboFor->setEditText(step.Output);
  }
}

void TFormCompute::cboOperationClick() {
  const QString operation = cboOperation->currentText();
  gpbOpr->setEnabled(true);
  optMap1->setEnabled(true);
  optConstant1->setEnabled(true);
  edtConstant1->setEnabled(true);
  if (IsMaxMin(operation)) {
    // The maximum or minimum over maps: no first map.
    cboGrids->setCurrentIndex(-1);
    cboGrids->setEnabled(false);
    optMap1->setChecked(true);
    optConstant1->setEnabled(false);
    edtConstant1->clear();
    edtConstant1->setEnabled(false);
  } else if (IsUnaryComputeOperation(operation)) {
    // No choice: the line applies to the running value; a choice gives it its own operand.
    ClearChoices({optMap1, optConstant1});
  } else {
    optMap1->setChecked(true);
  }
  const bool atan2 = operation == QLatin1String("Atan2");
  gpbATan->setEnabled(atan2);
  if (atan2) {
    optMap2->setChecked(true);
  } else {
    ClearChoices({optMap2, optConstant2});
    cboMap2->setCurrentIndex(-1);
    edtConstant2->clear();
  }
  cboMap1->setFocus();
}

void TFormCompute::btnAddClick() {
  const QString operation = cboOperation->currentText();
  // The list's empty item is no operation either.
  if (operation.isEmpty()) {
    host::Prompts().ShowError(QStringLiteral("Enter Operation"));
    cboOperation->setFocus();
    return;
  }
  struct Operand {
    QGroupBox* group;
    QRadioButton* map;
    QComboBox* maps;
    QRadioButton* constant;
    QLineEdit* edit;
  };
  const bool unary = IsUnaryComputeOperation(operation);
  QStringList operands;
  for (const Operand& o : {Operand{gpbOpr, optMap1, cboMap1, optConstant1, edtConstant1},
                           Operand{gpbATan, optMap2, cboMap2, optConstant2, edtConstant2}}) {
    if (!o.group->isEnabled()) continue;
    const bool map = o.map->isEnabled() && o.map->isChecked();
    const bool constant = o.constant->isEnabled() && o.constant->isChecked();
    if (map || (!constant && !unary) || IsMaxMin(operation)) {
      if (o.maps->currentIndex() < 0) {
        host::Prompts().ShowError(QStringLiteral("Please select a Map"));
        o.maps->setFocus();
        return;
      }
      operands << o.maps->currentText();
    } else if (constant) {
      if (!IsFloat(ConstantText(o.edit))) {
        host::Prompts().ShowError(QStringLiteral("Please enter a numeric constant"));
        o.edit->setFocus();
        return;
      }
      operands << ConstantText(o.edit);
    }
  }
  QStringList line{operation};
  line << operands;
  lstSentance->addItem(line.join(QLatin1Char(' ')));
  DisplaySentance();
  ResetLineControls();
}

void TFormCompute::ResetLineControls() {
  cboOperation->setCurrentIndex(-1);
  ClearChoices({optMap1, optConstant1, optMap2, optConstant2});
  cboMap1->setCurrentIndex(-1);
  cboMap2->setCurrentIndex(-1);
  edtConstant1->clear();
  edtConstant2->clear();
  gpbOpr->setEnabled(false);
  gpbATan->setEnabled(false);
  cboOperation->setFocus();
}

void TFormCompute::btnDelClick() {
  const int row = lstSentance->currentRow();
  if (row < 0) return;
  delete lstSentance->takeItem(row);
  DisplaySentance();
}

void TFormCompute::optMap1Click() { cboMap1->setFocus(); }
void TFormCompute::optMap2Click() { cboMap2->setFocus(); }

void TFormCompute::optConstant1Click() {
  edtConstant1->setEnabled(true);
  edtConstant1->setFocus();
}

void TFormCompute::optConstant2Click() { edtConstant2->setFocus(); }

void TFormCompute::ConstantExit(QLineEdit* edit, QRadioButton* choice) {
  const QString text = edit->text().trimmed();
  if (text.isEmpty()) {
    ClearChoices({choice});
  } else if (!IsFloat(ConstantText(edit))) {
    const auto answer = host::Prompts().InputText(QStringLiteral("Invalid Entry"),
                                                  QStringLiteral("Please enter a numeric constant"), QString());
    edit->setText(answer.value_or(QString()));
    ClearChoices({choice});
  } else {
    choice->setChecked(true);
  }
}

void TFormCompute::edtConstant1Exit() { ConstantExit(edtConstant1, optConstant1); }
void TFormCompute::edtConstant2Exit() { ConstantExit(edtConstant2, optConstant2); }

void TFormCompute::cboMap1Change() {
  if (cboMap1->currentIndex() >= 0)
    optMap1->setChecked(true);
  else
    ClearChoices({optMap1});
}

void TFormCompute::cboMap2Change() {
  if (cboMap2->currentIndex() >= 0)
    optMap2->setChecked(true);
  else
    ClearChoices({optMap2});
}

void TFormCompute::chkForClick() {
  if (!FReady || !cboFor->isEnabled()) return;
  cboFor->setEditText(kNewMap);
  DisplaySentance();
}

void TFormCompute::btnOKClick() {
  DisplaySentance();
  if (FSentence.isEmpty()) {
    // No line: nothing to write; an edited step goes.
    if (!FScriptForm->NewEntry()) FScriptForm->Delete1Click();
    accept();
    return;
  }
  const QString name = cboFor->currentText();
  if (const QString problem = SlotTextProblem(name); !problem.isEmpty() || name.isEmpty()) {
    host::Prompts().ShowError(name.isEmpty() ? QStringLiteral("Please enter a name for the new layer.") : problem);
    cboFor->setFocus();
    return;
  }
  if (FScriptForm->LayerNames().contains(name, Qt::CaseInsensitive)) {
    if (!host::Prompts().AskYesNo(QStringLiteral("A map with the same name exists. Do you want to overwrite it?"))) {
      const bool wasTicked = chkFor->isChecked();
      chkFor->setChecked(true);
      if (!wasTicked) chkForClick();
      cboFor->setFocus();
      return;
    }
  } else {
    FScriptForm->AddLayerName(name);
  }
  BuildEquation();
  TScriptRow row;
  row.Command = QStringLiteral("COMPUTE");
  row.Sentence = FSentence;
  row.Equation = FEquation;
  if (FScriptForm->WriteStep(row)) accept();
}

void TFormCompute::btnHelpClick() { ShowCommandHelp(207); }

}  // namespace quorvan
