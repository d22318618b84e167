#include "shell/options/LayerPageTexts.h"

#include <span>

#include "mapsets/model/DistinctValues.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/options/FormatNumber.h"
#include "mapsets/options/ProgramOptions.h"
#include "platform/text/NumberText.h"
#include "platform/text/QStringPrintf.h"

namespace quorvan {
namespace {


QString WithUnits(double value, const QString& units) { return FormatNumber(3, value) + QStringLiteral(" ") + units; }

double CellArea(const TGrid& layer) {
  const double size = layer.GridSet().CellSize();
  return SquareMetresToAreaUnits(size * size);
}

}  // namespace

TLayerStatisticsTexts LayerStatisticsTexts(const TGrid& layer) {
  const TUnivariateStatistics& s = layer.Statistics();
  const QString& units = layer.Units();
  TLayerStatisticsTexts t;
  t.Min = WithUnits(s.Minimum, units);
  t.Max = WithUnits(s.Maximum, units);
  t.Range = WithUnits(s.Maximum - s.Minimum, units);
  t.Mean = WithUnits(s.Mean, units);
  t.Median = WithUnits(layer.Median(), units);
  t.StdDev = WithUnits(s.StdDev, units);
  t.Var = WithUnits(s.Variance, units);
  t.Area = WithUnits(CellArea(layer) * s.Count, GetAreaUnitsName());
  return t;
}

std::vector<TValueRow> CategoryValueRows(const TGrid& layer) {
  // A categorical cell holds the index of its label: a label's cells are those of its index.
  const TGridSet& set = layer.GridSet();
  const int labels = int(layer.Labels().size());
  std::vector<int> counts(std::size_t(labels), 0);
  const TMatrixDouble& cells = layer.Cells();
  for (int c = 1; c <= set.Columns() && c < cells.Length(); ++c)
    for (int r = 1; r <= set.Rows() && r < cells.ColumnLength(); ++r)
      if (const int q = LabelIndexOfCell(layer, cells[c][r]); q >= 0) ++counts[std::size_t(q)];
  const double cellArea = CellArea(layer);
  const int total = layer.Statistics().Count;
  std::vector<TValueRow> rows;
  for (int q = labels - 1; q >= 0; --q) {
    const QString& label = layer.Labels()[q];
    const int count = counts[std::size_t(q)];
    double number = 0;
    TValueRow row;
    row.Value = ParseDouble(label.toStdString(), number) ? FormatNumber(3, number) : label;
    row.Count = QString::number(count);
    row.Area = FormatNumber(3, cellArea * count);
    row.Share = FormatNumber(2, total > 0 ? 100.0 * count / total : 0.0);
    rows.push_back(row);
  }
  return rows;
}

TLayerSourceTexts LayerSourceTexts(const TGrid& layer) {
  const TGridSet& set = layer.GridSet();
  TLayerSourceTexts t;
  t.CellSize = Printf("%.4g ", {MetresToDistUnits(set.CellSize())}) + GetDistUnitsName();
  t.GridSize = Printf("%d rows x %d cols", {set.Rows(), set.Columns()});
  t.LowerLeft = Printf("Lat = %10.6f  Lon = %11.6f", {set.OriginLat(), set.OriginLon()});
  return t;
}

}  // namespace quorvan
