#pragma once
// The HELP dialog: a tutorial step that opens the help topic of an operation when the script
// runs. Writes "HELP" rows: HELP(<context>), the sentence "Help " and the topic.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quorvan {

class TFormScripting;

class TFormHelp final : public QDialog {
  Q_OBJECT

 public:
  explicit TFormHelp(TFormScripting* owner);

  // The last index of the topic list (BuildArrays).
  static int BuildArrays();
  // The index of the last topic of Context; 0 when none has it.
  static int Lookup(int context);

  void DisplaySentence();
  void BuildEquation();
  void DecodeEquation();
  void btnOKClick();
  void btnHelpClick();
  void CheckBoxContextClick();
  void cboHelpChange() { DisplaySentence(); }

  QLabel* LabelHelp;
  QComboBox* cboHelp;
  QCheckBox* CheckBoxContext;  // hidden; ticked by decoding
  QPlainTextEdit* memoHelp;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  QString DialogSentence;
  QString DialogEquation;
  int HelpTopicLast = 0;

 private:
  void FormCreate();

  TFormScripting* FScriptForm;
  bool FReady = false;
};

}  // namespace quorvan
