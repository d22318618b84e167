#pragma once
// The data-inspection window: for the cell under the mouse in a layer chart, its latitude and
// longitude and the value of every layer of the map set there. A small tool window above the
// main window, made hidden with it; chart windows fill it (ShowCellData).

#include <QWidget>
#include <functional>

class QTableWidget;

namespace quorvan {

class TGridSet;

class TDrillDownForm final : public QWidget {
  Q_OBJECT

 public:
  // OnVisibilityChanged runs whenever the window shows or hides (the main window's
  // "&Data Inspection" check follows it).
  explicit TDrillDownForm(QWidget* owner, std::function<void()> onVisibilityChanged = {});
  ~TDrillDownForm() override;

  // Fills the list for cell (Column, Row) of Set, both from 1, at Longitude, Latitude, and
  // shows the window. Column < 0: no cell under the mouse, the values are emptied and the
  // row captions stay.
  void ShowCellData(const TGridSet& set, int column, int row, double longitude, double latitude);

  QTableWidget* DrillDownListView;

  // The texts of one list row (for tests and the chart's hint alike).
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
  void SyncWithMainWindow();
  void LoadSettings();
  void SaveSettings() const;
  void SetRow(int row, const QString& caption, const QString& value, const QString& units);

  std::function<void()> FOnVisibilityChanged;
};

// The program's one data-inspection window, made by the main window; null before and after.
extern TDrillDownForm* DrillDownForm;

// The value and units texts of one layer's cell as the data-inspection window shows them.
void CellDataTexts(const TGridSet& set, int layer, int column, int row, QString& value, QString& units);

}  // namespace quorvan
