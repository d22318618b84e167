// The Radiate operation: a wall worked by hand (what it hides, from one viewer and two), the
// reach (null beyond it), obstructions, targets, angles, nulls, exact sight lines against R3
// worked cell by cell on rough ground, the window clipped at the map's edges and viewers far
// apart against whole windows and lone viewers, weights added in file order, and the
// KLYNRADIATEX module run through qv-invoke.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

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
  // (3, 3) (sqrt 5 away), and (0, 1), (4, 1). Every cell beyond is null: nobody looked at it.
  std::vector<double> expected(kRows * kColumns, N);
  for (const auto& [r, c] : {std::pair{0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}, {2, 3}, {3, 0}, {3, 1},
                            {3, 2}, {4, 1}})
    expected[r * kColumns + c] = 1;
  ExpectCells(Run({Viewers(1)}, RadiateSIMPLY, 2), expected, "To_ 2 over level ground");
  // So in every mode; only the unseen cells within reach are 0.
  std::vector<double> wall = Wall();
  for (int r = 0; r < kRows; ++r) wall[r * kColumns + 2] = 10;
  for (const std::int32_t mode : {RadiateCOMPLETELY, RadiateWEIGHTED}) {
    std::vector<double> behind = expected;
    behind[2 * kColumns + 3] = 0;
    ExpectCells(Run({Viewers(1), wall}, mode, 2), behind, "behind a wall, in reach");
  }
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

TEST_F(RadiateOperation, ViewerWithoutGroundLooksAtNothing) {
  // The left viewer stands on a null cell: nothing it would see is looked at, and the right
  // viewer's view is as if it were alone.
  std::vector<double> over = Wall();
  over[2 * kColumns + 1] = N;
  const std::vector<float> alone = Run({Viewers(0, 1), over}, RadiateDEGREES);
  ASSERT_FALSE(IsNullCell(alone[2 * kColumns + 8]));
  ExpectCells(Run({Viewers(1, 1), over}, RadiateDEGREES), std::vector<double>(alone.begin(), alone.end()), "right alone");
  ExpectCells(Run({Viewers(1), over}, RadiateSIMPLY), std::vector<double>(kRows * kColumns, N), "nobody looks");
}

// Rough ground (octaves of hashed value noise), every cell's height in [0, 100).
std::vector<double> RoughGround(int size) {
  auto hash = [](int x, int y, int octave) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(octave) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return ((h ^ (h >> 15)) & 0xFFFF) / 65536.0;
  };
  std::vector<double> cells(static_cast<std::size_t>(size) * size, 0);
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) {
      double height = 0, amplitude = 50;
      for (int octave = 0, period = 32; period >= 1; ++octave, period /= 2, amplitude /= 2) {
        const int x = c / period, y = r / period;
        const double u = double(c % period) / period, v = double(r % period) / period;
        height += amplitude * ((1 - v) * ((1 - u) * hash(x, y, octave) + u * hash(x + 1, y, octave)) +
                               v * ((1 - u) * hash(x, y + 1, octave) + u * hash(x + 1, y + 1, octave)));
      }
      cells[static_cast<std::size_t>(r) * size + c] = height;
    }
  return cells;
}

// R3 worked target by target: the sight line from the eye to the target's centre, checked
// where it crosses each line of cell centres across its major axis, the surface linear between
// the two centres there. 1 seen, 0 unseen, N beyond reach.
std::vector<double> ExactSight(const std::vector<double>& ground, int size, int viewerRow, int viewerColumn,
                               int reach, double at) {
  const double eye = ground[static_cast<std::size_t>(viewerRow) * size + viewerColumn] + at;
  auto height = [&](int r, int c) { return ground[static_cast<std::size_t>(r) * size + c]; };
  std::vector<double> seen(ground.size(), N);
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) {
      const int dr = r - viewerRow, dc = c - viewerColumn;
      if (dr * dr + dc * dc > reach * reach) continue;
      const int steps = std::max(std::abs(dr), std::abs(dc));
      double horizon = -std::numeric_limits<double>::infinity();
      for (int k = 1; k < steps; ++k) {
        double point;
        if (std::abs(dc) >= std::abs(dr)) {
          const int column = viewerColumn + (dc > 0 ? k : -k);
          const double y = viewerRow + double(dr) * k / steps, y0 = std::floor(y);
          point = y == y0 ? height(int(y0), column)
                          : height(int(y0), column) + (y - y0) * (height(int(y0) + 1, column) - height(int(y0), column));
        } else {
          const int row = viewerRow + (dr > 0 ? k : -k);
          const double x = viewerColumn + double(dc) * k / steps, x0 = std::floor(x);
          point = x == x0 ? height(row, int(x0))
                          : height(row, int(x0)) + (x - x0) * (height(row, int(x0) + 1) - height(row, int(x0)));
        }
        horizon = std::max(horizon, (point - eye) / k);
      }
      seen[static_cast<std::size_t>(r) * size + c] = steps == 0 || (height(r, c) - eye) / steps >= horizon ? 1 : 0;
    }
  return seen;
}

TEST_F(RadiateOperation, SightLinesAgreeWithExactLineOfSight) {
  // From the middle of a rough 161-cell square and from near a corner, eyes low and high: the
  // cells seen agree with R3 in all but a few in a thousand, and their count within 1 %.
  constexpr int kSize = 161;
  const std::vector<double> ground = RoughGround(kSize);
  struct Case {
    int row, column, reach;
    double at;
  };
  for (const Case& c : {Case{80, 80, 80, 2}, Case{80, 80, 80, 30}, Case{12, 150, 120, 5}}) {
    SCOPED_TRACE(::testing::Message() << "viewer (" << c.row << ", " << c.column << ") at " << c.at);
    std::vector<double> viewers(ground.size(), 0);
    viewers[static_cast<std::size_t>(c.row) * kSize + c.column] = 1;
    const std::vector<float> seen = Run({viewers, ground}, RadiateSIMPLY, c.reach, c.at, kSize, kSize);
    const std::vector<double> exact = ExactSight(ground, kSize, c.row, c.column, c.reach, c.at);
    int differ = 0, inReach = 0, seenHere = 0, seenExactly = 0;
    for (std::size_t i = 0; i < exact.size(); ++i) {
      ASSERT_EQ(IsNullCell(seen[i]), exact[i] == N) << "cell " << i;
      if (exact[i] == N) continue;
      ++inReach;
      differ += seen[i] != exact[i];
      seenHere += seen[i] == 1;
      seenExactly += exact[i] == 1;
    }
    EXPECT_LE(differ, inReach / 200);
    EXPECT_NEAR(seenHere, seenExactly, seenExactly / 100.0);
    EXPECT_GT(seenExactly, inReach / 20);  // the case is not trivial
    EXPECT_LT(seenExactly, inReach * 9 / 10);
  }
}

// The same bits in every cell, with the first cells that differ.
void ExpectSameCells(const std::vector<float>& actual, const std::vector<float>& expected, const std::string& what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  int differ = 0;
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (std::memcmp(&actual[i], &expected[i], sizeof(float)) != 0 && ++differ <= 3)
      ADD_FAILURE() << what << ", cell " << i << ": " << actual[i] << " against " << expected[i];
  EXPECT_EQ(differ, 0) << what;
}

TEST_F(RadiateOperation, MapEdgesClipTheWindowAsGroundNobodyHas) {
  // Viewers in the corners, on the edges and inside a rough square, reaching past its edges:
  // the window clipped at the map's edges gives what the whole window gives inside a larger
  // map whose other cells have no ground, in every mode, and nulls around.
  constexpr int kSize = 61, kTop = 7, kLeft = 11, kRowsOut = kSize + kTop + 5, kColumnsOut = kSize + kLeft + 13;
  const std::vector<double> ground = RoughGround(kSize);
  std::vector<double> viewers(ground.size(), 0);
  for (const auto& [r, c, value] : {std::tuple{0, 0, 1.5}, {3, 60, 2.0}, {60, 30, 0.25}, {30, 30, 4.0}, {60, 60, 3.0}})
    viewers[static_cast<std::size_t>(r) * kSize + c] = value;
  auto embed = [&](const std::vector<double>& cells, double outside) {
    std::vector<double> out(static_cast<std::size_t>(kRowsOut) * kColumnsOut, outside);
    for (int r = 0; r < kSize; ++r)
      for (int c = 0; c < kSize; ++c)
        out[static_cast<std::size_t>(r + kTop) * kColumnsOut + c + kLeft] = cells[static_cast<std::size_t>(r) * kSize + c];
    return out;
  };
  const Maps inner{viewers, ground}, outer{embed(viewers, 0), embed(ground, N)};
  for (const std::int32_t to : {25, 70})
    for (const std::int32_t mode : {RadiateSIMPLY, RadiateCOMPLETELY, RadiateWEIGHTED, RadiateDEGREES}) {
      const std::string what = "To_ " + std::to_string(to) + ", mode " + std::to_string(mode);
      const std::vector<float> clipped = Run(inner, mode, to, 3, kSize, kSize);
      const std::vector<float> whole = Run(outer, mode, to, 3, kRowsOut, kColumnsOut);
      std::vector<float> expected(whole.size(), Varray::kNullCell32);
      for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
          expected[static_cast<std::size_t>(r + kTop) * kColumnsOut + c + kLeft] = clipped[static_cast<std::size_t>(r) * kSize + c];
      ExpectSameCells(whole, expected, what);
    }
}

TEST_F(RadiateOperation, ViewersFarApartAddUp) {
  // Viewers whose reaches overlap and one far from them, in one window: each cell counts the
  // viewers that see it (in one viewer's run alone) and takes the highest of their angles,
  // and is null where none of them looked.
  constexpr int kRowsHere = 90, kColumnsHere = 200, kReach = 40;
  std::vector<double> ground = RoughGround(kColumnsHere);
  ground.resize(static_cast<std::size_t>(kRowsHere) * kColumnsHere);
  const std::vector<std::pair<int, int>> places = {{10, 12}, {30, 45}, {70, 185}};
  std::vector<double> all(ground.size(), 0);
  for (const auto& [r, c] : places) all[static_cast<std::size_t>(r) * kColumnsHere + c] = 1;
  std::vector<float> counted(ground.size(), Varray::kNullCell32), highest(ground.size(), Varray::kNullCell32);
  for (const auto& [r, c] : places) {
    std::vector<double> one(ground.size(), 0);
    one[static_cast<std::size_t>(r) * kColumnsHere + c] = 1;
    const std::vector<float> seen = Run({one, ground}, RadiateSIMPLY, kReach, 2, kRowsHere, kColumnsHere);
    const std::vector<float> angles = Run({one, ground}, RadiateDEGREES, kReach, 2, kRowsHere, kColumnsHere);
    for (std::size_t i = 0; i < ground.size(); ++i) {
      if (!IsNullCell(seen[i])) counted[i] = (IsNullCell(counted[i]) ? 0 : counted[i]) + seen[i];
      if (!IsNullCell(angles[i]) && (IsNullCell(highest[i]) || angles[i] > highest[i])) highest[i] = angles[i];
    }
  }
  ExpectSameCells(Run({all, ground}, RadiateCOMPLETELY, kReach, 2, kRowsHere, kColumnsHere), counted, "counted");
  ExpectSameCells(Run({all, ground}, RadiateDEGREES, kReach, 2, kRowsHere, kColumnsHere), highest, "angles");
}

TEST_F(RadiateOperation, WeightsAddUpInFileOrder) {
  // A float sum depends on its order: 1e8 - 1e8 + 1 is 1, 1 + 1e8 - 1e8 is 0. Cells 10 to 13
  // are in reach of the first three viewers, the last reaches none of theirs; viewers whose
  // reaches are apart may look at once, the others must add up in file order.
  constexpr int kLength = 41, kReach = 5;
  const std::vector<std::pair<int, double>> viewers = {{8, 1e8}, {12, -1e8}, {15, 1}, {35, 2}};
  std::vector<double> cells(kLength, 0);
  for (const auto& [column, value] : viewers) cells[column] = value;
  std::vector<float> expected(kLength, Varray::kNullCell32);
  for (int c = 0; c < kLength; ++c)
    for (const auto& [column, value] : viewers)
      if (std::abs(c - column) <= kReach)
        expected[c] = static_cast<float>((IsNullCell(expected[c]) ? 0.0 : expected[c]) + static_cast<float>(value));
  ASSERT_EQ(expected[11], 1.0f);
  ExpectSameCells(Run({cells}, RadiateWEIGHTED, kReach, 1, 1, kLength), expected, "weighted");
}

TEST(RadiateModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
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
