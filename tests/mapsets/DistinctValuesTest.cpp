// A categorical cell's label index among the layer's distinct values.
#include "mapsets/model/DistinctValues.h"

#include <gtest/gtest.h>

#include <limits>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"

namespace quorvan {
namespace {

TEST(IndexOfDistinctValue, RankAmongDistinctValuesAndRebuiltAfterAChange) {
  TGridSet set;
  set.SetGeometry(0, 0, 3, 2, set.CellSize());
  TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
  const double cells[] = {2, 0, 2, 5, NullCellValue, 0};
  int k = 0;
  // Columns fill before rows, so the cells are 2 and 0 in column 1, 2 and 5 in column 2, and null
  // and 0 in column 3. The distinct values 0, 2 and 5 rank 0, 1 and 2.
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 2; ++r) layer.Cells()[c][r] = cells[k++];
  layer.CalculateStatistics();

  struct Case {
    double x;
    int index;
  } const cases[] = {{0, 0}, {2, 1}, {5, 2}, {3, -1}, {-1, -1}, {6, -1},
                     {NullCellValue, -1}, {std::numeric_limits<double>::quiet_NaN(), -1}};
  for (const Case& c : cases) EXPECT_EQ(IndexOfDistinctValue(layer, c.x), c.index) << c.x;

  // The 0 at column 3 keeps 0 present, so the new 1 ranks second and 5 moves to rank 3 after the
  // statistics are rebuilt.
  layer.Cells()[1][2] = 1;  // the first 0 becomes 1
  layer.CalculateStatistics();
  EXPECT_EQ(IndexOfDistinctValue(layer, 0), 0);
  EXPECT_EQ(IndexOfDistinctValue(layer, 1), 1);
  EXPECT_EQ(IndexOfDistinctValue(layer, 2), 2);
  EXPECT_EQ(IndexOfDistinctValue(layer, 5), 3);
}

}  // namespace
}  // namespace quorvan
