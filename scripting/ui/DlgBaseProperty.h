#pragma once
// The command dialogs' shared class: a modal dialog made from a TCommandPlan (see
// scripting/core/CommandModel.h). It lays out one control per slot (with its option box when
// visible), the sentence memo and OK, Cancel and Help; every control event goes to the model,
// and the controls then show the model's state again. OK writes the step through the script
// window (TFormScripting::WriteStep), adds a new output name to its layer names, or removes
// the edited row when the step became empty.
//
// The map lists offer the map set's layers and the outputs of the steps before the edited one
// (all steps for a new step), so a step can use what an earlier step will make.
//
// A dialog with controls of its own derives from this class, adds them to Body() and
// overrides ShowExtra (show its own state) and BrowseClick (a slot's Browse button). One whose
// description needs its own controls first is made with TDeferCreate and calls FormCreate at
// the end of its constructor.

#include <QDialog>
#include <QPointer>
#include <memory>
#include <vector>

#include "scripting/core/CommandModel.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace quorvan {

class TFormScripting;

class TfrmBaseProperty : public QDialog {
  Q_OBJECT

 public:
  // Owner: the script window, whose layer names are offered and whose row is written.
  TfrmBaseProperty(TFormScripting* owner, const TCommandPlan& plan);
  ~TfrmBaseProperty() override;
  struct TDeferCreate {};

  // The family's published steps.
  void DisplaySentence();  // the sentence into DialogSentence and the memo
  void BuildEquation();    // the equation into DialogEquation
  void btnOKClick();
  void btnHelpClick();

  TCommandModel& Model() { return *FModel; }

  // The widgets of one slot (null where the slot has none).
  struct TSlotWidgets {
    QLabel* label = nullptr;
    QCheckBox* optionBox = nullptr;  // visible option boxes only
    QComboBox* combo = nullptr;
    QLineEdit* edit = nullptr;
    QGroupBox* group = nullptr;
    QButtonGroup* buttons = nullptr;
    std::vector<QRadioButton*> radios;
    QCheckBox* check = nullptr;  // flags
    QListWidget* list = nullptr;
    QPushButton* add = nullptr;
    QPushButton* del = nullptr;
    QPushButton* browse = nullptr;
  };
  const TSlotWidgets& Widgets(int slot) const { return FWidgets.at(std::size_t(slot)); }
  const TSlotWidgets& Widgets(const QString& name) const { return Widgets(FModel->Find(name)); }
  // The control of a slot: its combo, edit, group, check box or list.
  QWidget* Control(int slot) const;

  QPlainTextEdit* Memo;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

  QString DialogSentence;
  QString DialogEquation;

  // The events of the controls, as a user makes them (tests call them directly).
  void TextChanged(int slot, const QString& text);
  void Chosen(int slot, int index);
  void Ticked(int slot, bool checked);
  void OptionBoxClicked(int slot);
  // Leaving a field: false (after the message) when its check refused the text.
  bool FieldLeft(int slot);
  void AddClicked(int slot);
  void DelClicked(int slot);

 protected:
  // Builds the controls but leaves FormCreate (filling and decoding) to the derived class.
  TfrmBaseProperty(TFormScripting* owner, const TCommandPlan& plan, TDeferCreate);
  // Fills the controls: a new step's defaults, or the current row's equation read back.
  void FormCreate();
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The first time: the Tab key's order as the dialog reads, and the focus in its first field.
  void showEvent(QShowEvent* event) override;
  // Whether a field loses the focus to Cancel: no check then stands in the way.
  bool LeavingForCancel() const;
  // Shows the model's state in every control.
  void ShowState();
  virtual void ShowExtra() {}
  virtual void BrowseClick(int /*slot*/) {}
  // Where a derived dialog adds controls of its own (below the slots' rows).
  QGridLayout* Body() const { return FBody; }
  void Focus(int slot);
  // Runs the model's outcome: the error box and the focus.
  void Report(const TOutcome& outcome);

 private:
  void BuildControls();
  void FileBoxTicked(int slot);

  TFormScripting* FScriptForm;
  const TCommandPlan& FPlan;
  std::unique_ptr<TCommandModel> FModel;
  std::vector<TSlotWidgets> FWidgets;
  QGridLayout* FBody = nullptr;
  bool FShowing = false;
  bool FChecking = false;
  bool FTabsOrdered = false;
};

}  // namespace quorvan
