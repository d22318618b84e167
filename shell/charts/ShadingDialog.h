#pragma once
// What the two shading managers share: the theme edited in place (not owned) with a copy
// that Cancel restores, the apply callback, the Ok, Apply, Cancel and Help buttons, and the
// place the dialog stood last, kept for the program run.

#include <QDialog>

#include "mapsets/model/GridTheme.h"
#include "shell/charts/ShadingManager.h"

class QPushButton;
class QVBoxLayout;

namespace quorvan {

class TShadingDialog : public QDialog {
  Q_OBJECT

 public:
  // The theme the dialog edits (not owned); set before the layer.
  void SetTheme(TGridTheme* theme) { FTheme = theme; }
  void SetApplyProc(TApplyThemeProc proc) { FApplyProc = std::move(proc); }
  // Apply ran at least once.
  bool Applied() const { return FApplied; }

  // With a callback, a layer, a theme and something changed: the callback gets the theme,
  // which is then unchanged; the dialog closes when the callback asks for it.
  void ApplyBtnClick();
  // Applies and closes; the theme ends changed when anything was kept.
  void OkBtnClick();
  // Restores the theme (and gives it to the chart again when Apply ran) and closes.
  void CancelBtnClick();
  void HelpBtnClick();

  QPushButton* OkBtn;
  QPushButton* ApplyBtn;
  QPushButton* CancelBtn;
  QPushButton* HelpBtn;

  // Where a dialog of one kind stood when it last closed (-1: nowhere yet).
  struct TKeptPosition {
    int Left = -1;
    int Top = -1;
    int Height = -1;
  };

 protected:
  // The colour a range added to an empty theme takes (blue).
  static constexpr TColor kFirstRangeColor = 0xFF0000;

  TShadingDialog(QWidget* owner, TKeptPosition& kept);

  // The column of the four buttons, for the dialog's layout.
  QVBoxLayout* ButtonColumn() const { return FButtons; }
  // The state Cancel returns to.
  void KeepOriginal(const TGridTheme& theme);
  // Takes Theme as the edited one, or copies it into the edited one when another is set.
  void TakeTheme(TGridTheme* theme);
  // Just before the callback runs.
  virtual void BeforeApply() {}
  // The dialog was put where it stood last in this run (else it was centred).
  bool PlacedWhereItStood() const { return FPlacedWhereItStood; }

  void showEvent(QShowEvent* event) override;
  void done(int result) override;

  TGrid* FLayer = nullptr;
  TGridTheme* FTheme = nullptr;
  TGridTheme FOriginalTheme;
  TApplyThemeProc FApplyProc;
  bool FApplied = false;

 private:
  TKeptPosition& FKept;
  QVBoxLayout* FButtons;
  bool FClosing = false;
  bool FPlacedWhereItStood = false;
};

}  // namespace quorvan
