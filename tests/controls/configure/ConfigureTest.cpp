// The Configure operation on small maps: the measures of each value, the regions and holes
// (checked against a flood fill on random maps), the result map of each mode and the report.

#include "controls/configure/Configure.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "controls/common/ModuleErrors.h"
#include "tests/controls/configure/ConfigureMaps.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

struct Grid {
  int rows;
  int columns;
  std::vector<double> cells;
};

class ConfigureOperation : public ::testing::Test {
 protected:
  void SetUp() override { ClearModuleErrors(); }
  void TearDown() override { ClearModuleErrors(); }

  // Runs the operation over the grid with a result map and a report.
  std::vector<ConfigureRecord> Run(const Grid& grid, std::int32_t mode = ConfigureEDGES, double scale = 1) {
    WriteMap(Input(), grid.rows, grid.columns, grid.cells);
    Configure op(grid.rows, grid.columns, scale);
    EXPECT_TRUE(op.SetReport(ConfigureBOTH, Report().string()));
    EXPECT_TRUE(op.SetForMap(Result().string()));
    EXPECT_TRUE(op.SetConfigureMap(Input().string()));
    EXPECT_TRUE(op.SetMode(mode));
    EXPECT_TRUE(op.ExecuteConfigure());
    EXPECT_FALSE(HasErrors());
    return op.Records();
  }

  fs::path Input() const { return folder_ / "in.v"; }
  fs::path Result() const { return folder_ / "out.v"; }
  fs::path Report() const { return folder_ / "report.txt"; }

  test::TempFolder folder_;
};

// value, edge cells, interior cells, sides, octagonal sides, holes, fragments, Euler, convexity
struct Expected {
  double value;
  std::int64_t edge, interior, sides, octagonal, holes;
  double fragments;
  std::int64_t euler;
  double convexity;
};

const Grid kSquare{3, 3, {5, 5, 5, 5, 5, 5, 5, 5, 5}};
const Grid kLShape{3, 3, {1, 0, 0,
                          1, 0, 0,
                          1, 1, 1}};
const Grid kRing{3, 3, {1, 1, 1,
                        1, 2, 1,
                        1, 1, 1}};
const Grid kNulls{3, 3, {1, 1, 1,
                         1, N, 1,
                         1, 1, N}};

TEST_F(ConfigureOperation, MeasuresEachValue) {
  const struct {
    const char* name;
    Grid grid;
    std::vector<Expected> records;
  } cases[] = {
      {"square", kSquare, {{5, 8, 1, 12, 32, 0, 1, 0, 100}}},
      {"L shape", kLShape, {{0, 4, 0, 8, 20, 0, 1, 0, 100}, {1, 5, 0, 12, 30, 0, 1, 0, 73.740161}}},
      {"ring", kRing, {{1, 8, 0, 16, 40, 1, 1, 1, 66.366145}, {2, 1, 0, 4, 8, 0, 1, 0, 100}}},
      // The enclosed null is a hole; the one on the border is not.
      {"nulls", kNulls, {{1, 7, 0, 16, 36, 1, 1, 1, 58.070377}}},
      {"corner pair", {2, 2, {1, 0, 0, 1}},
       {{0, 2, 0, 8, 14, 0, 1, 0, 66.366145}, {1, 2, 0, 8, 14, 0, 1, 0, 66.366145}}},
      {"diamond", {3, 3, {0, 1, 0, 1, 2, 1, 0, 1, 0}},
       {{0, 4, 0, 16, 32, 0, 4, -3, 33.183072}, {1, 4, 0, 16, 24, 1, 1, 1, 33.183072},
        {2, 1, 0, 4, 8, 0, 1, 0, 100}}},
      {"all null", {2, 2, {N, N, N, N}}, {}},
      {"two squares", {3, 6, {1, 1, 0, 0, 1, 1,
                              1, 1, 0, 0, 1, 1,
                              0, 0, 0, 0, 0, 0}},
       {{0, 10, 0, 18, 46, 0, 1, 0, 65.546810}, {1, 8, 0, 16, 40, 0, 2, -1, 66.366145}}},
  };
  for (const auto& c : cases) {
    const auto records = Run(c.grid);
    ASSERT_EQ(records.size(), c.records.size()) << c.name;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const ConfigureRecord& r = records[i];
      const Expected& e = c.records[i];
      SCOPED_TRACE(std::string(c.name) + ", value " + std::to_string(e.value));
      EXPECT_EQ(r.value, e.value);
      EXPECT_EQ(r.edgeCells, e.edge);
      EXPECT_EQ(r.interiorCells, e.interior);
      EXPECT_EQ(r.sides, e.sides);
      EXPECT_EQ(r.octagonalSides, e.octagonal);
      EXPECT_EQ(r.holes, e.holes);
      EXPECT_EQ(r.fragments, e.fragments);
      EXPECT_EQ(r.euler, e.euler);
      EXPECT_NEAR(r.convexity, e.convexity, 1e-5);
    }
  }
}

TEST_F(ConfigureOperation, ScaleGivesAreaAndPerimeter) {
  const auto records = Run(kLShape, ConfigureEDGES, 2.5);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_DOUBLE_EQ(records[1].area, 5 * 6.25);
  EXPECT_DOUBLE_EQ(records[1].perimeter, 12 * 2.5);
  EXPECT_NEAR(records[1].convexity, 73.740161, 1e-5);  // a shape index, free of the scale
}

TEST_F(ConfigureOperation, NearlyEqualValuesAreOneValue) {
  const auto records = Run({1, 4, {1.0, 1.000001, 2, 1.0}});
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].value, 1.0);
  EXPECT_EQ(records[0].edgeCells, 3);
  EXPECT_EQ(records[0].fragments, 2);  // the cells at the ends do not touch
}

// Regions by flood fill: 8-connected clumps of a value, and holes as the 4-connected parts of
// the rest of the map that do not reach the border, counted per value.
struct Regions {
  std::int64_t fragments = 0;
  std::int64_t holes = 0;
};

Regions FloodFill(const Grid& grid, double value) {
  const int rows = grid.rows, columns = grid.columns;
  auto inside = [&](int r, int c) { return grid.cells[std::size_t(r) * columns + c] == value; };
  auto count = [&](bool wanted, bool eight, bool skipBorder) {
    std::vector<char> seen(grid.cells.size(), 0);
    std::int64_t parts = 0;
    for (int r0 = 0; r0 < rows; ++r0)
      for (int c0 = 0; c0 < columns; ++c0) {
        if (seen[r0 * columns + c0] || inside(r0, c0) != wanted) continue;
        bool border = false;
        std::deque<std::pair<int, int>> queue{{r0, c0}};
        seen[r0 * columns + c0] = 1;
        while (!queue.empty()) {
          const auto [r, c] = queue.front();
          queue.pop_front();
          if (r == 0 || c == 0 || r == rows - 1 || c == columns - 1) border = true;
          for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
              if ((dr == 0 && dc == 0) || (!eight && dr != 0 && dc != 0)) continue;
              const int r2 = r + dr, c2 = c + dc;
              if (r2 < 0 || c2 < 0 || r2 >= rows || c2 >= columns) continue;
              if (seen[r2 * columns + c2] || inside(r2, c2) != wanted) continue;
              seen[r2 * columns + c2] = 1;
              queue.emplace_back(r2, c2);
            }
        }
        if (!(skipBorder && border)) ++parts;
      }
    return parts;
  };
  return {count(true, true, false), count(false, false, true)};
}

TEST_F(ConfigureOperation, RegionsAndHolesMatchAFloodFill) {
  std::mt19937 random(20240611);
  for (int trial = 0; trial < 40; ++trial) {
    Grid grid{5 + trial * 7 % 40, 6 + trial * 11 % 50, {}};
    std::discrete_distribution<int> pick({45, 35, 12, 8});
    for (int i = 0; i < grid.rows * grid.columns; ++i) {
      const int p = pick(random);
      grid.cells.push_back(p == 3 ? N : p);
    }
    const auto records = Run(grid, ConfigureHOLES);
    for (const ConfigureRecord& r : records) {
      const Regions expected = FloodFill(grid, r.value);
      SCOPED_TRACE("trial " + std::to_string(trial) + ", value " + std::to_string(r.value));
      EXPECT_EQ(r.fragments, expected.fragments);
      EXPECT_EQ(r.holes, expected.holes);
      EXPECT_EQ(r.euler, expected.holes - (expected.fragments - 1));
    }
  }
}

TEST_F(ConfigureOperation, RegionsJoinedLaterCountOnce) {
  const struct {
    const char* name;
    Grid grid;
    std::vector<std::pair<double, double>> fragments;  // value, fragments
    std::vector<std::int64_t> holes;
  } cases[] = {
      {"comb", {3, 5, {1, 0, 1, 0, 1,
                       1, 0, 1, 0, 1,
                       1, 1, 1, 1, 1}}, {{0, 2}, {1, 1}}, {0, 0}},
      {"ring and a pinched pair", {4, 7, {1, 1, 1, 0, 0, 0, 0,
                                          1, 2, 1, 0, 1, 0, 0,
                                          1, 1, 1, 0, 0, 1, 0,
                                          0, 0, 0, 0, 0, 0, 0}},
       {{0, 1}, {1, 2}, {2, 1}}, {2, 1, 0}},
      {"spiral", {5, 5, {1, 1, 1, 1, 1,
                         0, 0, 0, 0, 1,
                         1, 1, 1, 0, 1,
                         1, 0, 0, 0, 1,
                         1, 1, 1, 1, 1}}, {{0, 1}, {1, 1}}, {0, 0}},
  };
  for (const auto& c : cases) {
    const auto records = Run(c.grid, ConfigureFRAGMENTS);
    ASSERT_EQ(records.size(), c.fragments.size()) << c.name;
    for (std::size_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(records[i].value, c.fragments[i].first) << c.name;
      EXPECT_EQ(records[i].fragments, c.fragments[i].second) << c.name << ", value " << records[i].value;
      EXPECT_EQ(records[i].holes, c.holes[i]) << c.name << ", value " << records[i].value;
    }
  }
}

TEST_F(ConfigureOperation, RegionsAcrossManyTiles) {
  // Maps swept a row at a time over tiles of 50 rows: regions joined only far below their
  // starts, one closed only by its last row, a spiral, and random cells; the result map's
  // every cell holds its value's measure.
  auto tall = [](int rows, int columns, auto cell) {
    Grid grid{rows, columns, {}};
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c) grid.cells.push_back(cell(r, c));
    return grid;
  };
  // Bars of 1 down every other column, joined in the last row alone: one region of 1, and the
  // 0 columns between them apart.
  const Grid comb = tall(130, 9, [](int r, int c) { return c % 2 == 0 || r == 129 ? 1.0 : 0.0; });
  // Square rings of 1 in 0, each cut once and bridged to the next in: one region winding in,
  // its arms many rows apart.
  const Grid spiral = tall(120, 120, [](int r, int c) {
    const int ring = std::min(std::min(r, c), std::min(119 - r, 119 - c));
    if (ring % 2 == 0) return r == ring + 1 && c == ring ? 0.0 : 1.0;
    return r == ring + 2 && c == ring ? 1.0 : 0.0;
  });
  std::mt19937 random(77);
  std::discrete_distribution<int> pick({45, 35, 12, 8});
  const Grid noise = tall(175, 13, [&](int, int) {
    const int p = pick(random);
    return p == 3 ? N : p;
  });
  for (const Grid* grid : {&comb, &spiral, &noise}) {
    const auto records = Run(*grid, ConfigureHOLES);
    const auto cells = ReadMap(Result(), grid->rows, grid->columns);
    for (const ConfigureRecord& r : records) {
      const Regions expected = FloodFill(*grid, r.value);
      SCOPED_TRACE(std::to_string(grid->rows) + " rows, value " + std::to_string(r.value));
      EXPECT_EQ(r.fragments, expected.fragments);
      EXPECT_EQ(r.holes, expected.holes);
      for (std::size_t i = 0; i < cells.size(); ++i)
        if (grid->cells[i] == r.value) ASSERT_EQ(cells[i], r.holes) << "cell " << i;
    }
  }
  EXPECT_EQ(Run(comb, ConfigureFRAGMENTS)[1].fragments, 1);
}

TEST_F(ConfigureOperation, ResultMapHoldsTheModesMeasure) {
  // The ring with a column of nulls beside it, which get 0.
  const Grid grid{3, 4, {1, 1, 1, N,
                         1, 2, 1, N,
                         1, 1, 1, N}};
  const struct {
    std::int32_t mode;
    double ring, centre;
  } cases[] = {{ConfigureEDGES, 8, 1},       {ConfigureSIDES, 16, 4},       {ConfigureOCTAGONAL, 40, 8},
               {ConfigureCONVEXITY, 66.366145, 100}, {ConfigureFRAGMENTS, 1, 1}, {ConfigureHOLES, 1, 0},
               {ConfigureEULER, 1, 0}};
  for (const auto& c : cases) {
    Run(grid, c.mode);
    const auto cells = ReadMap(Result(), 3, 4);
    ASSERT_EQ(cells.size(), 12u);
    for (int i = 0; i < 12; ++i) {
      const double want = i % 4 == 3 ? 0.0 : (i == 5 ? c.centre : c.ring);
      EXPECT_NEAR(cells[i], want, 1e-4) << "mode " << c.mode << ", cell " << i;
    }
  }
}

TEST_F(ConfigureOperation, ReportByteForByte) {
  const char* expected =
      "\n\nResult of Configure on \n"
      "  MAP    EDGE          OCTAGONAL        CONVEXITY\n"
      " VALUE  CELLS   SIDES    SIDES    CELLS    INDEX   HOLES  FRAGMTS  EULER\n"
      " -1.50      8      16      40        8    66.37       1     1.00   1.00\n"
      "250.75      1       4       8        1   100.00       0     1.00   0.00\n";
  const Grid ring{3, 3, {-1.5, -1.5, -1.5, -1.5, 250.75, -1.5, -1.5, -1.5, -1.5}};
  Run(ring);
  EXPECT_EQ(ReadText(Report()), expected);

  // The same bytes where the user's locale writes decimal commas.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
  fs::remove(Report());
  Run(ring);
  std::setlocale(LC_ALL, old.c_str());
  EXPECT_EQ(ReadText(Report()), expected);
}

// A number wider than its column widens the column, and its headings move with it, so no two
// numbers run together (a 4000 x 4000 map's cell counts do so as a value of many digits does).
TEST_F(ConfigureOperation, ReportColumnsWidenToTheirValues) {
  const char* expected =
      "\n\nResult of Configure on \n"
      "       MAP    EDGE          OCTAGONAL        CONVEXITY\n"
      "      VALUE  CELLS   SIDES    SIDES    CELLS    INDEX   HOLES  FRAGMTS  EULER\n"
      "-1234567.50      8      16      40        8    66.37       1     1.00   1.00\n"
      "     250.75      1       4       8        1   100.00       0     1.00   0.00\n";
  const Grid ring{3, 3, {-1234567.5, -1234567.5, -1234567.5, -1234567.5, 250.75, -1234567.5, -1234567.5,
                         -1234567.5, -1234567.5}};
  const std::vector<ConfigureRecord> records = Run(ring);
  const std::string text = ReadText(Report());
  EXPECT_EQ(text, expected);

  // Every number reads back from its line.
  std::istringstream lines(text);
  std::string line;
  for (int skip = 0; skip < 5; ++skip) std::getline(lines, line);
  for (const ConfigureRecord& r : records) {
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream fields(line);
    double value, convexity, fragments, euler;
    std::int64_t edge, sides, octagonal, cells, holes;
    fields >> value >> edge >> sides >> octagonal >> cells >> convexity >> holes >> fragments >> euler;
    ASSERT_TRUE(fields) << line;
    EXPECT_EQ(value, r.value);
    EXPECT_EQ(edge, r.edgeCells);
    EXPECT_EQ(cells, r.edgeCells + r.interiorCells);
    EXPECT_EQ(holes, r.holes);
  }
}

TEST_F(ConfigureOperation, ReportOnlyLeavesNoMapBehind) {
  WriteMap(Input(), 3, 3, kRing.cells);
  {
    Configure op(3, 3, 1);
    ASSERT_TRUE(op.SetReport(ConfigureREPORTONLY, Report().string()));
    ASSERT_TRUE(op.SetConfigureMap(Input().string()));
    ASSERT_TRUE(op.SetMode(ConfigureHOLES));
    ASSERT_TRUE(op.ExecuteConfigure());
  }
  EXPECT_FALSE(HasErrors());
  EXPECT_EQ(SortedEntries(folder_.Path()), (std::vector<std::string>{"in.v", "report.txt"}));
  EXPECT_NE(ReadText(Report()).find("  2.00      1       4"), std::string::npos);
}

TEST_F(ConfigureOperation, FailedRunKeepsTheFilesItWouldReplace) {
  WriteMap(Input(), 3, 3, kRing.cells);
  WriteMap(Result(), 3, 3, kSquare.cells);
  {
    std::ofstream(Report()) << "earlier report\n";
  }
  {
    Configure op(3, 3, 1);
    ASSERT_TRUE(op.SetReport(ConfigureBOTH, Report().string()));
    ASSERT_TRUE(op.SetForMap(Result().string()));
    EXPECT_FALSE(op.SetConfigureMap((folder_ / "missing.v").string()));
  }
  EXPECT_TRUE(HasErrors());
  EXPECT_EQ(ReadText(Report()), "earlier report\n");
  EXPECT_EQ(ReadMap(Result(), 3, 3)[4], 5.0f);
  EXPECT_EQ(SortedEntries(folder_.Path()), (std::vector<std::string>{"in.v", "out.v", "report.txt"}));
}

TEST_F(ConfigureOperation, ResultMayReplaceItsInput) {
  WriteMap(Input(), 3, 3, kRing.cells);
  Configure op(3, 3, 1);
  ASSERT_TRUE(op.SetReport(ConfigureMAPONLY, std::nullopt));
  ASSERT_TRUE(op.SetForMap(Input().string()));
  ASSERT_TRUE(op.SetConfigureMap(Input().string()));
  ASSERT_TRUE(op.SetMode(ConfigureSIDES));
  ASSERT_TRUE(op.ExecuteConfigure());
  const auto cells = ReadMap(Input(), 3, 3);
  ASSERT_EQ(cells.size(), 9u);
  EXPECT_EQ(cells[0], 16.0f);
  EXPECT_EQ(cells[4], 4.0f);
}

}  // namespace
}  // namespace quorvan
