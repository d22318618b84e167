// Spread runs on small maps with distances worked out by hand, through the control's dispatch
// interface: one case per way of starting, costing, restricting and ending a spread.

#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "controls/spread/SpreadXCtrl.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/controls/spread/SpreadMaps.h"
#include "tests/support/TempFolder.h"

using namespace quorvan;
using namespace quorvan::automation;
using namespace quorvan::spread_test;

namespace {

struct Point {
  int row, column;
  double value;
};

struct Fixture {
  const char* name;
  int rows, columns;
  std::vector<double> starter = {};  // empty: the start points
  std::vector<Point> starts = {};
  std::vector<Point> stops = {};
  std::vector<double> friction = {}, surface = {}, control = {};
  std::int32_t hill = SpreadUPHILL, how = SpreadONLY, mode = SpreadSIMPLY;
  std::int16_t to = 5;
  bool extend = false;
  std::vector<double> expected = {};
  SCODE result = 0;
  std::string newestRecord = {};  // "context|message|fatal", or empty when there is none
};

// Test names carry the case's name; no dump of its bytes.
void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

// Octile distance from (row0, column0) in an open map, the limit where it is not below it.
std::vector<double> OpenMapDistances(int rows, int columns, int row0, int column0, double limit) {
  std::vector<double> cells;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const int dr = std::abs(row - row0), dc = std::abs(column - column0);
      const double d = std::abs(dr - dc) + std::min(dr, dc) * R;
      cells.push_back(d < limit ? d : limit);
    }
  return cells;
}

const Fixture kFixtures[] = {
    {.name = "OneStartPointInAnOpenMap",
     .rows = 9, .columns = 9, .starts = {{4, 4, 1}},
     .friction = std::vector<double>(81, 1.0),
     .expected = OpenMapDistances(9, 9, 4, 4, 5)},
    {.name = "FrictionTwoDoublesTheCostOfEnteringACell",
     .rows = 1, .columns = 4, .starts = {{0, 0, 1}}, .friction = {1, 2, 1, 1}, .to = 10,
     .expected = {0, 2, 3, 4}},
    {.name = "ZeroFrictionBlocks",
     .rows = 1, .columns = 3, .starts = {{0, 0, 1}}, .friction = {1, 0, 1}, .to = 10,
     .expected = {0, 10, 10}},
    {.name = "NullFrictionBlocks",
     .rows = 1, .columns = 3, .starts = {{0, 0, 1}}, .friction = {1, N, 1}, .to = 10,
     .expected = {0, 10, 10}},
    {.name = "SpreadGoesAroundABarrier",
     .rows = 3, .columns = 3, .starts = {{0, 0, 1}},
     .friction = {1, 0, 1,
                  1, 0, 1,
                  1, 1, 1},
     .to = 10,
     .expected = {0, 10, 2 + 2 * R,
                  1, 10, 1 + 2 * R,
                  2, 1 + R, 2 + R}},
    {.name = "LowFrictionStopsAtTheRingLimit",
     .rows = 1, .columns = 8, .starts = {{0, 0, 1}}, .friction = std::vector<double>(8, 0.5), .to = 3,
     .expected = {0, 0.5, 1, 1.5, 3, 3, 3, 3}},
    {.name = "SeveralStartersFromAMap",
     .rows = 3, .columns = 5,
     .starter = {1, 0, 0, 0, 0,
                 0, 0, 0, 0, N,
                 0, 0, 0, 0, 2},
     .expected = {0, 1, 2, 1 + R, 2 * R,
                  1, R, 1 + R, R, N,
                  2, 1 + R, 2, 1, 0}},
    {.name = "ExplicitModeAddsTheStartValue",
     .rows = 1, .columns = 5, .starts = {{0, 0, 3}, {0, 4, 0.5}}, .mode = SpreadEXPLICITLY, .to = 10,
     .expected = {3, 3.5, 2.5, 1.5, 0.5}},
    {.name = "WeightedModeMultipliesByTheStartValue",
     .rows = 1, .columns = 5, .starts = {{0, 0, 2}, {0, 4, 0.5}}, .mode = SpreadWEIGHTED, .to = 10,
     .expected = {0, 1.5, 1, 0.5, 0}},
    {.name = "DownhillOnlyLeavesRisingGroundAtTheLimit",
     .rows = 1, .columns = 5, .starts = {{0, 2, 1}}, .surface = {5, 4, 3, 2, N}, .hill = SpreadDOWNHILL,
     .expected = {5, 5, 0, 1, N}},
    {.name = "UphillOnlyClimbs",
     .rows = 1, .columns = 5, .starts = {{0, 2, 1}}, .surface = {5, 4, 3, 2, N}, .hill = SpreadUPHILL,
     .expected = {2, 1, 0, 5, N}},
    {.name = "DownhillOnlyStopsOnLevelGround",
     .rows = 1, .columns = 5, .starts = {{0, 1, 1}}, .surface = {3, 3, 3, 2, 2}, .hill = SpreadDOWNHILL,
     .expected = {5, 0, 5, 5, 5}},
    {.name = "DownhillAcrossCrossesLevelGround",
     .rows = 1, .columns = 5, .starts = {{0, 1, 1}}, .surface = {3, 3, 3, 2, 2}, .hill = SpreadDOWNHILL,
     .how = SpreadACROSS,
     .expected = {1, 0, 1, 2, 3}},
    {.name = "ControlMapAllowsOnlyItsDirections",
     .rows = 3, .columns = 3, .starts = {{1, 1, 1}},
     .control = {0, 0, 0,
                 0, 82.7, 0,  // 2 + 16 + 64: up, right, down
                 0, 0, 0},
     .expected = {5, 1, 5,
                  5, 0, 1,
                  5, 1, 5}},
    {.name = "StopPointEndsTheSpread",
     .rows = 5, .columns = 5, .starts = {{2, 2, 1}}, .stops = {{2, 3, 0}}, .to = 20,
     .expected = {20, 20, 20, 20, 20,
                  20, R, 1, R, 20,
                  20, 1, 0, 1, 20,
                  20, R, 1, R, 20,
                  20, 20, 20, 20, 20}},
    {.name = "UnreachedStopPointIsNull",
     .rows = 1, .columns = 10, .starts = {{0, 0, 1}}, .stops = {{0, 3, 0}, {0, 8, 0}}, .to = 20,
     .expected = {0, 1, 2, 3, 20, 20, 20, 20, N, 20}},
    {.name = "ExtendGivesAnUnreachedStopPointTheLimit",
     .rows = 1, .columns = 10, .starts = {{0, 0, 1}}, .stops = {{0, 3, 0}, {0, 8, 0}}, .to = 20, .extend = true,
     .expected = {0, 1, 2, 3, 20, 20, 20, 20, 20, 20}},
    {.name = "NullStarterCellStaysNullAndBlocks",
     .rows = 1, .columns = 3, .starter = {1, N, 0},
     .expected = {0, N, 5}},
    {.name = "ExtendGivesNullCellsTheLimit",
     .rows = 1, .columns = 3, .starter = {1, N, 0}, .extend = true,
     .expected = {0, 5, 5}},
    {.name = "StartersEverywhereGiveZeroEverywhere",
     .rows = 2, .columns = 2, .starter = {1, 1, 1, 1},
     .expected = {0, 0, 0, 0}},
    {.name = "StarterMapWithoutStartersReports22",
     .rows = 2, .columns = 2, .starter = {0, 0, N, 0},
     .expected = {5, 5, N, 5}, .result = 1,
     .newestRecord = "Spread::FindBorder|Starter map contained no non-null values ... nowhere to start spread|1"},
    {.name = "NoStartPointInsideTheMapStartsNothing",
     .rows = 1, .columns = 3, .starts = {{0, 7, 1}, {-1, 0, 1}}, .stops = {{0, 1, 0}},
     .expected = {5, N, 5}, .result = 1,
     .newestRecord = "Spread::InitializeFromList|Start list contained no points inside the map ... nowhere to start "
                     "spread|1"},
    {.name = "StartPointOutsideTheMapIsLeftOut",
     .rows = 1, .columns = 3, .starts = {{0, 0, 1}, {0, 7, 1}},
     .expected = {0, 1, 2}, .result = 1,
     .newestRecord = "Spread::SetStartList|Point at row 0, column 7 lies outside the map ... ignored|0"},
};

std::vector<float> RunFixture(const Fixture& f, const test::TempFolder& folder, SCODE* result) {
  DispatchDriver spread(ComPtr<IDispatch>::Share(new CSpreadXCtrl));
  spread.Put("Rows", Variant(static_cast<std::int16_t>(f.rows)));
  spread.Put("Columns", Variant(static_cast<std::int16_t>(f.columns)));
  spread.Put("ForMap", Variant((folder / "out.v").string()));
  auto map = [&](const char* property, const char* file, const std::vector<double>& cells) {
    if (cells.empty()) return;
    WriteMap(folder / file, f.rows, f.columns, cells);
    spread.Put(property, Variant((folder / file).string()));
  };
  map("StarterMap", "start.v", f.starter);
  map("FrictionMap", "friction.v", f.friction);
  map("SurfaceMap", "surface.v", f.surface);
  map("ControlMap", "control.v", f.control);
  auto add = [&](const char* method, const Point& p) {
    EXPECT_EQ(spread.Call(method, {Variant(static_cast<std::int16_t>(p.row)), Variant(static_cast<std::int16_t>(p.column)),
                                   Variant(static_cast<float>(p.value))})
                  .ToInt32(),
              0);
  };
  for (const Point& p : f.starts) add("AddStartPoint", p);
  for (const Point& p : f.stops) add("AddStopPoint", p);
  spread.Put("Hill", Variant(f.hill));
  spread.Put("How", Variant(f.how));
  spread.Put("Mode", Variant(f.mode));
  spread.Put("To", Variant(f.to));
  spread.Put("Extend", Variant(f.extend));
  spread.Put("MapName", Variant("distance"));
  *result = spread.Call("Spread").ToInt32();
  return ReadMap(folder / "out.v", f.rows, f.columns);
}

class SpreadFixtures : public ::testing::TestWithParam<Fixture> {
 protected:
  void SetUp() override { ClearModuleErrors(); }
};

TEST_P(SpreadFixtures, GivesTheWorkedOutDistances) {
  const Fixture& f = GetParam();
  test::TempFolder folder;
  SCODE result = -1;
  const std::vector<float> cells = RunFixture(f, folder, &result);
  EXPECT_EQ(result, f.result);
  ExpectCells(cells, f.expected, f.name);
  const std::vector<std::string> records = DrainRecords();
  EXPECT_EQ(records.empty() ? std::string() : records.front(), f.newestRecord);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpreadFixtures, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<Fixture>& info) { return std::string(info.param.name); });

// Without a ring limit that bites (friction of 1 or more, a limit beyond every distance), the
// rings must settle on the cheapest paths: checked against a plain shortest-path search.
TEST(SpreadConvergence, VaryingFrictionGivesTheCheapestPaths) {
  ClearModuleErrors();
  constexpr int kRows = 31, kColumns = 37;
  std::mt19937 random(7);
  std::uniform_real_distribution<double> frictionOf(1.0, 4.0);
  std::vector<double> friction(kRows * kColumns);
  for (double& f : friction) f = static_cast<float>(frictionOf(random));
  const std::vector<Point> starts = {{3, 4, 1}, {25, 30, 1}};

  // Dijkstra over the same steps: orthogonal 1, diagonal sqrt(2), times the friction entered.
  std::vector<double> expected(friction.size(), 1e300);
  using Entry = std::pair<double, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
  for (const Point& p : starts) {
    expected[p.row * kColumns + p.column] = 0;
    queue.push({0, p.row * kColumns + p.column});
  }
  while (!queue.empty()) {
    const auto [d, cell] = queue.top();
    queue.pop();
    if (d > expected[cell]) continue;
    for (int dr = -1; dr <= 1; ++dr)
      for (int dc = -1; dc <= 1; ++dc) {
        const int row = cell / kColumns + dr, column = cell % kColumns + dc;
        if ((dr == 0 && dc == 0) || row < 0 || column < 0 || row >= kRows || column >= kColumns) continue;
        const int next = row * kColumns + column;
        const double candidate = d + (dr != 0 && dc != 0 ? R : 1.0) * friction[next];
        if (candidate < expected[next]) {
          expected[next] = candidate;
          queue.push({candidate, next});
        }
      }
  }

  Fixture f{.name = "convergence", .rows = kRows, .columns = kColumns, .starts = starts, .friction = friction,
            .to = 32767};
  test::TempFolder folder;
  SCODE result = -1;
  const std::vector<float> cells = RunFixture(f, folder, &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(cells.size(), expected.size());
  for (std::size_t i = 0; i < cells.size(); ++i)
    EXPECT_NEAR(cells[i], expected[i], 1e-4 * expected[i]) << "row " << i / kColumns << " column " << i % kColumns;
}

// An open map has many shortest paths to most cells; the spread must still visit each cell a
// few times only (were every equal path to re-enter the frontier, this would not finish).
TEST(SpreadConvergence, OpenMapOfManyEqualPathsGivesOctileDistances) {
  ClearModuleErrors();
  constexpr int kSize = 401;
  Fixture f{.name = "open", .rows = kSize, .columns = kSize, .starts = {{200, 200, 1}}, .to = 32767};
  test::TempFolder folder;
  SCODE result = -1;
  const std::vector<float> cells = RunFixture(f, folder, &result);
  EXPECT_EQ(result, 0);
  const std::vector<double> expected = OpenMapDistances(kSize, kSize, 200, 200, 32767);
  ASSERT_EQ(cells.size(), expected.size());
  int wrong = 0;
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (std::fabs(cells[i] - expected[i]) > 1e-5 * expected[i]) ++wrong;
  EXPECT_EQ(wrong, 0);
}

}  // namespace
