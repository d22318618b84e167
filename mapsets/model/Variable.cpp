/*
 * Implements the copy-on-write cells and lazily computed statistics of TVariable. The cells sit
 * behind a shared pointer to a const matrix, so values assigned from one another, or borrowed from
 * a layer, read the same matrix. Every path that writes cells ends in ExclusiveCells, which takes
 * a private copy when the matrix is borrowed or held by another value. Writers call CellsChanged
 * first, which drops the cached statistics, the float flag and the layer stamp. Stats and
 * CalculateStatistics then refill the mutable cache when it is next read.
 */
#include "mapsets/model/Variable.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "mapsets/model/CellValues.h"
#include "mapsets/model/NullCell.h"

namespace quorvan {
namespace {

// True only when every sum and moment is finite; count, minimum and maximum are not checked
// because CalculateStatistics keeps them even on overflow.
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
  // Clear resets the cells, the scalar, the statistics flag, the float flag and the stamp, so a
  // grid source's values below are the only ones that survive.
  Clear();
  if (source.IsGrid()) {
    FCells = source.FCells;
    FBorrowed = source.FBorrowed;
    FFloatCells = source.FFloatCells;
    FLayerStamp = source.FLayerStamp;
    // Statistics of the same cells: computed when first asked for if Source has none yet.
    FStats = source.FStats;
    FStatsValid = source.FStatsValid;
  } else {
    // Stats() fills in the scalar defaults (count 0, minimum 9e99, maximum -9e99) when Source has
    // none yet, so this value always ends with valid statistics.
    FStats = source.Stats();
    FStatsValid = true;
    FValue = source.FValue;
  }
}

const TMatrixDouble& TVariable::Cells() const {
  // A shared static empty matrix, so a scalar can return a reference without allocating.
  static const TMatrixDouble none;
  return FCells ? *FCells : none;
}

TMatrixDouble& TVariable::ExclusiveCells() {
  if (!FCells) {
    FCells = std::make_shared<TMatrixDouble>();
  } else if (BorrowsCells() || FCells.use_count() > 1) {
    auto copy = std::make_shared<TMatrixDouble>();
    CopyMatrixDouble(*copy, *FCells);
    FCells = std::move(copy);
  }
  FBorrowed = false;
  // Made here or by SetCells as a matrix of this value's own, held by no one else.
  return const_cast<TMatrixDouble&>(*FCells);
}

TMatrixDouble& TVariable::MutableCells() {
  // Statistics, float flag and stamp are dropped before the caller gets write access, because it
  // may change any cell.
  CellsChanged();
  return ExclusiveCells();
}

TMatrixDouble& TVariable::CellsToOverwrite() {
  CellsChanged();
  if (FCells && (BorrowsCells() || FCells.use_count() > 1)) {
    // A fresh zeroed matrix of the same dimensions, now held only here, so ExclusiveCells below
    // returns it without copying the old values.
    FCells = std::make_shared<TMatrixDouble>(FCells->Length(), FCells->ColumnLength());
    FBorrowed = false;
  }
  return ExclusiveCells();
}

void TVariable::BorrowCells(const TMatrixDouble& cells, std::uint64_t layerStamp) {
  const std::uint64_t stamp = layerStamp;
  Clear();
  // An empty layer matrix leaves the value a scalar with no scalar assigned.
  if (cells.IsEmpty()) return;
  // No owner: the layer keeps the cells.
  FCells = std::shared_ptr<const TMatrixDouble>(std::shared_ptr<const TMatrixDouble>(), &cells);
  FBorrowed = true;
  // Set after Clear, whose CellsChanged would otherwise zero it.
  FLayerStamp = stamp;
}

void TVariable::OwnCells() {
  if (!BorrowsCells()) return;
  const std::uint64_t stamp = FLayerStamp;
  const bool floatCells = FFloatCells;
  // BorrowsCells was true, so this takes a private copy; ExclusiveCells does not call
  // CellsChanged, so the cached statistics stay valid.
  ExclusiveCells();
  // The same cells: what was known of them still holds.
  FLayerStamp = stamp;
  FFloatCells = floatCells;
}

void TVariable::CheckCell(int column, int row) const {
  // Index 0 of each dimension is unused: a matrix of Length 11 gives columns 1 to 10.
  if (column < 1 || column > ColCount() || row < 1 || row > RowCount())
    throw std::out_of_range("TVariable: cell [" + std::to_string(column) + "," + std::to_string(row) +
                            "] is outside the grid");
}

double TVariable::GetCell(int column, int row) const {
  // The scalar check comes before CheckCell, so a scalar reads 0 for any index instead of
  // throwing.
  if (!IsGrid()) return 0;
  CheckCell(column, row);
  return (*FCells)[column][row];
}

void TVariable::SetCell(int column, int row, double value) {
  if (!IsGrid()) return;
  CheckCell(column, row);
  // MutableCells copies shared cells first, so the write is never seen by another value that
  // shared the matrix.
  MutableCells()[column][row] = IsNullCellValue(value) ? NullCellValue : value;
}

void TVariable::SetCells(TMatrixDouble&& cells) {
  if (cells.IsEmpty())
    FCells.reset();
  else
    FCells = std::make_shared<TMatrixDouble>(std::move(cells));
  // A grid holds no scalar, and new cells invalidate everything known about the old ones.
  FBorrowed = false;
  FValue = std::monostate();
  CellsChanged();
}

void TVariable::Clear() {
  FCells.reset();
  FBorrowed = false;
  FValue = std::monostate();
  CellsChanged();
}

void TVariable::CalculateStatistics() const {
  // Set before computing so Stats() on a scalar caches the defaults instead of recomputing them on
  // every read.
  FStatsValid = true;
  if (!IsGrid()) {
    FStats = TUnivariateStatistics();
    FStats.Minimum = 9e99;
    FStats.Maximum = -9e99;
    return;
  }
  // DescribeSample visits each value through ForEachValue on the cells, using the moment
  // definitions layers use.
  FStats = DescribeSample([this](auto&& f) { ForEachValue(*FCells, f); }, TMomentDefinitions::Layer);
  // On overflow only count, minimum and maximum are copied back; every sum and moment reads 0.
  if (!MomentsFinite(FStats)) {
    const TUnivariateStatistics kept = FStats;
    FStats = TUnivariateStatistics();
    FStats.Count = kept.Count;
    FStats.Minimum = kept.Minimum;
    FStats.Maximum = kept.Maximum;
  }
}

}  // namespace quorvan
