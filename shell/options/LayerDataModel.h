#pragma once
// The options dialog's Data page: every cell of a layer as a table, one column per map-set
// column (headed 1..Columns()) and one row per map-set row, the north row first (headed FRows
// down to 1). Cells are formatted when the view asks for them, so a layer of any size opens
// at once; nothing is copied.

#include <QAbstractTableModel>

namespace quorvan {

class TGrid;
class TGridSet;

// A cell as the dialog shows it: empty for a null cell; a numeric value with 3 digits
// (FormatNumber); a categorical cell its label, or the label's number with 3 digits when the
// label reads as a number, or the cell's own value when it has no label.
QString LayerCellText(const TGrid& layer, double value);

class TLayerDataModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The layer must outlive the model (the dialog is modal over its window).
  TLayerDataModel(const TGridSet& set, const TGrid& layer, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The cells changed (a units conversion): the view asks again.
  void CellsChanged();

 private:
  const TGrid& FLayer;
  int FColumns = 0;
  int FRows = 0;
};

}  // namespace quorvan
