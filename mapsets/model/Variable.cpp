#include "mapsets/model/Variable.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "mapsets/model/CellValues.h"
#include "mapsets/model/NullCell.h"

namespace quorvan {
namespace {

bool MomentsFinite(const TUnivariateStatistics& s) {
  for (double v : {s.Sum, s.SumSquares, s.Mean, s.SumDev, s.MeanAbsDev, s.Variance, s.StdDev, s.Skewness,
                   s.Kurtosis})
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

void TVariable::Assign(const TVariable& source) {
  if (&source == this) return;
  FNumeric = source.FNumeric;
  FLabels = source.FLabels;
  FLabelValues = source.FLabelValues;
  FName = source.FName;
  FUnits = source.FUnits;
  Clear();
  FStats = source.Stats();
  FStatsValid = true;
  if (source.IsGrid()) {
    CopyMatrixDouble(FCells, source.FCells);
    FFloatCells = source.FFloatCells;
    FLayerStamp = source.FLayerStamp;
  } else {
    FValue = source.FValue;
  }
}

void TVariable::CheckCell(int column, int row) const {
  if (column < 1 || column > ColCount() || row < 1 || row > RowCount())
    throw std::out_of_range("TVariable: cell [" + std::to_string(column) + "," + std::to_string(row) +
                            "] is outside the grid");
}

double TVariable::GetCell(int column, int row) const {
  if (!IsGrid()) return 0;
  CheckCell(column, row);
  return FCells[column][row];
}

void TVariable::SetCell(int column, int row, double value) {
  if (!IsGrid()) return;
  CheckCell(column, row);
  FCells[column][row] = IsNullCellValue(value) ? NullCellValue : value;
  FStatsValid = false;
  FFloatCells = false;
  FLayerStamp = 0;
}

void TVariable::SetCells(TMatrixDouble&& cells) {
  FCells = std::move(cells);
  FValue = std::monostate();
  FStatsValid = false;
  FFloatCells = false;
  FLayerStamp = 0;
}

void TVariable::Clear() {
  FCells = TMatrixDouble();
  FValue = std::monostate();
  FStatsValid = false;
  FFloatCells = false;
  FLayerStamp = 0;
}

void TVariable::CalculateStatistics() const {
  FStatsValid = true;
  if (!IsGrid()) {
    FStats = TUnivariateStatistics();
    FStats.Minimum = 9e99;
    FStats.Maximum = -9e99;
    return;
  }
  FStats = DescribeSample([this](auto&& f) { ForEachValue(FCells, f); }, TMomentDefinitions::Layer);
  if (!MomentsFinite(FStats)) {
    const TUnivariateStatistics kept = FStats;
    FStats = TUnivariateStatistics();
    FStats.Count = kept.Count;
    FStats.Minimum = kept.Minimum;
    FStats.Maximum = kept.Maximum;
  }
}

}  // namespace quorvan
