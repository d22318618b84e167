#pragma once
// "Shading Manager" for a categorical layer: one row per category with its value, a label the
// user may rename, its cells, their area and share, and its colour. Edits the theme it is
// given in place; Cancel restores it as it was when the dialog opened.

#include "shell/charts/ShadingDialog.h"

class QTableWidget;

namespace quorvan {

class TIndShadingDlg : public TShadingDialog {
  Q_OBJECT

 public:
  explicit TIndShadingDlg(QWidget* owner = nullptr);
  ~TIndShadingDlg() override;

  // Refuses a numeric layer (std::invalid_argument).
  void SetLayer(TGrid* layer);
  void LoadTheme(TGridTheme* theme);
  // As many ranges as the layer has labels.
  void SyncRanges();
  void FillGrid();
  void ChooseColor(int row);

  void RangeDisplayClick(int row, int column);
  // The category editor closed with Text in Row.
  void RangeDisplaySetEditText(int row, const QString& text);

  QTableWidget* RangeDisplay;

 protected:
  // Every range's label goes into the layer's label list at the same place.
  void BeforeApply() override;
  // The stored place is taken when the run has none, and stored again on closing.
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void BuildLayout();
  int RangeOfRow(int row) const;

  bool FFilling = false;
};

}  // namespace quorvan
