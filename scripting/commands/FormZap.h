#pragma once
// The REMOVE dialog: a tutorial step that deletes the chosen layers from the map set when the
// script runs, after asking when "Warn First" is ticked. Writes "REMOVE" rows:
// ZAP(<True|False>,<name>,...).

#include <QDialog>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace quorvan {

class TFormScripting;

class TFormZap final : public QDialog {
  Q_OBJECT

 public:
  // Owner: the script window, whose layer names are listed and whose row is written.
  explicit TFormZap(TFormScripting* owner);

  void DisplaySentence();
  void BuildEquation();
  void DecodeEquation();
  void btnOKClick();
  void btnHelpClick();
  void CheckBoxZapClick();
  void ListBoxZapClick() { DisplaySentence(); }

  // The chosen layer names in list order.
  QStringList ChosenNames() const;

  QListWidget* ListBoxZap;
  QCheckBox* CheckBoxWarn;
  QCheckBox* CheckBoxZap;  // hidden; ticked by decoding
  QPlainTextEdit* memoZAP;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  QString DialogSentence;
  QString DialogEquation;

 private:
  void FormCreate();

  TFormScripting* FScriptForm;
  bool FReady = false;
};

}  // namespace quorvan
