#pragma once
// "Shading Manager" for a categorical layer: one row per category with its value, a label the
// user may rename, its cells, their area and share, and its colour. Edits the theme it is
// given in place; Cancel restores it as it was when the dialog opened.

#include <QDialog>

#include "mapsets/model/GridTheme.h"
#include "shell/charts/ShadingManager.h"

class QPushButton;
class QTableWidget;

namespace quorvan {

class TIndShadingDlg : public QDialog {
  Q_OBJECT

 public:
  explicit TIndShadingDlg(QWidget* owner = nullptr);
  ~TIndShadingDlg() override;

  // The theme the dialog edits (not owned); set before SetLayer.
  void SetTheme(TGridTheme* theme) { FTheme = theme; }
  // Refuses a numeric layer (std::invalid_argument).
  void SetLayer(TGrid* layer);
  void SetApplyProc(TApplyThemeProc proc) { FApplyProc = std::move(proc); }
  void LoadTheme(TGridTheme* theme);
  // As many ranges as the layer has labels.
  void SyncRanges();
  void FillGrid();
  void ChooseColor(int row);

  void OkBtnClick();
  void ApplyBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();
  void RangeDisplayClick(int row, int column);
  // The category editor closed with Text in Row.
  void RangeDisplaySetEditText(int row, const QString& text);

  bool Applied() const { return FApplied; }

  QTableWidget* RangeDisplay;
  QPushButton* OkBtn;
  QPushButton* ApplyBtn;
  QPushButton* CancelBtn;
  QPushButton* HelpBtn;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void BuildLayout();
  int RangeOfRow(int row) const;

  TGrid* FLayer = nullptr;
  TGridTheme* FTheme = nullptr;
  TGridTheme FOriginalTheme;
  TApplyThemeProc FApplyProc;
  bool FApplied = false;
  bool FFilling = false;
  bool FClosing = false;
};

}  // namespace quorvan
