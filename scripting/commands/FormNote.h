#pragma once
// The NOTE dialog: a tutorial step that writes a coloured text into the Macro window when the
// script runs. Writes "NOTE" rows: NOTE(<colour>,<text>), the sentence the text itself.

#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

namespace quorvan {

class TFormScripting;

class TFormNote final : public QDialog {
  Q_OBJECT

 public:
  explicit TFormNote(TFormScripting* owner);

  void BuildEquation();
  void DecodeEquation();
  void btnOKClick();
  void btnHelpClick();
  void ButtonColorClick();

  int NoteColor() const { return FNoteColor; }

  QLabel* LabelNotes;
  QTextEdit* memoNOTE;
  QPushButton* ButtonColor;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  QString DialogEquation;

 private:
  void FormCreate();
  void ColourText();

  TFormScripting* FScriptForm;
  bool FReady = false;
  int FNoteColor = 0;  // $00BBGGRR; black for a new note
};

}  // namespace quorvan
