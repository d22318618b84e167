// The Scan operation over small maps: every statistic, both window shapes, nulls, the ignoring
// value, the scanner map, the map's edges, and the failures of its setters and its sweep.

#include "controls/scan/Scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <optional>
#include <random>
#include <vector>

#include "controls/common/ModuleErrors.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VFileBytes.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

struct ScanRun {
  int rows, columns;
  std::vector<double> cells;
  std::int32_t mode = ScanAVERAGE;
  bool square = false;
  std::int16_t within = 1;
  double ignoring = 0;
  std::optional<std::vector<double>> scanner = std::nullopt;
};

class ScanOperation : public ::testing::Test {
 protected:
  void SetUp() override { ClearModuleErrors(); }

  // Runs the operation as the control hands it over; the result's cells, or none when a step
  // failed.
  std::vector<float> Run(const ScanRun& s) {
    WriteMap(folder_ / "scan.v", s.rows, s.columns, s.cells);
    if (s.scanner) WriteMap(folder_ / "scanner.v", s.rows, s.columns, *s.scanner);
    {
      Scan op(s.rows, s.columns);
      op.SetShape(s.square);
      if (s.scanner) op.SetScannerMap((folder_ / "scanner.v").string());
      if (!op.SetScanMap((folder_ / "scan.v").string()) || !op.SetForMap((folder_ / "result.v").string()) ||
          !op.SetWithin(s.within) || !op.SetIgnoring(s.ignoring) || !op.SetMode(s.mode) || !op.ExecuteScan())
        return {};
    }
    return ReadMap(folder_ / "result.v", s.rows, s.columns);
  }

  test::TempFolder folder_;
};

// A 3 x 3 map; the centre's window is all nine cells, the top-left corner's the four 3 1 / 1 5.
const std::vector<double> kNine = {3, 1, 4,  //
                                   1, 5, 9,  //
                                   2, 6, 5};

TEST_F(ScanOperation, EachStatisticAtTheCentreAndAtACorner) {
  struct Case {
    std::int32_t mode;
    double centre, corner;
  };
  const double sdCentre = std::sqrt(54.0 / 8), sdCorner = std::sqrt(11.0 / 3);
  const Case cases[] = {
      {ScanAVERAGE, 4, 2.5},
      {ScanSTDEV, sdCentre, sdCorner},
      {ScanCOFFVAR, sdCentre / 4 * 100, sdCorner / 2.5 * 100},
      {ScanTOTAL, 36, 10},
      {ScanMAXIMUM, 9, 5},
      {ScanMINIMUM, 1, 1},
      {ScanMEDIAN, 4, 2},  // the corner's four values 1 1 3 5 have the middle pair 1, 3
      // Counts 1 and 5 tie at two: the later first appearance (5) wins at the centre; at the
      // corner 1 leads alone. The least frequent value is the last new one in the window.
      {ScanMAJORITY, 5, 1},
      {ScanMINORITY, 6, 5},
      {ScanDIVERSITY, 7, 3},
      {ScanDEVIATION, 5 - 31.0 / 8, 3 - 7.0 / 3},
      {ScanPROPORTION, 200.0 / 9, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    for (bool square : {false, true}) {  // within 1 a circle is the 3 x 3 square
      const auto cells = Run({3, 3, kNine, c.mode, square});
      ASSERT_EQ(cells.size(), 9u);
      EXPECT_NEAR(cells[4], c.centre, 1e-5);
      EXPECT_NEAR(cells[0], c.corner, 1e-5);
    }
  }
  EXPECT_FALSE(HasErrors());
}

TEST_F(ScanOperation, WindowShapesCountTheirCells) {
  // TOTAL over a map of ones counts each cell's window (0 is not ignored here).
  struct Case {
    int rows, columns;
    bool square;
    std::int16_t within;
    std::vector<double> counts;
  };
  const Case cases[] = {
      {3, 3, false, 1, {4, 6, 4, 6, 9, 6, 4, 6, 4}},
      {5, 5, false, 2, {6, 8, 9, 8, 6, 8, 11, 12, 11, 8, 9, 12, 13, 12, 9, 8, 11, 12, 11, 8, 6, 8, 9, 8, 6}},
      {5, 5, true, 2, {9, 12, 15, 12, 9, 12, 16, 20, 16, 12, 15, 20, 25, 20, 15, 12, 16, 20, 16, 12, 9, 12, 15, 12, 9}},
      {1, 4, true, 1, {2, 3, 3, 2}},
      {2, 3, false, 300, {6, 6, 6, 6, 6, 6}},  // a radius far beyond the map
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rows << "x" << c.columns << " within " << c.within
                                      << (c.square ? " square" : " circle"));
    ExpectCells(Run({c.rows, c.columns, std::vector<double>(c.counts.size(), 1), ScanTOTAL, c.square, c.within, -1}),
                c.counts, "counts");
  }
}

TEST_F(ScanOperation, NullsIgnoredValuesAndSmallWindows) {
  struct Case {
    const char* name;
    ScanRun setup;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"a null cell stays null whatever its neighbours",
       {3, 3, {1, 2, 3, 4, N, 6, 7, 8, 9}, ScanAVERAGE},
       {7.0 / 3, 16.0 / 5, 11.0 / 3, 22.0 / 5, N, 28.0 / 5, 19.0 / 3, 34.0 / 5, 23.0 / 3}},
      {"nulls are left out of the windows", {1, 3, {N, 4, 8}, ScanAVERAGE}, {N, 6, 6}},
      {"a window of nulls and ignored values keeps the cell's value",
       {3, 3, {N, N, N, 7, 7, N, N, N, N}, ScanTOTAL, true, 1, 7},
       {N, N, N, 7, 7, N, N, N, N}},
      {"zeros are ignored by default, an ignored centre still gets its neighbours' statistic",
       {1, 3, {4, 0, 6}, ScanAVERAGE},
       {4, 5, 6}},
      {"the ignoring value is compared nearly", {1, 3, {2.5, 2.500001, 9}, ScanMAXIMUM, true, 1, 2.5}, {2.5, 9, 9}},
      {"majority of 2 5 5 2 is 5", {2, 2, {2, 5, 5, 2}, ScanMAJORITY, true}, {5, 5, 5, 5}},
      {"deviation of 10 from 4 and 6 is 5", {1, 3, {4, 10, 6}, ScanDEVIATION}, {4 - 10, 5, 6 - 10}},
      {"deviation of a lone centre is its value; an ignored centre deviates from its one neighbour",
       {1, 3, {0, 10, 0}, ScanDEVIATION},
       {-10, 10, -10}},
      {"nine equal values are 100 percent", {3, 3, std::vector<double>(9, 7), ScanPROPORTION}, std::vector<double>(9, 100)},
      {"the spread of one value is 0", {1, 3, {0, 8, 0}, ScanSTDEV}, {0, 0, 0}},
      {"so is its coefficient of variation", {1, 3, {0, 8, 0}, ScanCOFFVAR}, {0, 0, 0}},
      {"a zero mean has no coefficient of variation", {1, 2, {-3, 3}, ScanCOFFVAR, true, 1, 99}, {0, 0}},
      {"the lowest float is a minimum like any other",
       {1, 2, {-3.4028234663852886e38, 1}, ScanMINIMUM},
       {-3.4028234663852886e38, -3.4028234663852886e38}},
      {"a total beyond the float range is null", {1, 2, {3e38, 3e38}, ScanTOTAL}, {N, N}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectCells(Run(c.setup), c.expected, c.name);
  }
  EXPECT_FALSE(HasErrors());
}

TEST_F(ScanOperation, ScannerLimitsTheCellsButNotTheWindows) {
  // Non-positive scanner cells stay 0; a null scanner cell (3.4e38) is positive.
  const auto cells = Run({3, 3, std::vector<double>(9, 1), ScanTOTAL, true, 1, -1,
                          std::vector<double>{1, 0, -1, N, 2, 0, 0, 0, 0.5}});
  ExpectCells(cells, {4, 0, 0, 6, 9, 0, 0, 0, 4}, "scanned");

  // A missing cell outside the scanner stays missing, and so out of the header's mean.
  const auto withNull = Run({2, 2, {N, 4, 2, 6}, ScanTOTAL, true, 1, -1, std::vector<double>{0, 1, 0, 1}});
  ExpectCells(withNull, {N, 12, 0, 12}, "a null outside the scanner");
  EXPECT_EQ(test::VFileBytes(folder_ / "result.v").Mean(), 8.0);
}

// The sweep against a plain reading of the algorithm: every window gathered cell by cell with
// the distance test, over a map with nulls, ignored values and repeats.
double Reference(const std::vector<double>& map, int rows, int columns, int row, int column, std::int32_t mode,
                 bool circle, int within, double ignoring) {
  const double v = map[std::size_t(row) * columns + column];
  if (IsNullCell(v)) return v;
  if (within == 1) circle = false;
  std::vector<double> w;
  int centre = -1;
  for (int y = row - within; y <= row + within; ++y)
    for (int x = column - within; x <= column + within; ++x) {
      if (y < 0 || x < 0 || y >= rows || x >= columns) continue;
      const double c = static_cast<float>(map[std::size_t(y) * columns + x]);
      if (NearlyEqual(c, ignoring) || IsNullCell(c)) continue;
      if (circle && std::sqrt(double((column - x) * (column - x) + (row - y) * (row - y))) > within) continue;
      if (y == row && x == column) centre = static_cast<int>(w.size());
      w.push_back(c);
    }
  const double n = static_cast<double>(w.size());
  if (w.empty()) return v;
  double s = 0;
  for (double c : w) s += c;
  const double mean = s / n;
  double ss = 0;
  for (double c : w) ss += (c - mean) * (c - mean);
  const double sd = w.size() > 1 ? std::sqrt(ss / (n - 1)) : 0;
  std::vector<double> sorted = w;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t h = sorted.size() / 2;
  std::vector<std::pair<double, int>> seen;  // in order of first appearance
  for (double c : w) {
    auto it = std::find_if(seen.rbegin(), seen.rend(), [&](const auto& p) { return NearlyEqual(p.first, c); });
    if (it != seen.rend())
      ++it->second;
    else
      seen.push_back({c, 1});
  }
  auto pick = [&](auto better) {
    auto best = seen.rbegin();
    for (auto it = seen.rbegin(); it != seen.rend(); ++it)
      if (better(it->second, best->second)) best = it;
    return best->first;
  };
  switch (mode) {
    case ScanAVERAGE: return mean;
    case ScanSTDEV: return sd;
    case ScanCOFFVAR: return mean != 0 ? sd / mean * 100 : 0;
    case ScanTOTAL: return s;
    case ScanMAXIMUM: return sorted.back();
    case ScanMINIMUM: return sorted.front();
    case ScanMEDIAN: return sorted.size() % 2 ? sorted[h] : (sorted[h - 1] + sorted[h]) / 2;
    case ScanMAJORITY: return pick([](int a, int b) { return a > b; });
    case ScanMINORITY: return pick([](int a, int b) { return a < b; });
    case ScanDIVERSITY: return static_cast<double>(seen.size());
    case ScanDEVIATION: return centre >= 0 ? (n > 1 ? v - (s - w[centre]) / (n - 1) : v) : v - s / n;
    case ScanPROPORTION:
      return 100.0 * std::count_if(w.begin(), w.end(), [&](double c) { return NearlyEqual(c, v); }) / n;
  }
  return 0;
}

TEST_F(ScanOperation, SweepMatchesThePlainAlgorithm) {
  const int rows = 9, columns = 11;
  std::mt19937 random(11);
  std::vector<double> map(std::size_t(rows) * columns);
  for (double& c : map) {
    const unsigned r = random() % 10;
    c = r == 0 ? N : r == 1 ? 0 : static_cast<double>(random() % 6) + (r == 2 ? 0.25 : 0);
  }
  for (std::int32_t mode = ScanAVERAGE; mode <= ScanPROPORTION; ++mode)
    for (bool square : {false, true})
      for (std::int16_t within : {1, 2, 3, 6, 12}) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode << (square ? " square" : " circle") << " within "
                                          << within);
        std::vector<double> expected(map.size());
        for (int row = 0; row < rows; ++row)
          for (int column = 0; column < columns; ++column)
            expected[std::size_t(row) * columns + column] =
                Reference(map, rows, columns, row, column, mode, !square, within, 0);
        ExpectCells(Run({rows, columns, map, mode, square, within}), expected, "sweep");
      }
}

TEST_F(ScanOperation, AnUnknownModeStopsTheSweep) {
  // The null cell and the cell with an empty window need no statistic; the first that does
  // stops the sweep, and the cells after it keep the 0 they were created with.
  const auto cells = Run({1, 4, {N, 5, 5, 3}, 12, true, 1, 5});
  ExpectCells(cells, {N, 5, 0, 0}, "stopped");
  const auto records = test::PopModuleRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].context, "Scan::DoScan");
  EXPECT_EQ(records[0].message, "Invalid Operation sent to Scan");
  EXPECT_TRUE(records[0].fatal);
}

TEST_F(ScanOperation, SetterFailures) {
  WriteMap(folder_ / "scan.v", 2, 2, {1, 2, 3, 4});
  struct Case {
    const char* name;
    bool (*step)(Scan&, const test::TempFolder&);
    const char* context;
    const char* message;
  };
  const Case cases[] = {
      {"a radius of 0", [](Scan& op, const test::TempFolder&) { return op.SetWithin(0); }, "Scan::SetWithin",
       "Within value must be greater than 0"},
      {"a missing scan map",
       [](Scan& op, const test::TempFolder& f) { return op.SetScanMap((f / "none.v").string()); },
       "Varray::OpenVFile", "Failed to open file"},
      {"a scanner map of other dimensions",
       [](Scan&, const test::TempFolder& f) {
         Scan other(3, 2);
         return other.SetScannerMap((f / "scan.v").string());
       },
       "Varray::OpenVFile", "Dimensions in file header don't match VArray"},
      {"a result that cannot be created",
       [](Scan& op, const test::TempFolder& f) { return op.SetForMap((f / "no" / "result.v").string()); },
       "Scan::SetForMap", "Failed to create file"},
      {"no maps to run on", [](Scan& op, const test::TempFolder&) { return op.ExecuteScan(); }, "Scan::ExecuteScan",
       "ScanMap File and ForMap File must be set before calling ExecuteScan"},
      {"absent paths open nothing",
       [](Scan& op, const test::TempFolder&) {
         return op.SetScanMap(std::nullopt) && op.SetForMap(std::nullopt) && op.ExecuteScan();
       },
       "Scan::ExecuteScan", "ScanMap File and ForMap File must be set before calling ExecuteScan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearModuleErrors();
    Scan op(2, 2);
    EXPECT_FALSE(c.step(op, folder_));
    const auto records = test::PopModuleRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].context, c.context);
    EXPECT_EQ(records[0].message.rfind(c.message, 0), 0u) << records[0].message;
    EXPECT_TRUE(records[0].fatal);
  }
  ExpectCells(ReadMap(folder_ / "scan.v", 2, 2), {1, 2, 3, 4}, "the scan map is intact");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "no"));

  ClearModuleErrors();
  Scan noRows(0, 3);
  const auto records = test::PopModuleRecords();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records[0].context, "Scan::Scan");
  EXPECT_EQ(records[0].message, "Rows and Columns must be greater than zero");
}

TEST_F(ScanOperation, ResultReplacesForMapOnlyAfterTheSweep) {
  WriteMap(folder_ / "scan.v", 1, 3, {1, 2, 3});
  WriteMap(folder_ / "result.v", 1, 3, {7, 7, 7});
  {
    Scan op(1, 3);
    ASSERT_TRUE(op.SetScanMap((folder_ / "scan.v").string()));
    ASSERT_TRUE(op.SetForMap((folder_ / "result.v").string()));
    EXPECT_FALSE(op.SetWithin(0));
  }
  ExpectCells(ReadMap(folder_ / "result.v", 1, 3), {7, 7, 7}, "a failed run leaves ForMap");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 2);

  // The scan map itself as ForMap: read whole before the result replaces it.
  ClearModuleErrors();
  {
    Scan op(1, 3);
    ASSERT_TRUE(op.SetScanMap((folder_ / "scan.v").string()));
    ASSERT_TRUE(op.SetForMap((folder_ / "." / "scan.v").string()));
    ASSERT_TRUE(op.SetMode(ScanTOTAL));
    EXPECT_TRUE(op.ExecuteScan());
  }
  EXPECT_FALSE(HasErrors());
  ExpectCells(ReadMap(folder_ / "scan.v", 1, 3), {3, 6, 5}, "totals over the scan map");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Path()), {}), 2);
}

}  // namespace
}  // namespace quorvan
