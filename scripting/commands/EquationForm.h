#pragma once
// The equation editor: a Calculate step typed as an infix expression over layers and numbers
// ("(Layer1 - Layer2) * Sqrt(Layer3)"), written as a "CALCULATE" row whose equation is the
// Compute operation's postfix list: COMPUTE(Layer1,Layer2,MINUS,Layer3,Sqrt,TIMES,NewMap). The
// sentence "CALCULATE <infix> FOR <name>" is the only place that keeps the infix text;
// editing a row reads it back from there. An expression that does not convert is reported
// with its place, and nothing is written.

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTextEdit;
class QWidget;

namespace quorvan {

class TFormScripting;

class TEquationForm final : public QDialog {
  Q_OBJECT

 public:
  // Owner: the script window, whose layer names are offered and whose row is written.
  explicit TEquationForm(TFormScripting* owner);

  void DecodeEquation();
  void OkButtonClick();
  void CancelButtonClick() { reject(); }
  void HelpButtonClick();
  // Text at the caret, which moves after it; a function's parentheses take the caret inside.
  void InsertIntoEquation(const QString& text, int caretBack = 0);
  void InsertVarIntoEquation(const QString& name);
  void InsertFuncIntoEquation(const QString& name);
  void InsertOperatorIntoEquation(const QString& word);
  void EquationEditSelectionChange();
  void NamePanelResize();
  void FillMapMenus();

  QMenuBar* MainMenu;
  QMenu* ColumnMenu;       // "&Maps"
  QMenu* FuncMenu;         // "&Common"
  QMenu* GridFuncMenu;     // "&Grid"
  QMenu* TrigFuncMenu;     // "&Trig"
  QMenu* OperatorMenu;     // "&Operators"
  QMenu* LogicalMenu;      // "&Logical"
  QMenu* EqColumnPopup;    // the edit box's pop-up menu
  QMenu* PopupColumnMenu;  // its "&Columns"
  QMenu* PopupGridMenu;    // its "&Grid Functions"
  QTextEdit* EquationEdit;
  QLabel* HintLabel;
  QWidget* namePanel;
  QLabel* NameLabel;
  QLineEdit* NameEdit;
  QPushButton* OkButton;
  QPushButton* CancelButton;
  QPushButton* HelpButton;

  QString DialogSentence;
  QString DialogEquation;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void FillFunctionMenu(QMenu* menu, const QStringList& entries, void (TEquationForm::*insert)(const QString&));

  TFormScripting* FScriptForm;
  bool FShown = false;
};

}  // namespace quorvan
