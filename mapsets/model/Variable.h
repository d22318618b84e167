#pragma once
// A value of the equation language: a scalar (a number or a text) or a grid of the map set's
// size, with what a layer needs when the value becomes one: kind, labels, units, name, and
// statistics over the non-null cells, computed on first use and kept until a cell changes.
// Cells are shared, not copied: a value assigned from another, or loaded from a layer (which
// it borrows: BorrowCells), reads the same cells until one of them asks to change them
// (MutableCells, CellsToOverwrite, SetCell), and only then takes a copy of its own. A value
// is used by one thread at a time; code that writes cells from several threads asks for
// MutableCells once before it starts.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "mapsets/model/CellMatrix.h"
#include "platform/stats/UnivariateStatistics.h"

namespace quorvan {

// The scalar of a value: unassigned, a double (literals, unit names, statistics, arithmetic),
// an integer (a count) or a text (quoted texts, unresolved names, an operation's error text).
using TScalar = std::variant<std::monostate, double, int, QString>;

class TVariable {
 public:
  // Numeric, no labels, empty texts, value unassigned, no cells, statistics not valid.
  TVariable() = default;
  TVariable(const TVariable&) = delete;
  TVariable& operator=(const TVariable&) = delete;
  TVariable(TVariable&&) = default;
  TVariable& operator=(TVariable&&) = default;

  // Copies kind, labels with their values, name and units; the statistics when Source has
  // them; then Source's cells (shared until either value changes them), or else its scalar.
  // Alternate labels, subtitle, warning and report file stay this value's own.
  void Assign(const TVariable& source);

  bool IsGrid() const { return FCells && !FCells->IsEmpty(); }
  int ColCount() const { return IsGrid() ? FCells->Length() - 1 : 0; }
  int RowCount() const { return IsGrid() ? FCells->ColumnLength() - 1 : 0; }

  // Cells from 1 ([column][row]). A scalar reads 0 and ignores SetCell. An index outside the
  // grid is std::out_of_range. SetCell stores a null value as exactly NullCellValue.
  double GetCell(int column, int row) const;
  void SetCell(int column, int row, double value);

  // The grid; empty for a scalar.
  const TMatrixDouble& Cells() const;
  // For changing many cells at once, the cells as they are: the statistics count as changed,
  // and shared or borrowed cells are copied first.
  TMatrixDouble& MutableCells();
  // For a caller that writes every cell from 1 of the same shape and needs none of the old
  // values: shared or borrowed cells are not copied but replaced with fresh ones (zeros).
  TMatrixDouble& CellsToOverwrite();
  // Makes the value read Cells, a layer's, without copying them, with the layer's DataStamp.
  // The cells must stay unchanged and alive while the value reads them: the engine borrows
  // layers only within one evaluation, whose result owns its cells (OwnCells).
  void BorrowCells(const TMatrixDouble& cells, std::uint64_t layerStamp);
  bool BorrowsCells() const { return FBorrowed && FCells; }
  // Borrowed cells become a copy of the value's own; anything else stays as it is.
  void OwnCells();
  // The layer's DataStamp when the cells are a layer's, untouched (LoadLayer borrows them), so
  // a file written from them before can serve again; 0 otherwise. Any change to the cells
  // clears it.
  std::uint64_t LayerStamp() const { return FLayerStamp; }
  void SetLayerStamp(std::uint64_t stamp) { FLayerStamp = IsGrid() ? stamp : 0; }
  // The cells as read from a single-precision grid file (an operation's result), untouched
  // since: a layer made from them keeps their float text in the map-set file. Any change to
  // the cells clears it.
  bool FloatCells() const { return FFloatCells; }
  void MarkFloatCells() { FFloatCells = true; }
  // Makes the value a grid holding Cells ((columns + 1) x (rows + 1)); the scalar is cleared.
  // An empty matrix makes it a scalar again.
  void SetCells(TMatrixDouble&& cells);
  // Releases the cells and clears the scalar.
  void Clear();

  // Recomputes every statistic. Layers use the same formulas. A scalar has count 0, all sums
  // 0, minimum 9e99 and maximum -9e99; a grid without values has everything 0. When a sum or
  // moment overflows, count, minimum and maximum stay and the moments are 0.
  void CalculateStatistics() const;

  int GetCount() const { return Stats().Count; }
  double GetSum() const { return Stats().Sum; }
  double GetSumSquares() const { return Stats().SumSquares; }
  double GetMean() const { return Stats().Mean; }
  double GetStdDev() const { return Stats().StdDev; }
  double GetSumDev() const { return Stats().SumDev; }
  double GetMeanAbsDev() const { return Stats().MeanAbsDev; }
  double GetVariance() const { return Stats().Variance; }
  double GetSkewness() const { return Stats().Skewness; }
  double GetKurtosis() const { return Stats().Kurtosis; }
  double GetMinimum() const { return Stats().Minimum; }
  double GetMaximum() const { return Stats().Maximum; }
  bool StatisticsValid() const { return FStatsValid; }

  // Filled directly by the engine and the operations.
  bool FNumeric = true;     // false: categorical (what its cells mean: Categories.h)
  QStringList FLabels;      // category labels
  std::vector<double> FLabelValues;  // the values they name; empty: label i names the value i
  QStringList FAltLabels;   // class names for the result layer's legend
  QString FSubtitle;        // second title line of the result layer's chart
  QString FName;            // the layer the value was loaded from
  QString FUnits;           // empty: dimensionless
  QString FMessage;         // the producing operation's warning, shown once
  QString FReportFile;      // the report file the producing operation wrote, for the caller to open
  TScalar FValue;           // the scalar; unassigned for a grid

 private:
  const TUnivariateStatistics& Stats() const {
    if (!FStatsValid) CalculateStatistics();
    return FStats;
  }
  void CheckCell(int column, int row) const;
  void CellsChanged() {
    FStatsValid = false;
    FFloatCells = false;
    FLayerStamp = 0;
  }
  // The cells for writing, copied first when another value or a layer reads them too.
  TMatrixDouble& ExclusiveCells();

  // Null for a scalar. Values made from one another share the matrix; a borrowed one is a
  // layer's (held without ownership) and is never written.
  std::shared_ptr<const TMatrixDouble> FCells;
  bool FBorrowed = false;
  mutable TUnivariateStatistics FStats;
  mutable bool FStatsValid = false;
  bool FFloatCells = false;
  std::uint64_t FLayerStamp = 0;
};

}  // namespace quorvan
