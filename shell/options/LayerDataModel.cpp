#include "shell/options/LayerDataModel.h"

#include "mapsets/io/TextHelpers.h"
#include "mapsets/model/DistinctValues.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/options/FormatNumber.h"
#include "platform/text/NumberText.h"

namespace quorvan {

QString LayerCellText(const TGrid& layer, double value) {
  if (IsNullCellValue(value)) return QString();
  if (layer.Numeric()) return FormatNumber(3, value);
  const QString label = CellLabel(layer, value);
  if (label.isEmpty()) return FormatNumber(3, value);
  double number = 0;
  return ParseDouble(label.toStdString(), number) ? FormatNumber(3, number) : label;
}

TLayerDataModel::TLayerDataModel(const TGridSet& set, const TGrid& layer, QObject* parent)
    : QAbstractTableModel(parent), FLayer(layer) {
  const TMatrixDouble& cells = layer.Cells();
  // A layer whose cells do not cover the grid shows none rather than reading past them.
  if (set.Columns() > 0 && set.Rows() > 0 && cells.Length() > set.Columns() && cells.ColumnLength() > set.Rows()) {
    FColumns = set.Columns();
    FRows = set.Rows();
  }
}

int TLayerDataModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FRows; }

int TLayerDataModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : FColumns; }

QVariant TLayerDataModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= FRows || index.column() >= FColumns) return {};
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  return LayerCellText(FLayer, FLayer.Cells()[index.column() + 1][FRows - index.row()]);
}

QVariant TLayerDataModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  return orientation == Qt::Horizontal ? section + 1 : FRows - section;
}

void TLayerDataModel::CellsChanged() {
  beginResetModel();
  endResetModel();
}

}  // namespace quorvan
