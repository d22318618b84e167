#pragma once
// The cell-data window: for the cell under the mouse in a layer chart, its latitude and
// longitude and the value of every layer of the map set there. A small tool window above the
// main window, made hidden with it; chart windows fill it (TSurfaceChartForm::ShowCellData)
// through the IDataInspection the main window hands them.

#include <QWidget>
#include <functional>

#include "shell/charts/ChartWindowHost.h"

class QTableWidget;

namespace quorvan {

class TDrillDownForm final : public QWidget, public IDataInspection {
  Q_OBJECT

 public:
  // OnVisibilityChanged runs whenever the window shows or hides (the main window's
  // "&Data Inspection" check follows it).
  explicit TDrillDownForm(QWidget* owner, std::function<void()> onVisibilityChanged = {});
  ~TDrillDownForm() override;

  bool IsShown() const override { return isVisible(); }
  int RowCount() const override;
  void ClearRows() override;
  void AddRow(const QString& caption) override;
  QString RowValue(int row) const override;
  // A long value (a category's label) widens the value column rather than hide behind an
  // ellipsis.
  void SetRow(int row, const QString& value, const QString& units) override;
  void SetCaption(const QString& caption) override { setWindowTitle(caption); }
  void ShowWindow() override { setVisible(true); }

  QTableWidget* DrillDownListView;

  // The texts of one list row.
  struct TRowText {
    QString Caption;
    QString Value;
    QString Units;
  };
  QList<TRowText> Rows() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // FormShow, FormHide: a hidden window keeps no rows; the main window follows.
  void SyncWithMainWindow();
  void LoadSettings();
  void SaveSettings() const;
  QString Text(int row, int column) const;

  std::function<void()> FOnVisibilityChanged;
};

}  // namespace quorvan
