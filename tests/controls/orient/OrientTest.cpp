// The Orient operation: the aspect of inclined planes worked by hand in both modes, flat
// ground, nulls, and the KLYNORIENTX module run through qv-invoke.

#include <gtest/gtest.h>

#include <cmath>

#include "controls/common/ModuleErrors.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/orient/Orient.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VFileBytes.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

// A plane over 3 x 3 cells rising `east` a column to the east and `south` a row to the south.
std::vector<double> Plane(double east, double south) {
  std::vector<double> cells;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) cells.push_back(100 + east * c + south * r);
  return cells;
}

class OrientOperation : public ::testing::Test {
 protected:
  void SetUp() override { ClearModuleErrors(); }
  void TearDown() override { ClearModuleErrors(); }

  // The centre cell of the plane's result.
  float Centre(std::int32_t mode, const std::vector<double>& surface) {
    WriteMap(folder_ / "surface.v", 3, 3, surface);
    Orient op(3, 3);
    EXPECT_TRUE(op.SetSurfaceMap((folder_ / "surface.v").string()) &&
                op.SetForMap((folder_ / "aspect.v").string()) && op.SetMode(mode) && op.SetScale(10));
    EXPECT_TRUE(op.ExecuteOrient());
    EXPECT_FALSE(HasErrors());
    const std::vector<float> cells = ReadMap(folder_ / "aspect.v", 3, 3);
    for (int i : {0, 1, 2, 3, 5, 6, 7, 8}) EXPECT_TRUE(IsNullCell(cells[i])) << "edge cell " << i;
    return cells[4];
  }

  test::TempFolder folder_;
};

TEST_F(OrientOperation, FacesDownhillClockwiseFromNorth) {
  const struct {
    double east, south;  // rise a column to the east, a row to the south
    double degrees;      // PRECISELY
    int octant;          // OCTANTS
  } cases[] = {
      {0, 1, 0, 1},                                                // falls to the north
      {-1, 1, 45, 2},                                              // falls to the northeast
      {-1, 0, 90, 3},                                              // east
      {-1, -1, 135, 4},                                            //
      {0, -1, 180, 5},                                             // south
      {1, -1, 225, 6},                                             //
      {1, 0, 270, 7},                                              // west
      {3, 4, 360 - std::atan2(3.0, 4.0) * 180 / std::acos(-1.0), 8},  // 323.13: northwest
      {0, 0, -1, 0},                                               // flat
      {-4, 1, 90 - std::atan2(1.0, 4.0) * 180 / std::acos(-1.0), 3},  // 75.96: still east
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "east " << c.east << ", south " << c.south);
    EXPECT_NEAR(Centre(OrientPRECISELY, Plane(c.east, c.south)), c.degrees, 1e-4);
    EXPECT_EQ(Centre(OrientOCTANTS, Plane(c.east, c.south)), c.octant);
  }
}

TEST_F(OrientOperation, OctantBoundariesTurnClockwise) {
  EXPECT_EQ(Orient::OctantOf(337.5), 1);
  EXPECT_EQ(Orient::OctantOf(22.4999), 1);
  EXPECT_EQ(Orient::OctantOf(22.5), 2);
  EXPECT_EQ(Orient::OctantOf(292.5), 8);
  EXPECT_EQ(Orient::OctantOf(Orient::kFlat), 0);
  EXPECT_EQ(Orient::AspectOf(0, -1e-300), 0);  // not flat: the least fall counts
  // Due north is 0, never -0 (which reports print as "-0").
  EXPECT_FALSE(std::signbit(Orient::AspectOf(0.0, -1.0)));
  EXPECT_FALSE(std::signbit(Orient::AspectOf(-0.0, -1.0)));
  EXPECT_FALSE(std::signbit(Centre(OrientPRECISELY, Plane(0, 1))));
}

TEST_F(OrientOperation, NullsAndUnits) {
  std::vector<double> surface = Plane(-1, 0);
  surface[1] = N;
  EXPECT_TRUE(IsNullCell(Centre(OrientPRECISELY, surface)));
  Centre(OrientPRECISELY, Plane(-1, 0));
  EXPECT_EQ(test::VFileBytes(folder_ / "aspect.v").Units(), "degrees");
  Centre(OrientOCTANTS, Plane(-1, 0));
  EXPECT_EQ(test::VFileBytes(folder_ / "aspect.v").Units(), "");
}

TEST(OrientModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "surface.v", 3, 3, Plane(-1, 0));
  const auto run = module.Invoke("{D57F2BE9-5705-11D2-9FF2-004033E09298}",
                                 {"Rows=3", "Columns=3", "SurfaceMap=" + (folder / "surface.v").string(),
                                  "ForMap=" + (folder / "aspect.v").string(), "Scale=30", "Orient", "Mode?"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Orient -> 0x00000000\nMode = 0\n");
  ExpectCells(ReadMap(folder / "aspect.v", 3, 3), {N, N, N, N, 3, N, N, N, N}, "east-facing");
}

}  // namespace
}  // namespace quorvan
