// A categorical result stored as a layer and used again in an equation: its cells hold the
// indexes of the labels made from its values, so the equation sees the values.

#include <gtest/gtest.h>

#include "mapsets/model/LayerWindows.h"
#include "tests/engine/EngineFixture.h"

namespace quorvan {
namespace {

TEST_F(EngineTest, AStoredCategoricalResultReadsAsItsValues) {
  TVariable result;
  TMatrixDouble cells(set.Columns() + 1, set.Rows() + 1);
  const double values[] = {1, 2, 3, 3, N, 1};
  int k = 0;
  for (int c = 1; c <= set.Columns(); ++c)
    for (int r = 1; r <= set.Rows(); ++r) cells[c][r] = values[k++];
  result.SetCells(std::move(cells));
  result.FNumeric = false;
  StoreVariableAsLayer(set, result, "Zones", {"CLUMP(Soil,Zones)"}, "None");

  const EvalResult equal = Eval("'Zones' = 2");
  ASSERT_TRUE(equal.ok);
  EXPECT_EQ(Cells(equal.value), std::vector<double>({0, 1, 0, 0, N, 0}));
  const EvalResult sum = Eval("'Zones' + 10");
  ASSERT_TRUE(sum.ok);
  EXPECT_EQ(Cells(sum.value), std::vector<double>({11, 12, 13, 13, N, 11}));
}

}  // namespace
}  // namespace quorvan
