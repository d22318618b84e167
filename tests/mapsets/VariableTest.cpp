// Equation values: statistics, their invalidation, and cells shared until one side changes them.
#include "mapsets/model/Variable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "mapsets/model/NullCell.h"
#include "tests/support/QtPrinters.h"
#include "tests/mapsets/NullCellTables.h"

namespace quorvan {
namespace {

using mapsets_tests::N;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A 3 x 2 grid value filled column after column from `cells`.
TVariable Grid(const std::vector<double>& cells) {
  TVariable v;
  TMatrixDouble m(4, 3);
  std::size_t k = 0;
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 2; ++r) m[c][r] = cells.at(k++);
  v.SetCells(std::move(m));
  return v;
}

struct Expected {
  int count;
  double sum, sumSquares, mean, meanAbsDev, variance, stdDev, skewness, kurtosis, minimum, maximum;
};

// Relative to the size of what is expected: the moments of huge values round too.
void ExpectNear(double actual, double expected, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << what;
}

void ExpectStatistics(const TVariable& v, const Expected& e, const char* name) {
  SCOPED_TRACE(name);
  EXPECT_EQ(v.GetCount(), e.count);
  ExpectNear(v.GetSum(), e.sum, "sum");
  ExpectNear(v.GetSumSquares(), e.sumSquares, "sum of squares");
  ExpectNear(v.GetMean(), e.mean, "mean");
  ExpectNear(v.GetMeanAbsDev(), e.meanAbsDev, "mean absolute deviation");
  ExpectNear(v.GetVariance(), e.variance, "variance");
  ExpectNear(v.GetStdDev(), e.stdDev, "standard deviation");
  ExpectNear(v.GetSkewness(), e.skewness, "skewness");
  ExpectNear(v.GetKurtosis(), e.kurtosis, "kurtosis");
  EXPECT_EQ(v.GetMinimum(), e.minimum);
  EXPECT_EQ(v.GetMaximum(), e.maximum);
  EXPECT_TRUE(v.StatisticsValid());
}

TEST(VariableStatistics, Table) {
  // Σd⁴ of 1..4 about 2.5 is 10.25; variance 5/3.
  const double kurtosis1234 = 10.25 / (5.0 / 3 * 4 * 5.0 / 3) - 3;
  struct Case {
    const char* name;
    std::vector<double> cells;
    Expected expected;
  } const cases[] = {
      {"all null, NaN included", {N, N, NaN, 3.39e38, N, N}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"one value", {N, 7, N, N, N, N}, {1, 7, 49, 7, 0, 0, 0, 0, 0, 7, 7}},
      {"1 to 4", {1, N, 2, 3, N, 4}, {4, 10, 30, 2.5, 1, 5.0 / 3, std::sqrt(5.0 / 3), 0, kurtosis1234, 1, 4}},
      {"equal values", {2, 2, 2, N, N, N}, {3, 6, 12, 2, 0, 0, 0, 0, 0, 2, 2}},
      {"large negative values are values",
       {-3.4e38, 3.3e38, N, N, N, N},
       {2, -0.1e38, 3.4e38 * 3.4e38 + 3.3e38 * 3.3e38, -0.05e38, 3.35e38, 2 * 3.35e38 * 3.35e38,
        std::sqrt(2) * 3.35e38, 0, -2.75, -3.4e38, 3.3e38}},
  };
  for (const Case& c : cases) {
    const TVariable v = Grid(c.cells);
    ExpectStatistics(v, c.expected, c.name);
  }
}

TEST(VariableStatistics, ScalarHasNoCells) {
  TVariable v;
  v.FValue = 12.5;
  ExpectStatistics(v, {0, 0, 0, 0, 0, 0, 0, 0, 0, 9e99, -9e99}, "scalar");
  EXPECT_FALSE(v.IsGrid());
  EXPECT_EQ(v.ColCount(), 0);
  EXPECT_EQ(v.RowCount(), 0);
  EXPECT_EQ(v.GetCell(1, 1), 0);
  v.SetCell(1, 1, 5);
  EXPECT_EQ(v.GetCell(1, 1), 0);
  EXPECT_EQ(std::get<double>(v.FValue), 12.5);
}

TEST(VariableStatistics, ValuesBeyondTheFloatRangeAreNullAndZeroNoMoment) {
  // Below the single-precision range a value is null, as the operations see it: one such cell
  // once overflowed the squares and zeroed every moment of the others.
  const TVariable v = Grid({-1e200, -2e200, 5, 7, N, -3e38});
  EXPECT_EQ(v.GetCount(), 3);
  EXPECT_EQ(v.GetMinimum(), -3e38);
  EXPECT_EQ(v.GetMaximum(), 7);
  EXPECT_DOUBLE_EQ(v.GetSum(), 12 - 3e38);
  EXPECT_DOUBLE_EQ(v.GetMean(), (12 - 3e38) / 3);
  EXPECT_GT(v.GetVariance(), 1e76);
}

TEST(VariableStatistics, SetCellInvalidatesAndTheNextGetterRecomputes) {
  TVariable v = Grid({1, 2, 3, N, N, N});
  EXPECT_EQ(v.GetMean(), 2);
  v.SetCell(3, 2, 10);  // the last cell
  EXPECT_FALSE(v.StatisticsValid());
  EXPECT_EQ(v.GetCount(), 4);
  EXPECT_EQ(v.GetMean(), 4);
  EXPECT_EQ(v.GetMaximum(), 10);

  v.SetCell(1, 1, NaN);  // stored as the null value, and no longer counted
  EXPECT_EQ(v.GetCell(1, 1), NullCellValue);
  EXPECT_EQ(v.GetCount(), 3);

  v.MutableCells()[2][1] = N;
  EXPECT_EQ(v.GetCount(), 2);
}

TEST(VariableCells, ShapeAndBounds) {
  TVariable v = Grid({1, 2, 3, 4, 5, 6});
  EXPECT_TRUE(v.IsGrid());
  EXPECT_EQ(v.ColCount(), 3);
  EXPECT_EQ(v.RowCount(), 2);
  EXPECT_EQ(v.GetCell(2, 1), 3);
  EXPECT_EQ(v.GetCell(3, 2), 6);
  for (auto [c, r] : {std::pair{0, 1}, {1, 0}, {4, 1}, {1, 3}}) {
    EXPECT_THROW(v.GetCell(c, r), std::out_of_range) << c << "," << r;
    EXPECT_THROW(v.SetCell(c, r, 1), std::out_of_range) << c << "," << r;
  }
  v.FValue = QStringLiteral("text");
  v.SetCells(TMatrixDouble());
  EXPECT_FALSE(v.IsGrid());
  EXPECT_TRUE(std::holds_alternative<std::monostate>(v.FValue)) << "installing cells clears the scalar";
}

TEST(VariableAssign, GridIsSharedUntilEitherSideChangesIt) {
  TVariable source = Grid({1, N, 2, 3, N, 4});
  source.FNumeric = false;
  source.FLabels = QStringList{"a", "b"};
  source.FName = "Yield";
  source.FUnits = "bu/ac";
  source.FAltLabels = QStringList{"alt"};
  source.FSubtitle = "source subtitle";
  source.FMessage = "source warning";

  TVariable copy;
  copy.FValue = 3.0;
  copy.FAltLabels = QStringList{"mine"};
  copy.FSubtitle = "my subtitle";
  copy.FMessage = "my warning";
  ASSERT_FALSE(source.StatisticsValid());
  copy.Assign(source);

  EXPECT_EQ(&copy.Cells(), &source.Cells()) << "no copy of the cells";
  EXPECT_FALSE(source.StatisticsValid()) << "no statistics pass for the copy";
  EXPECT_EQ(copy.GetCount(), 4);
  EXPECT_EQ(copy.GetMean(), 2.5);
  EXPECT_FALSE(copy.FNumeric);
  EXPECT_EQ(copy.FLabels, (QStringList{"a", "b"}));
  EXPECT_EQ(copy.FName, "Yield");
  EXPECT_EQ(copy.FUnits, "bu/ac");
  EXPECT_EQ(copy.FAltLabels, QStringList{"mine"});
  EXPECT_EQ(copy.FSubtitle, "my subtitle");
  EXPECT_EQ(copy.FMessage, "my warning");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(copy.FValue));

  copy.SetCell(1, 1, 100);
  EXPECT_EQ(source.GetCell(1, 1), 1);
  EXPECT_EQ(source.GetMean(), 2.5);
  EXPECT_EQ(copy.GetMaximum(), 100);

  // The other way round, and statistics the source had go along.
  TVariable second;
  second.Assign(source);
  EXPECT_TRUE(second.StatisticsValid());
  source.MutableCells()[3][2] = -7;
  EXPECT_EQ(second.GetCell(3, 2), 4);
  EXPECT_EQ(second.GetMinimum(), 1);
  EXPECT_EQ(source.GetMinimum(), -7);
}

// Cells borrowed from a layer: read in place, copied on the first change, replaced without a
// copy when they are to be overwritten, and the layer's stamp kept only while untouched.
TEST(VariableBorrow, ReadsInPlaceAndCopiesOnChange) {
  const TVariable layer = Grid({1, 2, 3, N, 5, 6});
  const TMatrixDouble& cells = layer.Cells();
  struct Case {
    const char* name;
    void (*change)(TVariable&);
    double cell11;  // after the change
    bool keepsStamp;
  };
  const Case cases[] = {
      {"nothing", [](TVariable&) {}, 1, true},
      {"own cells", [](TVariable& v) { v.OwnCells(); }, 1, true},
      {"set a cell", [](TVariable& v) { v.SetCell(1, 1, 9); }, 9, false},
      {"mutable cells", [](TVariable& v) { v.MutableCells()[1][1] = 8; }, 8, false},
      {"cells to overwrite", [](TVariable& v) { v.CellsToOverwrite(); }, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVariable v;
    v.BorrowCells(cells, 77);
    EXPECT_TRUE(v.BorrowsCells());
    EXPECT_EQ(v.LayerStamp(), 77u);
    EXPECT_EQ(v.GetMean(), 17.0 / 5);
    TVariable shared;
    shared.Assign(v);
    c.change(v);
    EXPECT_EQ(v.GetCell(1, 1), c.cell11);
    EXPECT_EQ(v.ColCount(), 3);
    EXPECT_EQ(v.RowCount(), 2);
    EXPECT_EQ(v.LayerStamp(), c.keepsStamp ? 77u : 0u);
    EXPECT_EQ(v.BorrowsCells(), std::string(c.name) == "nothing");
    EXPECT_EQ(&cells, &layer.Cells());
    EXPECT_EQ(layer.GetCell(1, 1), 1) << "the layer's cells are never written";
    EXPECT_EQ(shared.GetCell(1, 1), 1);
    EXPECT_TRUE(shared.BorrowsCells());
    EXPECT_EQ(&shared.Cells(), &cells);
  }
  TVariable empty;
  empty.BorrowCells(TMatrixDouble(), 5);
  EXPECT_FALSE(empty.IsGrid());
  EXPECT_FALSE(empty.BorrowsCells());
  EXPECT_EQ(empty.LayerStamp(), 0u);
}

TEST(VariableAssign, ScalarReplacesCells) {
  TVariable source;
  source.FValue = QStringLiteral("Error: no map");
  TVariable copy = Grid({1, 2, 3, 4, 5, 6});
  copy.Assign(source);
  EXPECT_FALSE(copy.IsGrid());
  EXPECT_EQ(std::get<QString>(copy.FValue), "Error: no map");
  EXPECT_EQ(copy.GetMinimum(), 9e99);

  TVariable count;
  count.FValue = 42;
  copy.Assign(count);
  EXPECT_EQ(std::get<int>(copy.FValue), 42);

  copy.Assign(copy);  // harmless
  EXPECT_EQ(std::get<int>(copy.FValue), 42);
}

}  // namespace
}  // namespace quorvan
