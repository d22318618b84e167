// The Interpolate operation: a hole filled by hand from its nearest data cells, each keyword's
// effect, reach, the report, and the KLYNINTERPOLATEX module run through qv-invoke.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <tuple>

#include "controls/common/ModuleErrors.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/interpolate/Interpolate.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

// 5 x 5 cells numbered 1 to 25 with a hole in the middle: (2, 2) null.
std::vector<double> Holed() {
  std::vector<double> cells;
  for (int i = 1; i <= 25; ++i) cells.push_back(i);
  cells[12] = N;
  return cells;
}

struct Settings {
  std::int32_t within = 1;
  std::int32_t using_ = 4;
  bool continuously = true;
  bool maximum = true;
  bool substituting = false;
  double ignoring = 0;
  std::optional<std::vector<double>> around;
  std::string report;
};

class InterpolateOperation : public ::testing::Test {
 protected:
  void SetUp() override { ClearModuleErrors(); }
  void TearDown() override { ClearModuleErrors(); }

  std::vector<float> Run(const std::vector<double>& data, const Settings& s, int rows = 5, int columns = 5) {
    WriteMap(folder_ / "data.v", rows, columns, data);
    std::string around;
    if (s.around) {
      WriteMap(folder_ / "around.v", rows, columns, *s.around);
      around = (folder_ / "around.v").string();
    }
    Interpolate op(rows, columns);
    EXPECT_TRUE(op.SetDataMap((folder_ / "data.v").string()) && op.SetAroundMap(around) &&
                op.SetForMap((folder_ / "filled.v").string()) && op.SetReportFile(s.report) &&
                op.SetWithin(s.within) && op.SetUsing(s.using_) && op.SetContinuously(s.continuously) &&
                op.SetMaximum(s.maximum) && op.SetSubstituting(s.substituting) && op.SetIgnoring(s.ignoring));
    EXPECT_TRUE(op.ExecuteInterpolate());
    EXPECT_FALSE(HasErrors());
    return ReadMap(folder_ / "filled.v", rows, columns);
  }
  // The result with the cell at `index` changed.
  static std::vector<double> With(std::vector<double> cells, int index, double value) {
    cells[index] = value;
    return cells;
  }

  test::TempFolder folder_;
};

TEST_F(InterpolateOperation, FillsAHoleFromItsNearestCells) {
  // The four beside the hole (8, 12, 14, 18) are 1 away; the corners (7, 9, 17, 19) sqrt 2.
  ExpectCells(Run(Holed(), {}), With(Holed(), 12, (8 + 12 + 14 + 18) / 4.0), "four nearest");
  Settings five;
  five.within = 2;
  five.using_ = 5;  // the four, then the first corner (7), weighing 1/2
  ExpectCells(Run(Holed(), five), With(Holed(), 12, (8 + 12 + 14 + 18 + 7 / 2.0) / 4.5), "five nearest");
  Settings nearest;
  nearest.continuously = false;  // the first of the nearest, the one above
  ExpectCells(Run(Holed(), nearest), With(Holed(), 12, 8), "discretely");
}

TEST_F(InterpolateOperation, MaximumTakesWhatIsThereMinimumNeedsAll) {
  Settings s;
  s.using_ = 6;  // only four cells lie within 1
  ExpectCells(Run(Holed(), s), With(Holed(), 12, 13), "at most 6");
  s.maximum = false;
  ExpectCells(Run(Holed(), s), Holed(), "at least 6: left");
}

TEST_F(InterpolateOperation, ReachAroundAndIgnoring) {
  // Zeros are no data with Ignoring 0 and are filled like nulls; a hole wider than Within
  // keeps its middle.
  const std::vector<double> row{5, 0, N, N, N, 0, 9};
  Settings s;
  s.using_ = 1;
  s.continuously = false;
  ExpectCells(Run(row, s, 1, 7), {5, 5, N, N, N, 9, 9}, "within 1");
  s.within = 3;
  ExpectCells(Run(row, s, 1, 7), {5, 5, 5, 5, 9, 9, 9}, "within 3: the left wins the tie");
  s.around = std::vector<double>{1, 1, 0, N, 0, 1, 1};
  ExpectCells(Run(row, s, 1, 7), {5, 5, N, N, N, 9, 9}, "around");
  s.around.reset();
  s.ignoring = 9;  // 9 is no data now, and 0 is
  ExpectCells(Run(row, s, 1, 7), {5, 0, 0, 0, 0, 0, 0}, "ignoring 9");
}

TEST_F(InterpolateOperation, SubstitutingReplacesData) {
  Settings s;
  s.using_ = 2;
  s.substituting = true;
  // Each cell from its two nearest others: the ends have one neighbour within 1.
  ExpectCells(Run({1, 2, 4, 8}, s, 1, 4), {2, 2.5, 5, 4}, "substituted");
}

TEST_F(InterpolateOperation, WritesAReport) {
  Settings s;
  s.report = (folder_ / "report.txt").string();
  Run(Holed(), s);
  std::ifstream in(folder_ / "report.txt");
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(text,
            "Interpolate report\nRows: 5\nColumns: 5\nData cells: 24\nCells to fill: 1\nCells filled: 1\n"
            "Cells left as they were: 0\nWithin: 1 cells\nUsing: 4 data cells at most\n"
            "Estimate: inverse distance squared\nData values: kept\nIgnoring: 0\n");
}

// Each estimate against the definition: the Using nearest data cells within Within, ties in
// reading order. Sparse data make the search leave the offset scan for the tree; dense data
// with a wide hole keep it scanning.
TEST_F(InterpolateOperation, AgreesWithBruteForce) {
  const int rows = 60, columns = 70;
  std::mt19937 random(7);
  for (const int every : {3, 1500}) {
    std::vector<double> data(rows * columns, N);
    for (double& cell : data)
      if (random() % every == 0) cell = 1 + static_cast<double>(random() % 1000) / 10;  // never the Ignoring 0
    for (int r = 20; r < 40; ++r)
      for (int c = 25; c < 45; ++c) data[r * columns + c] = N;
    for (const bool continuously : {true, false}) {
      Settings s;
      s.within = 60;
      s.using_ = 3;
      s.continuously = continuously;
      const std::vector<float> got = Run(data, s, rows, columns);
      std::vector<int> known;  // the cells holding data
      for (int i = 0; i < rows * columns; ++i)
        if (!IsNullCell(data[i])) known.push_back(i);
      std::vector<std::tuple<int, int, int>> near;  // squared distance, dy, dx
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
          if (!IsNullCell(data[r * columns + c])) continue;
          near.clear();
          for (const int i : known) {
            const int dy = i / columns - r, dx = i % columns - c;
            if (dy * dy + dx * dx <= 3600) near.emplace_back(dy * dy + dx * dx, dy, dx);
          }
          const std::size_t keep = std::min<std::size_t>(near.size(), continuously ? 3 : 1);
          std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(keep), near.end());
          near.resize(keep);
          double expected = NullCellValue;
          if (!near.empty()) {
            double weights = 0, weighted = 0;
            for (const auto& [d2, dy, dx] : near) {
              weights += 1.0 / d2;
              weighted += data[(r + dy) * columns + c + dx] / d2;
            }
            expected = continuously ? weighted / weights
                                    : data[(r + std::get<1>(near[0])) * columns + c + std::get<2>(near[0])];
          }
          const float cell = got[r * columns + c];
          if (IsNullCell(expected))
            EXPECT_TRUE(IsNullCell(cell)) << r << ", " << c;
          else
            EXPECT_NEAR(cell, expected, 1e-3) << r << ", " << c << " every " << every;
        }
    }
  }
}

TEST(InterpolateModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "data.v", 5, 5, Holed());
  const auto run = module.Invoke("KLYN.KLYNInterpolateXCtrl.1",
                                 {"Rows=5", "Columns=5", "DataMap=" + (folder / "data.v").string(),
                                  "ForMap=" + (folder / "filled.v").string(), "Within=1", "Using=4",
                                  "Continuously=True", "Interpolate"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Interpolate -> 0x00000000\n");
  std::vector<double> expected = Holed();
  expected[12] = 13;
  ExpectCells(ReadMap(folder / "filled.v", 5, 5), expected, "filled");
}

}  // namespace
}  // namespace quorvan
