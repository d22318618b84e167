// The Slope operation on an inclined plane worked by hand, its edges and nulls, and the
// KLYNSLOPEX module run through qv-invoke.

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <cmath>

#include "controls/common/ModuleErrors.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/slope/Slope.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VFileBytes.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

// Rises 3 a column to the east and 4 a row to the south.
std::vector<double> Plane(int rows, int columns) {
  std::vector<double> cells;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) cells.push_back(3.0 * c + 4.0 * r);
  return cells;
}

// Over the plane with cells 10 apart: the fitted gradient is 0.5 (50 %); to the sides 30 %
// and 40 %, to the corners 70 / sqrt 2 and 10 / sqrt 2 (|rise| 7 and 1 over 10 sqrt 2).
const double kSteepCorner = 70 / std::sqrt(2.0);
const double kGentleCorner = 10 / std::sqrt(2.0);

class SlopeOperation : public ::testing::Test {
 protected:
  void SetUp() override { ClearModuleErrors(); }
  void TearDown() override { ClearModuleErrors(); }

  std::vector<float> Run(std::int32_t mode, const std::vector<double>& surface, int rows, int columns) {
    WriteMap(folder_ / "surface.v", rows, columns, surface);
    Slope op(rows, columns);
    EXPECT_TRUE(op.SetSurfaceMap((folder_ / "surface.v").string()) && op.SetForMap((folder_ / "slope.v").string()) &&
                op.SetMode(mode) && op.SetScale(10));
    EXPECT_TRUE(op.ExecuteSlope());
    EXPECT_FALSE(HasErrors());
    return ReadMap(folder_ / "slope.v", rows, columns);
  }

  test::TempFolder folder_;
};

TEST_F(SlopeOperation, InclinedPlaneInPercent) {
  const struct {
    std::int32_t mode;
    double interior;
  } cases[] = {{SlopeFITTED, 50},
               {SlopeMAXIMUM, kSteepCorner},
               {SlopeMINIMUM, kGentleCorner},
               {SlopeAVERAGE, (30 + 30 + 40 + 40 + 2 * kSteepCorner + 2 * kGentleCorner) / 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const double i = c.interior;
    // Edge cells have no full window.
    ExpectCells(Run(c.mode, Plane(4, 5), 4, 5),
                {N, N, N, N, N, N, i, i, i, N, N, i, i, i, N, N, N, N, N, N}, "plane");
  }
}

TEST_F(SlopeOperation, NullsReachTheirNeighbours) {
  std::vector<double> surface = Plane(5, 5);
  surface[2 * 5 + 1] = N;  // row 2, column 1
  ExpectCells(Run(SlopeFITTED, surface, 5, 5),
              {N, N, N, N, N, N, N, N, 50, N, N, N, N, 50, N, N, N, N, 50, N, N, N, N, N, N}, "null at (2, 1)");
}

// Rows are computed in bands on all cores, each from the band's rows and the rows around it:
// a surface of several bands, rough and with nulls, gives the same file on one thread and on
// eight in every mode.
TEST_F(SlopeOperation, OneThreadAndEightWriteTheSameFile) {
  constexpr int rows = 203, columns = 150;
  std::vector<double> surface;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      surface.push_back((r * 31 + c * 17) % 101 == 0 ? N : std::sin(r * 0.3) * 40 + std::cos(c * 0.17) * 25 + (r * c) % 7);
  WriteMap(folder_ / "big.v", rows, columns, surface);
  for (std::int32_t mode : {SlopeFITTED, SlopeMAXIMUM, SlopeMINIMUM, SlopeAVERAGE}) {
    SCOPED_TRACE(mode);
    std::string files[2];
    for (int run = 0; run < 2; ++run) {
      tbb::global_control threads(tbb::global_control::max_allowed_parallelism, run == 0 ? 1 : 8);
      Slope op(rows, columns);
      ASSERT_TRUE(op.SetSurfaceMap((folder_ / "big.v").string()) &&
                  op.SetForMap((folder_ / "bigslope.v").string()) && op.SetMode(mode) && op.SetScale(10));
      ASSERT_TRUE(op.ExecuteSlope());
      files[run] = ReadText(folder_ / "bigslope.v");
    }
    EXPECT_TRUE(files[0] == files[1]);
    // Across the first bands' seam (rows 63 and 64) each row sees its true neighbours: the
    // rows 60 to 70 on their own, a map of one band, give the same interior.
    const std::vector<float> whole = ReadMap(folder_ / "bigslope.v", rows, columns);
    const std::vector<double> crop(surface.begin() + 60 * columns, surface.begin() + 71 * columns);
    const std::vector<float> part = Run(mode, crop, 11, columns);
    for (int r = 1; r <= 9; ++r)
      for (int c = 0; c < columns; ++c) {
        const float a = whole[std::size_t((60 + r) * columns + c)], b = part[std::size_t(r * columns + c)];
        ASSERT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << "row " << 60 + r << " column " << c;
      }
  }
}

TEST_F(SlopeOperation, ResultCarriesPercentUnits) {
  Run(SlopeFITTED, Plane(3, 3), 3, 3);
  const test::VFileBytes file(folder_ / "slope.v");
  EXPECT_EQ(file.Units(), "percent");
  EXPECT_EQ(file.Maximum(), 50);
  EXPECT_EQ(file.Mean(), 50);
}

TEST_F(SlopeOperation, RefusesBadSettings) {
  Slope op(3, 3);
  EXPECT_FALSE(op.SetMode(4));
  EXPECT_FALSE(op.SetScale(0));
  EXPECT_FALSE(op.SetScale(NAN));
  EXPECT_FALSE(op.ExecuteSlope());  // nothing handed over
  std::vector<std::string> messages;
  while (const ErrorRecord* r = PopErrorRecord()) messages.emplace_back(FieldText(r->message));
  EXPECT_EQ(messages, (std::vector<std::string>{"SurfaceMap and ForMap must be set before calling Slope",
                                                "Scale must be greater than 0", "Scale must be greater than 0",
                                                "Invalid Mode sent to Slope: 4"}));
}

TEST(SlopeModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "surface.v", 3, 3, Plane(3, 3));
  const auto run = module.Invoke("KLYN.KLYNSlopeXCtrl.1",
                                 {"Rows=3", "Columns=3", "SurfaceMap=" + (folder / "surface.v").string(),
                                  "ForMap=" + (folder / "slope.v").string(), "Mode=0", "Scale=10", "Slope", "Mode?"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Slope -> 0x00000000\nMode = 0\n");
  ExpectCells(ReadMap(folder / "slope.v", 3, 3), {N, N, N, N, 50, N, N, N, N}, "through the module");
}

}  // namespace
}  // namespace quorvan
