// The null-cell test, layer statistics with the median, and the sorted-value cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"

namespace quorvan {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(NullCell, Threshold) {
  struct Case {
    double x;
    bool null;
  } const cases[] = {
      {NullCellValue, true}, {3.39e38, true},   {NaN, true},  {Inf, true},
      {3.3e38, false},       {-3.4e38, false},  {-Inf, true}, {0, false},
      {NullCellThreshold, false},  // strictly greater
      {std::nextafter(NullCellThreshold, Inf), true},
      // Below the single-precision range: null, as the analysis modules see it.
      {LowestCellValue, false}, {std::nextafter(LowestCellValue, -Inf), true}, {-1e300, true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsNullCellValue(c.x), c.null) << c.x;
  EXPECT_DOUBLE_EQ(NullCellThreshold, 3.366e38);
}

// A 3 x 2 set whose one layer takes the given values in cell order, the rest null.
class LayerFixture : public ::testing::Test {
 protected:
  LayerFixture() {
    set.SetGeometry(0, 0, 3, 2, set.CellSize());
    layer = &set.AddLayer(std::make_unique<TGrid>(set));
  }
  void Fill(const std::vector<double>& values) {
    std::size_t k = 0;
    const TGrid::TEdit edit = layer->Edit();
    for (int r = 1; r <= set.Rows(); ++r)
      for (int c = 1; c <= set.Columns(); ++c)
        edit.Cells()[c][r] = k < values.size() ? values[k++] : NullCellValue;
  }
  std::vector<double> Sorted() const {
    std::vector<double> out;
    for (int i = 1; i <= layer->ValueCount(); ++i) out.push_back(layer->SortedValue(i));
    return out;
  }

  TGridSet set;
  TGrid* layer = nullptr;
};

struct StatisticsCase {
  const char* name;
  std::vector<double> cells;
  int count;
  double sum, mean, minimum, maximum, median, variance, meanAbsDev, skewness, kurtosis;
};

TEST_F(LayerFixture, StatisticsTable) {
  const double big = 3.35e38;  // half the spread of the two extreme values
  const StatisticsCase cases[] = {
      {"all null", {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"one value", {7}, 1, 7, 7, 7, 7, 7, 0, 0, 0, 0},
      {"1 2 3 4", {1, 2, 3, 4}, 4, 10, 2.5, 1, 4, 2.5, 5.0 / 3, 1, 0, 10.25 / (4 * 25.0 / 9) - 3},
      {"odd count", {5, 1, 3}, 3, 9, 3, 1, 5, 3, 4, 4.0 / 3, 0, 2.0 / 3 - 3},
      {"NaN and near-null cells are null", {2, NaN, 3.39e38, 4, Inf}, 2, 6, 3, 2, 4, 3, 2, 1, 0, -2.75},
      {"extreme values", {-3.4e38, 3.3e38}, 2, -1e37, -5e36, -3.4e38, 3.3e38, -5e36, 2 * big * big, big, 0, -2.75},
  };
  for (const StatisticsCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fill(c.cells);
    const TUnivariateStatistics& s = layer->Statistics();
    const auto near = [](double actual, double expected) {
      EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected)));
    };
    EXPECT_EQ(s.Count, c.count);
    EXPECT_EQ(layer->ValueCount(), c.count);
    near(s.Sum, c.sum);
    near(s.Mean, c.mean);
    near(s.Minimum, c.minimum);
    near(s.Maximum, c.maximum);
    near(layer->Median(), c.median);
    near(s.Variance, c.variance);
    near(s.StdDev, std::sqrt(c.variance));
    near(s.MeanAbsDev, c.meanAbsDev);
    near(s.Skewness, c.skewness);
    near(s.Kurtosis, c.kurtosis);
  }
}

// Extremes start from the first value, so a layer of values all far below zero keeps its
// maximum; values below the single-precision range are null and take no part.
TEST_F(LayerFixture, ExtremesOfHugeNegativeValues) {
  Fill({-1e38, -2e38, -1e100});
  EXPECT_EQ(layer->Statistics().Count, 2);
  EXPECT_EQ(layer->Statistics().Minimum, -2e38);
  EXPECT_EQ(layer->Statistics().Maximum, -1e38);
  EXPECT_DOUBLE_EQ(layer->Statistics().Mean, -1.5e38);
  EXPECT_DOUBLE_EQ(layer->Median(), -1.5e38);
}

TEST_F(LayerFixture, SortedValuesHoldOnlyValuesAscending) {
  Fill({3, NaN, -1, NullCellValue, 3, 2});
  EXPECT_EQ(Sorted(), (std::vector<double>{-1, 2, 3, 3}));
  EXPECT_THROW(layer->SortedValue(0), std::out_of_range);
  EXPECT_THROW(layer->SortedValue(5), std::out_of_range);
}

TEST_F(LayerFixture, CacheFollowsTheCells) {
  Fill({1, 2, 3});
  ASSERT_EQ(layer->ValueCount(), 3);

  layer->Edit().Cells()[1][2] = 10;  // a null cell gets a value
  EXPECT_EQ(Sorted(), (std::vector<double>{1, 2, 3, 10}));
  EXPECT_DOUBLE_EQ(layer->Median(), 2.5);

  TMatrixDouble one(4, 3);
  for (double& v : one.Cells()) v = NullCellValue;
  one[2][2] = 5;
  layer->SetCells(std::move(one));
  EXPECT_EQ(Sorted(), (std::vector<double>{5}));
}

// The statistics are taken when first asked for after the cells change; a copy made before
// anyone asked gives the source's figures, and keeps them when the source changes.
TEST_F(LayerFixture, StatisticsFollowTheCells) {
  Fill({1, 2, 3});
  TGrid& copy = set.AddLayer(std::make_unique<TGrid>(set));
  copy.Assign(*layer);
  EXPECT_EQ(copy.Statistics().Count, 3);
  EXPECT_DOUBLE_EQ(copy.Statistics().Mean, 2);

  EXPECT_EQ(layer->Statistics().Count, 3);
  layer->Edit().Cells()[1][2] = 10;
  EXPECT_EQ(layer->Statistics().Count, 4);
  EXPECT_DOUBLE_EQ(layer->Statistics().Maximum, 10);
  EXPECT_EQ(copy.Statistics().Count, 3);
}

TEST_F(LayerFixture, ReleasedCellsHaveNoValues) {
  Fill({1, 2});
  layer->SetCells(TMatrixDouble());
  EXPECT_EQ(layer->Statistics().Count, 0);
  EXPECT_EQ(layer->ValueCount(), 0);
}

}  // namespace
}  // namespace quorvan
