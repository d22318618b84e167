// COMPUTE and SCAN run by qv-eval through the real controls, and two processes at once.

#include <future>

#include "tests/engine/dispatch/EndToEndFixture.h"

namespace quorvan {
namespace {

// The mean of the non-null cells of the 3 x 3 square around (column, row).
double SquareMean(const TGrid& layer, int column, int row) {
  double sum = 0;
  int count = 0;
  for (int c = column - 1; c <= column + 1; ++c)
    for (int r = row - 1; r <= row + 1; ++r) {
      const double v = layer.Cells()[c][r];
      if (IsNullCellValue(v)) continue;
      sum += static_cast<float>(v);
      ++count;
    }
  return sum / count;
}

TEST_F(EndToEnd, ComputeAndScanStoreTheirLayers) {
  auto r = Eval("COMPUTE(Elevation,2,TIMES,Doubled)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Doubled stored: 40 columns by 30 rows\n");
  r = Eval("SCAN(Elevation,AVERAGE,,1,Square,Smooth)");
  ASSERT_EQ(r.exitCode, 0) << r.err;

  TGridSet set;
  Load(set);
  const TGrid& elevation = LayerNamed(set, "Elevation");
  const TGrid& doubled = LayerNamed(set, "Doubled");
  const TGrid& smooth = LayerNamed(set, "Smooth");
  EXPECT_EQ(set.LayerCount(), 6);
  ASSERT_EQ(doubled.Cells().Length(), 41);
  ASSERT_EQ(doubled.Cells().ColumnLength(), 31);
  EXPECT_EQ(doubled.History(), QStringList{"COMPUTE(Elevation,2,TIMES,Doubled)"});
  for (const auto& [c, r] : {std::pair{1, 1}, {20, 15}, {40, 30}, {7, 28}}) {
    const double e = elevation.Cells()[c][r];
    if (IsNullCellValue(e)) {
      EXPECT_TRUE(IsNullCellValue(doubled.Cells()[c][r])) << c << "," << r;
    } else {
      EXPECT_NEAR(doubled.Cells()[c][r], 2 * e, 1e-3) << c << "," << r;
    }
  }
  EXPECT_NEAR(smooth.Cells()[20][15], SquareMean(elevation, 20, 15), 1e-3);
  EXPECT_NEAR(smooth.Cells()[30][5], SquareMean(elevation, 30, 5), 1e-3);

  // Again into the same name: the layer is replaced, not added.
  r = Eval("COMPUTE(Elevation,3,TIMES,Doubled)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  TGridSet again;
  Load(again);
  EXPECT_EQ(again.LayerCount(), 6);
  EXPECT_NEAR(LayerNamed(again, "Doubled").Cells()[20][15], 3 * elevation.Cells()[20][15], 1e-3);
}

TEST_F(EndToEnd, AFailedStepSaysWhyAndStoresNothing) {
  const auto r = Eval("SCAN(Nothere,AVERAGE,NewMap)");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("SCAN: NOTHERE"), std::string::npos) << r.err;
  TGridSet set;
  Load(set);
  EXPECT_EQ(set.LayerCount(), 4);
}

TEST_F(EndToEnd, TwoProcessesAtOnceKeepTheirOwnFiles) {
  const auto second = Copy("Second.ogs").string();
  auto a = std::async(std::launch::async, [&] { return Eval("SCAN(Elevation,MAXIMUM,,2,Square,Top)"); });
  auto b = std::async(std::launch::async, [&] { return Eval("SCAN(Yield,MINIMUM,,2,Square,Low)", second); });
  const auto ra = a.get(), rb = b.get();
  ASSERT_EQ(ra.exitCode, 0) << ra.err;
  ASSERT_EQ(rb.exitCode, 0) << rb.err;

  TGridSet one, two;
  Load(one);
  Load(two, second);
  const TGrid& elevation = LayerNamed(one, "Elevation");
  const TGrid& top = LayerNamed(one, "Top");
  const TGrid& yield = LayerNamed(two, "Yield");
  const TGrid& low = LayerNamed(two, "Low");
  double highest = -1e300, lowest = 1e300;
  for (int c = 18; c <= 22; ++c)
    for (int r = 13; r <= 17; ++r) {
      if (!IsNullCellValue(elevation.Cells()[c][r])) highest = std::max<double>(highest, float(elevation.Cells()[c][r]));
      if (!IsNullCellValue(yield.Cells()[c][r])) lowest = std::min<double>(lowest, float(yield.Cells()[c][r]));
    }
  EXPECT_NEAR(top.Cells()[20][15], highest, 1e-4);
  EXPECT_NEAR(low.Cells()[20][15], lowest, 1e-4);
}

}  // namespace
}  // namespace quorvan
