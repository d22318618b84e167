// The Profile operation: a cross-section worked by hand seen from each side, the threshold,
// the diagonal directions, and the KLYNPROFILEX module run through qv-invoke.

#include <gtest/gtest.h>

#include "controls/common/ModuleErrors.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/profile/Profile.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

// Three equal rows; along them a peak, a dip and a climb to a shelf:
//   0 1 0 0 0 1 2 2
const std::vector<double> kRow{0, 1, 0, 0, 0, 1, 2, 2};

std::vector<double> Rows(int count) {
  std::vector<double> cells;
  for (int r = 0; r < count; ++r) cells.insert(cells.end(), kRow.begin(), kRow.end());
  return cells;
}

constexpr double P = ProfilePeak, F = ProfileFlat, S = ProfileShoulder, T = ProfileFoot, R = ProfileRising,
                 D = ProfileFalling;

class ProfileOperation : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearModuleErrors();
    WriteMap(folder_ / "surface.v", 3, 8, Rows(3));
  }
  void TearDown() override { ClearModuleErrors(); }

  std::vector<float> Run(std::int32_t direction, double at = 5) {
    Profile op(3, 8);
    EXPECT_TRUE(op.SetSurfaceMap((folder_ / "surface.v").string()) &&
                op.SetForMap((folder_ / "profile.v").string()) && op.SetDirection(direction) && op.SetAt(at) &&
                op.SetScale(1));
    EXPECT_TRUE(op.ExecuteProfile());
    EXPECT_FALSE(HasErrors());
    return ReadMap(folder_ / "profile.v", 3, 8);
  }

  test::TempFolder folder_;
};

TEST_F(ProfileOperation, SectionSeenFromEitherSide) {
  // From the west each cell's near neighbour is the one to its left: a rise of 1 is 100 %.
  const std::vector<double> fromWest{N, P, T, F, T, R, S, N};
  // From the east the section is reversed: rising becomes falling, the breaks keep their kind.
  const std::vector<double> fromEast{N, P, T, F, T, D, S, N};
  std::vector<double> west, east;
  for (int r = 0; r < 3; ++r) {
    west.insert(west.end(), fromWest.begin(), fromWest.end());
    east.insert(east.end(), fromEast.begin(), fromEast.end());
  }
  ExpectCells(Run(ProfileWEST), west, "from the west");
  ExpectCells(Run(ProfileEAST), east, "from the east");
}

TEST_F(ProfileOperation, SectionsAcrossTheRows) {
  // From the north the section runs down the columns, all level; the first and last rows have
  // no neighbour on one side.
  std::vector<double> flat(24, N);
  for (int c = 0; c < 8; ++c) flat[8 + c] = F;
  ExpectCells(Run(ProfileNORTH), flat, "from the north");
  // From the northeast the near cell of (1, c) is (0, c + 1), the far one (2, c - 1): the
  // section of the east, over steps sqrt 2 long (a rise of 1 is 70.7 %); the first and last
  // rows and columns have no corner neighbours.
  std::vector<double> diagonal(24, N), levelled(24, N);
  const double section[8] = {N, P, T, F, T, D, S, N};
  for (int c = 1; c < 7; ++c) {
    diagonal[8 + c] = section[c];
    levelled[8 + c] = F;
  }
  ExpectCells(Run(ProfileNORTHEAST), diagonal, "from the northeast");
  ExpectCells(Run(ProfileNORTHEAST, 80), levelled, "from the northeast, At 80");
}

TEST_F(ProfileOperation, ThresholdLevelsGentleSteps) {
  // 1 over 1 is 100 %: with At 100 every step counts as level.
  std::vector<double> level(24, F);
  for (int r = 0; r < 3; ++r) level[r * 8] = level[r * 8 + 7] = N;
  ExpectCells(Run(ProfileWEST, 100), level, "At 100");
}

TEST_F(ProfileOperation, ClassesOfEveryPair) {
  const struct {
    double in, out;
    float expected;
  } cases[] = {{6, -6, ProfilePeak},    {-6, 6, ProfileValley},  {0, 0, ProfileFlat},       {5, -5, ProfileFlat},
               {6, 0, ProfileShoulder}, {0, -6, ProfileShoulder}, {-6, 0, ProfileFoot},     {0, 6, ProfileFoot},
               {6, 6, ProfileRising},   {-6, -6, ProfileFalling}};
  for (const auto& c : cases) EXPECT_EQ(Profile::ClassOf(c.in, c.out, 5), c.expected) << c.in << " " << c.out;
}

TEST_F(ProfileOperation, RefusesBadSettings) {
  Profile op(3, 8);
  EXPECT_FALSE(op.SetDirection(8));
  EXPECT_FALSE(op.SetAt(-1));
  EXPECT_TRUE(HasErrors());
}

TEST(ProfileModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "surface.v", 1, 8, kRow);
  const auto run = module.Invoke("KLYN.KLYNProfileXCtrl.1",
                                 {"Rows=1", "Columns=8", "SurfaceMap=" + (folder / "surface.v").string(),
                                  "ForMap=" + (folder / "profile.v").string(), "Direction=3", "Profile", "At?"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Profile -> 0x00000000\nAt = 5\n");
  ExpectCells(ReadMap(folder / "profile.v", 1, 8), {N, P, T, F, T, R, S, N}, "from the west");
}

}  // namespace
}  // namespace quorvan
