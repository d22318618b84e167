// The Clump control: hand-numbered clumps of small maps in both connections, its refusals and
// failures, and a run through qv-invoke.

#include "controls/clump/ClumpXCtrl.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "controls/common/MapClumps.h"
#include "controls/common/OperationMaps.h"
#include "tests/support/InProcessControl.h"
#include "tests/support/WriteFailure.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
namespace ids = controls::clump;

// An L of 5s whose foot touches a lone 5 at a corner only; the 0s around it meet at a corner
// too; a null in the corner.
const std::vector<double> kLShape = {5, 5, 0, 0,  //
                                     5, 0, 0, 7,  //
                                     5, 5, 0, 7,  //
                                     0, 0, 5, N};

// SetUp, Prepare, Map, Run, Result, Records and Put come from InProcessControl; tests that loop
// over cases call SetUp() again to start each case on a new control.
class ClumpControl : public test::InProcessControl<CClumpXCtrl> {};

// Numbers go to clumps in the reading order of their first cells. Diagonally, the lone 5 at the
// bottom joins the L, and all the 0s form clump 2. Orthogonally from 10, the 0s split into 11 (top
// right) and 13 (bottom left), the 7s are 12 and the lone 5 is 14.
TEST_F(ClumpControl, NumbersClumpsInReadingOrder) {
  const struct {
    const char* what;
    int rows, columns;
    std::vector<double> cells;
    std::int32_t mode;
    float at;
    std::vector<double> want;
  } cases[] = {
      {"L shape, diagonally", 4, 4, kLShape, ClumpDIAGONALLY, 1,
       {1, 1, 2, 2,  //
        1, 2, 2, 3,  //
        1, 1, 2, 3,  //
        2, 2, 1, N}},
      {"L shape, orthogonally", 4, 4, kLShape, ClumpORTHOGONALLY, 10,
       {10, 10, 11, 11,  //
        10, 11, 11, 12,  //
        10, 10, 11, 12,  //
        13, 13, 14, N}},
      // The right arm of the U starts a clump of its own that the bottom row joins to the left
      // arm: the 9s after it still get the next number.
      {"U joined late", 3, 4, {1, 0, 1, 9, 1, 0, 1, 9, 1, 1, 1, 9}, ClumpORTHOGONALLY, 1,
       {1, 2, 1, 3, 1, 2, 1, 3, 1, 1, 1, 3}},
      {"nearly equal cells are one value", 1, 4, {1, 1.000001, 2, 2.000001}, ClumpDIAGONALLY, 0, {0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Prepare(c.rows, c.columns);
    control_.Put(ids::OldMap, Variant(Map("old.v", c.rows, c.columns, c.cells)));
    control_.Put(ids::At, Variant(c.at));
    control_.Put(ids::Mode, Variant(c.mode));
    ASSERT_EQ(Run(), 0) << ::testing::PrintToString(Records());
    ExpectCells(Result(c.rows, c.columns), c.want, c.what);
    // The put Mode reads back unchanged after the run.
    EXPECT_EQ(control_.Get(ids::Mode).ToInt32(), c.mode);
  }
}

TEST_F(ClumpControl, DefaultsAndRefusals) {
  // At starts at 1 and Mode at ClumpDIAGONALLY. Mode refuses 2 and -1 and keeps its value, and Run
  // without Prepare fails on the map dimensions.
  EXPECT_EQ(control_.Get(ids::At).ToFloat(), 1.0f);
  EXPECT_EQ(control_.Get(ids::Mode).ToInt32(), ClumpDIAGONALLY);
  EXPECT_EQ(Put(ids::Mode, Variant(std::int32_t{2})), kInvalidPropertyValue);
  EXPECT_EQ(Put(ids::Mode, Variant(std::int32_t{-1})), kInvalidPropertyValue);
  EXPECT_EQ(control_.Get(ids::Mode).ToInt32(), ClumpDIAGONALLY);
  EXPECT_EQ(Run(), controls::scode_IllegalMapDimension);
}

// Cells are floats: clump numbers from 2^24 on would merge, so such an At is refused, and so
// is one whose later clumps would reach 2^24.
TEST_F(ClumpControl, NumbersAFloatCannotTellApartAreRefused) {
  const struct {
    float at;
    bool refused;
  } cases[] = {{16777216.0f, true}, {-16777216.0f, true}, {16777215.0f, true}, {16777214.0f, false},
               {-16777215.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    SetUp();
    Prepare(1, 3);
    control_.Put(ids::OldMap, Variant(Map("old.v", 1, 3, {4, 4, 8})));  // two clumps
    control_.Put(ids::At, Variant(c.at));
    if (!c.refused) {
      ASSERT_EQ(Run(), 0) << ::testing::PrintToString(Records());
      // The expected At + 1 is computed in double, so it stays exact even where a float sum would
      // not.
      ExpectCells(Result(1, 3), {c.at, c.at, c.at + 1.0}, "below 2^24");
      continue;
    }
    EXPECT_NE(Run(), 0);
    const std::vector<std::string> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].find("At must lie between -16777216 and 16777216"), std::string::npos) << records[0];
  }
}

TEST_F(ClumpControl, FailuresLeaveRecordsAndNoResult) {
  ExpectBadInputsRefused(4, 4, [this](const std::string& map) { control_.Put(ids::OldMap, Variant(map)); });
  // A fresh control with dimensions set but no OldMap must fail at run time with the record below.
  SetUp();
  Prepare(4, 4);
  ExpectExecutionFailure(
      "Fatal Error: Clump::ExecuteClump (OldMap File and ForMap File must be set before calling ExecuteClump)");
}

TEST_F(ClumpControl, ResultMayReplaceItsInput) {
  Prepare(1, 3);
  // The map is written under the ForMap name, so the run reads and replaces the same file.
  const std::string map = Map("out.v", 1, 3, {4, 4, 8});
  control_.Put(ids::OldMap, Variant(map));
  ASSERT_EQ(Run(), 0);
  ExpectCells(Result(1, 3), {1, 1, 2}, "in place");
}

// The clumps found by flood fill from each cell not yet reached, in reading order: the
// numbering MapClumps promises, by the plainest means.
std::vector<int> FloodFillNumbers(int rows, int columns, const std::vector<double>& cells, bool diagonal) {
  // -1 marks cells not yet reached; null cells are never reached and stay -1, so MapClumps must
  // also give -1 for nulls for the vectors to match.
  std::vector<int> numbers(cells.size(), -1);
  int next = 0;
  for (std::size_t start = 0; start < cells.size(); ++start) {
    if (IsNullCell(cells[start]) || numbers[start] >= 0) continue;
    numbers[start] = next;
    std::deque<std::size_t> queue{start};
    while (!queue.empty()) {
      const std::size_t i = queue.front();
      queue.pop_front();
      const int row = int(i) / columns, column = int(i) % columns;
      for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
          // Orthogonal connection skips the four diagonal neighbours; the centre itself is always
          // skipped.
          if ((dr == 0 && dc == 0) || (!diagonal && dr != 0 && dc != 0)) continue;
          const int r = row + dr, c = column + dc;
          if (r < 0 || c < 0 || r >= rows || c >= columns) continue;
          const std::size_t j = std::size_t(r) * columns + c;
          // A neighbour is compared with the cell it is reached from, not with the clump's first
          // cell, so near-equality can chain along a clump.
          if (numbers[j] >= 0 || IsNullCell(cells[j]) || !NearlyEqual(cells[i], cells[j])) continue;
          numbers[j] = next;
          queue.push_back(j);
        }
    }
    ++next;
  }
  return numbers;
}

TEST(MapClumps, MatchFloodFillOnRandomMaps) {
  test::TempFolder folder;
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    // Sizes range from 1 × 1 to 60 × 70, so single rows and single columns are covered.
    const int rows = 1 + int(random() % 60), columns = 1 + int(random() % 70);
    // Few values, so that clumps wind, meet late and pinch at corners; some nearly equal.
    const double values[] = {0, 1, 1.000001, 2, N};
    std::vector<double> cells(std::size_t(rows) * columns);
    // Even rounds draw from 0, 1 and 1.000001 only; odd rounds add 2 and nulls.
    for (double& cell : cells) cell = values[random() % (round % 2 ? 5 : 3)];
    WriteMap(folder / "map.v", rows, columns, cells);
    for (const bool diagonal : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", " << rows << " x " << columns
                                        << (diagonal ? ", diagonally" : ", orthogonally"));
      ClearModuleErrors();
      const auto map = OpenInputMap(rows, columns, (folder / "map.v").string());
      ASSERT_TRUE(map);
      MapClumps clumps(rows, columns, diagonal ? ClumpConnection::Diagonal : ClumpConnection::Orthogonal);
      clumps.Find(*map, true);
      std::vector<int> numbers;
      clumps.ForEachRow([&](std::int32_t, const std::int32_t* row) { numbers.insert(numbers.end(), row, row + columns); });
      const std::vector<int> want = FloodFillNumbers(rows, columns, cells, diagonal);
      ASSERT_EQ(numbers, want);
      // The count of cells in each clump number, indexed from 0, as the flood fill found them;
      // nulls (-1) are not counted.
      std::vector<std::int64_t> sizes(std::size_t(clumps.Count()), 0);
      for (const int n : want)
        if (n >= 0) ++sizes[std::size_t(n)];
      EXPECT_EQ(clumps.Sizes(), sizes);
    }
  }
}

TEST(ClumpWriteFailure, TheEarlierResultSurvives) {
  test::TempFolder inputs;
  std::vector<double> cells(60 * 60);
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<double>(i % 7 % 3);
  WriteMap(inputs / "old.v", 60, 60, cells);
  // The lambda sets up a 60 × 60 run of its own and returns the code of the Clump call to the
  // helper, which decides how the write fails.
  test::ExpectResultsSurviveWriteFailure({"out.v"}, [&](const fs::path& folder) {
    DispatchDriver control(ComPtr<IDispatch>::Share(new CClumpXCtrl));
    control.Put(ids::Rows, Variant(std::int16_t{60}));
    control.Put(ids::Columns, Variant(std::int16_t{60}));
    control.Put(ids::OldMap, Variant((inputs / "old.v").string()));
    control.Put(ids::ForMap, Variant((folder / "out.v").string()));
    return control.Call(ids::Clump).ToInt32();
  });
}

TEST(ClumpModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "old.v", 4, 4, kLShape);
  // Arguments are applied in order: the property sets, then the Clump call, then the Mode query.
  // The expected output prints Clump's result code in hex and the value of Mode.
  const auto run = module.Invoke("KLYN.KLYNClumpXCtrl.1",
                                 {"Rows=4", "Columns=4", "OldMap=" + (folder / "old.v").string(),
                                  "ForMap=" + (folder / "out.v").string(), "Mode=1", "At=10", "Clump", "Mode?"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Clump -> 0x00000000\nMode = 1\n");
  // Mode=1 and At=10 give the same numbering as the orthogonal L-shape case above.
  ExpectCells(ReadMap(folder / "out.v", 4, 4), {10, 10, 11, 11, 10, 11, 11, 12, 10, 10, 11, 12, 13, 13, 14, N},
              "orthogonally from 10");
}

}  // namespace
}  // namespace quorvan
