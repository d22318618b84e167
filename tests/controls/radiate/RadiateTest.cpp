// The Radiate operation: a wall worked by hand (what it hides, from one viewer and two), the
// reach, obstructions, targets, angles, nulls, and the KLYNRADIATEX module run through
// qv-invoke.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "controls/common/ModuleErrors.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/radiate/Radiate.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VFileBytes.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

constexpr int kRows = 5, kColumns = 9;

// Level ground with a wall 10 high down column 4.
std::vector<double> Wall() {
  std::vector<double> cells(kRows * kColumns, 0);
  for (int r = 0; r < kRows; ++r) cells[r * kColumns + 4] = 10;
  return cells;
}

// One value for every cell of the columns from `first` to `last`, 0 elsewhere.
std::vector<double> Columns(double value, int first, int last, double elsewhere = 0) {
  std::vector<double> cells(kRows * kColumns, elsewhere);
  for (int r = 0; r < kRows; ++r)
    for (int c = first; c <= last; ++c) cells[r * kColumns + c] = value;
  return cells;
}

// Viewers at (2, 1) and, when given, (2, 7).
std::vector<double> Viewers(double left, std::optional<double> right = std::nullopt) {
  std::vector<double> cells(kRows * kColumns, 0);
  cells[2 * kColumns + 1] = left;
  if (right) cells[2 * kColumns + 7] = *right;
  return cells;
}

struct Maps {
  std::vector<double> viewers;
  std::optional<std::vector<double>> over = {}, thru = {}, onto = {};
};

class RadiateOperation : public ::testing::Test {
 protected:
  void SetUp() override { ClearModuleErrors(); }
  void TearDown() override { ClearModuleErrors(); }

  std::vector<float> Run(const Maps& maps, std::int32_t mode, std::int32_t to = 20, double at = 1, int rows = kRows,
                         int columns = kColumns) {
    auto write = [&](const char* name, const std::optional<std::vector<double>>& cells) {
      if (!cells) return std::string();
      WriteMap(folder_ / name, rows, columns, *cells);
      return (folder_ / name).string();
    };
    const std::string viewers = write("viewers.v", maps.viewers);
    Radiate op(rows, columns);
    EXPECT_TRUE(op.SetTo(to) && op.SetViewersMap(viewers) && op.SetOverMap(write("over.v", maps.over)) &&
                op.SetThruMap(write("thru.v", maps.thru)) && op.SetOntoMap(write("onto.v", maps.onto)) &&
                op.SetForMap((folder_ / "seen.v").string()) && op.SetAt(at) && op.SetMode(mode) && op.SetScale(1));
    EXPECT_TRUE(op.ExecuteRadiate());
    EXPECT_FALSE(HasErrors());
    return ReadMap(folder_ / "seen.v", rows, columns);
  }

  test::TempFolder folder_;
};

TEST_F(RadiateOperation, WallHidesWhatLiesBehindIt) {
  // The eye 1 above level ground sees every cell up to the wall and the wall itself; the
  // wall's top, 9 above the eye three columns away, rises over every cell behind it.
  ExpectCells(Run({Viewers(1), Wall()}, RadiateSIMPLY), Columns(1, 0, 4), "one viewer");
  // Two viewers, one either side; the wall is seen from both.
  ExpectCells(Run({Viewers(3, 5), Wall()}, RadiateCOMPLETELY),
              [] {
                auto cells = Columns(1, 0, 3);
                for (int r = 0; r < kRows; ++r) cells[r * kColumns + 4] = 2;
                for (int r = 0; r < kRows; ++r)
                  for (int c = 5; c < kColumns; ++c) cells[r * kColumns + c] = 1;
                return cells;
              }(),
              "counted");
  ExpectCells(Run({Viewers(3, 5), Wall()}, RadiateWEIGHTED),
              [] {
                auto cells = Columns(3, 0, 3);
                for (int r = 0; r < kRows; ++r) cells[r * kColumns + 4] = 8;
                for (int r = 0; r < kRows; ++r)
                  for (int c = 5; c < kColumns; ++c) cells[r * kColumns + c] = 5;
                return cells;
              }(),
              "weighted");
}

TEST_F(RadiateOperation, ReachIsADistanceBetweenCentres) {
  // Within 2 of (2, 1): the cells of rows 1 to 3 in columns 0 to 3 but the corners (1, 3) and
  // (3, 3) (sqrt 5 away), and (0, 1), (4, 1).
  std::vector<double> expected(kRows * kColumns, 0);
  for (const auto& [r, c] : {std::pair{0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0}, {3, 1},
                            {3, 2}, {4, 1}})
    expected[r * kColumns + c] = 1;
  ExpectCells(Run({Viewers(1)}, RadiateSIMPLY, 2), expected, "To_ 2 over level ground");
  // Far out of reach a cell without ground is still null.
  std::vector<double> over(kRows * kColumns, 0);
  over[8] = N;
  expected[8] = N;
  ExpectCells(Run({Viewers(1), over}, RadiateSIMPLY, 2), expected, "a null far away");
}

TEST_F(RadiateOperation, ObstructionsBlockAndAreSeen) {
  // A row of trees 5 high at column 3 over level ground: their tops are seen, the ground
  // behind them is not; without an OverMap the ground is level at 0.
  ExpectCells(Run({Viewers(1), std::nullopt, Columns(5, 3, 3)}, RadiateSIMPLY), Columns(1, 0, 3), "trees");
}

TEST_F(RadiateOperation, TargetsAndNulls) {
  std::vector<double> over = Wall();
  over[0 * kColumns + 0] = N;
  std::vector<double> expected = Columns(1, 0, 4, N);
  for (int r = 0; r < kRows; ++r) expected[r * kColumns + 2] = N;  // not a target
  expected[0] = N;                                                  // no ground
  auto onto = Columns(1, 0, 8);
  for (int r = 0; r < kRows; ++r) onto[r * kColumns + 2] = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 5; c < kColumns; ++c) expected[r * kColumns + c] = 0;
  ExpectCells(Run({Viewers(1), over, std::nullopt, onto}, RadiateSIMPLY), expected, "targets");
}

TEST_F(RadiateOperation, DegreesAboveTheHorizontal) {
  // One row of level ground, the eye 1 above the first cell.
  const double degrees = 180 / std::acos(-1.0);
  const std::vector<float> angles = Run({{1, 0, 0, 0}}, RadiateDEGREES, 5, 1, 1, 4);
  ExpectCells(angles, {-90, -45, -std::atan(0.5) * degrees, -std::atan(1 / 3.0) * degrees}, "level");
  EXPECT_EQ(test::VFileBytes(folder_ / "seen.v").Units(), "degrees");
  // A cell nobody sees has no angle.
  ExpectCells(Run({{1, 0, 0, 0}, std::vector<double>{0, 0, 9, 0}}, RadiateDEGREES, 5, 1, 1, 4),
              {-90, -45, std::atan(8 / 2.0) * degrees, N}, "behind a rise");
}

TEST_F(RadiateOperation, IgnoringValueIsNoViewer) {
  Radiate op(1, 3);
  WriteMap(folder_ / "viewers.v", 1, 3, {7, 0, 0});
  ASSERT_TRUE(op.SetIgnoring(7) && op.SetViewersMap((folder_ / "viewers.v").string()) &&
              op.SetForMap((folder_ / "seen.v").string()));
  ASSERT_TRUE(op.ExecuteRadiate());
  // The zeros are viewers now: each sees the row.
  ExpectCells(ReadMap(folder_ / "seen.v", 1, 3), {1, 1, 1}, "zeros look");
}

TEST(RadiateModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  module.ExpectRegistered(controls::radiate::kModule);
  test::TempFolder folder;
  WriteMap(folder / "viewers.v", kRows, kColumns, Viewers(1));
  WriteMap(folder / "over.v", kRows, kColumns, Wall());
  const auto run = module.Invoke(
      "KLYN.KLYNRadiateXCtrl.1",
      {"Rows=5", "Columns=9", "ViewersMap=" + (folder / "viewers.v").string(), "OverMap=" + (folder / "over.v").string(),
       "ForMap=" + (folder / "seen.v").string(), "To_=20", "At=1", "Scale=32.8084", "Mode=1", "Radiate", "Mode?"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Radiate -> 0x00000000\nMode = 1\n");
  ExpectCells(ReadMap(folder / "seen.v", kRows, kColumns), Columns(1, 0, 4), "seen over the wall's side");
}

}  // namespace
}  // namespace quorvan
