// The cell-local and neighbourhood operations compute their rows in bands on all cores, and the
// statistics of a result or a report are summed in blocks joined in order (or, for tables of
// counts, per thread): one thread and eight must write the same bytes. The maps span several
// bands, tiles and statistics blocks, and hold nulls, ignored values and repeated categories.

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "controls/analyze/Analyze.h"
#include "controls/common/BandSweep.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/OperationMaps.h"
#include "controls/cover/Cover.h"
#include "controls/crosstab/Crosstab.h"
#include "controls/describe/Describe.h"
#include "controls/intersect/Intersect.h"
#include "controls/renumber/Renumber.h"
#include "controls/scan/Scan.h"
#include "controls/slice/Slice.h"
#include "tests/support/MapFiles.h"

namespace quorvan {
namespace {

using testing::N;
using testing::ReadText;
namespace fs = std::filesystem;

// 700 x 400: 11 bands of 64 rows, 14 tiles of 50 rows, and above one statistics block.
constexpr int kRows = 700;
constexpr int kColumns = 400;

// One parameter of the BandSweeps suite. Its name also becomes the test's name once the characters
// other than letters and digits are removed. An empty `written` stands for every statistic map of
// an Analyze run.
struct BandCase {
  const char* name;
  // Runs the operation over the maps of `folder`; the files it writes, to compare.
  std::function<bool(const fs::path& folder)> run;
  std::vector<const char*> written;
};

// Joins a file name to the case's folder as the string that the operations' setters take.
std::string P(const fs::path& folder, const char* name) { return (folder / name).string(); }

// Built once as a function-local static for ValuesIn. Each lambda makes a fresh operation and
// chains its setters with &&, so the first setter that fails stops the chain and the test's
// ASSERT_TRUE reports the case.
const std::vector<BandCase>& Cases() {
  static const std::vector<BandCase> cases = {
      {"scan average, circle of 3, 0 ignored",
       [](const fs::path& f) {
         Scan op(kRows, kColumns);
         return op.SetScanMap(P(f, "height.v")) && op.SetForMap(P(f, "out.v")) && op.SetWithin(3) &&
                op.SetShape(false) && op.SetIgnoring(0) && op.SetMode(ScanAVERAGE) && op.ExecuteScan();
       },
       {"out.v"}},
      {"scan majority within a scanner",
       [](const fs::path& f) {
         Scan op(kRows, kColumns);
         return op.SetScanMap(P(f, "soil.v")) && op.SetScannerMap(P(f, "zone.v")) &&
                op.SetForMap(P(f, "out.v")) && op.SetWithin(2) && op.SetShape(true) &&
                op.SetMode(ScanMAJORITY) && op.ExecuteScan();
       },
       {"out.v"}},
      {"scan deviation, square of 5",
       [](const fs::path& f) {
         Scan op(kRows, kColumns);
         return op.SetScanMap(P(f, "height.v")) && op.SetForMap(P(f, "out.v")) && op.SetWithin(5) &&
                op.SetShape(true) && op.SetMode(ScanDEVIATION) && op.ExecuteScan();
       },
       {"out.v"}},
      {"renumber values and ranges",
       [](const fs::path& f) {
         Renumber op(kRows, kColumns);
         return op.SetRenumberMap(P(f, "height.v")) && op.SetForMap(P(f, "out.v")) &&
                op.SetComparisonTolerance(0.5) && op.AddRangeAssignment(1, -50, 0) &&
                op.AddAssignment(2, 17) && op.AddAssignment(-1, float(N)) && op.ExecuteRenumber();
       },
       {"out.v"}},
      {"slice between the map's extremes",
       [](const fs::path& f) {
         Slice op(kRows, kColumns);
         return op.SetSliceMap(P(f, "height.v")) && op.SetForMap(P(f, "out.v")) && op.SetLevels(7) &&
                op.SetMode(SliceCOMPLETELY) && op.ExecuteSlice();
       },
       {"out.v"}},
      {"cover of three maps, 0 transparent",
       [](const fs::path& f) {
         Cover op(kRows, kColumns);
         return op.AddMap(P(f, "height.v")) && op.AddMap(P(f, "soil.v")) && op.AddMap(P(f, "zone.v")) &&
                op.SetForMap(P(f, "out.v")) && op.SetIgnoring(0) && op.ExecuteCover();
       },
       {"out.v"}},
      {"intersect completely, old fill",
       [](const fs::path& f) {
         Intersect op(kRows, kColumns);
         return op.SetIntersectMap(P(f, "soil.v")) && op.SetWithMap(P(f, "zone.v")) &&
                op.SetForMap(P(f, "out.v")) && op.SetFill(IntersectOLDFILL) && op.SetCompletely(true) &&
                op.AddCombination(50, 3, 1) && op.ExecuteIntersect();
       },
       {"out.v"}},
      {"analyze every statistic under a mask",
       [](const fs::path& f) {
         Analyze op(kRows, kColumns);
         // soil is added twice with different weights, so repeated maps in the list go through the
         // blocked statistics too.
         return op.AddMap(P(f, "height.v"), 1) && op.AddMap(P(f, "soil.v"), 2) && op.AddMap(P(f, "zone.v"), 1) &&
                op.AddMap(P(f, "soil.v"), 0.5) && op.SetForMap(P(f, "out.v")) && op.SetMask(P(f, "zone.v")) &&
                op.SetCommand(AnalyzeALLSTATS) && op.SetIgnoring(0) && op.ExecuteAnalyze();
       },
       {}},
      {"describe a continuous map",
       [](const fs::path& f) {
         Describe op(kRows, kColumns);
         return op.SetDescribeMap(P(f, "height.v")) && op.SetReportFile(P(f, "report.txt")) && op.ExecuteDescribe();
       },
       {"report.txt"}},
      {"describe a categorical map",
       [](const fs::path& f) {
         Describe op(kRows, kColumns);
         return op.SetDescribeMap(P(f, "soil.v")) && op.SetReportFile(P(f, "report.txt")) &&
                op.SetClassNames("1\tSand\n2\tSilt\n") && op.ExecuteDescribe();
       },
       {"report.txt"}},
      {"crosstab two maps completely",
       [](const fs::path& f) {
         Crosstab op(kRows, kColumns);
         return op.SetMap1(P(f, "soil.v")) && op.SetMap2(P(f, "zone.v")) && op.SetMode(CrosstabCOMPLETELY) &&
                op.SetToFile(P(f, "report.txt")) && op.ExecuteCrosstab();
       },
       {"report.txt"}},
      {"crosstab one map's frequencies",
       [](const fs::path& f) {
         Crosstab op(kRows, kColumns);
         return op.SetMap1(P(f, "soil.v")) && op.SetClassNames("0\tWater\n3\tRock\n", "") &&
                op.SetToFile(P(f, "report.txt")) && op.ExecuteCrosstab();
       },
       {"report.txt"}},
  };
  return cases;
}

// The three input maps are rebuilt in SetUp from a fixed seed, so both runs of a case, and every
// case, read identical inputs.
class BandSweeps : public ::testing::TestWithParam<BandCase> {
 protected:
  void SetUp() override {
    ClearModuleErrors();
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-60, 140);
    std::vector<double> height, soil, zone;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        const int i = r * kColumns + c;
        // The index tests run in order, so a cell divisible by both 53 and 41 is null, and cell 0
        // is null. Other values are rounded to 1/64 within [-60, 140), for example 12.3 × 64 =
        // 787.2 → 787 → 12.296875, so each value converts to float without rounding.
        height.push_back(i % 53 == 0 ? N : i % 41 == 0 ? 0 : std::round(value(random) * 64) / 64);
        // soil takes categories 0 to 5 in patches of 9 rows by 13 columns, broken up by i % 5;
        // zone takes 0 to 2 in blocks of 40 by 30. Their nulls fall every 37th and every 71st
        // cell.
        soil.push_back(i % 37 == 0 ? N : double((r / 9 + c / 13 + i % 5) % 6));
        zone.push_back(i % 71 == 0 ? N : double((r / 40 + c / 30) % 3));
      }
    testing::WriteMap(folder_ / "height.v", kRows, kColumns, height);
    testing::WriteMap(folder_ / "soil.v", kRows, kColumns, soil);
    testing::WriteMap(folder_ / "zone.v", kRows, kColumns, zone);
  }
  void TearDown() override {
    ClearModuleErrors();
    fs::remove_all(folder_);
  }

  fs::path folder_ = testing::MakePrivateFolder("bands");
};

TEST_P(BandSweeps, OneThreadAndEightWriteTheSameBytes) {
  const BandCase& c = GetParam();
  // Analyze writes one map per statistic; a nullptr entry for each statistic index 0 to
  // AnalyzeALLSTATS - 1 tells the loop below to ask AllStatsPath for that statistic's file.
  std::vector<const char*> written = c.written;
  if (written.empty())  // every statistic's map
    for (int s = 0; s < AnalyzeALLSTATS; ++s) written.push_back(nullptr);
  std::vector<std::string> files[2];
  for (int run = 0; run < 2; ++run) {
    // Run 0 allows one TBB thread and run 1 allows eight. The global_control lasts one loop
    // iteration. Both runs write the same paths, so each run's files are read as text before the
    // next run overwrites them.
    tbb::global_control threads(tbb::global_control::max_allowed_parallelism, run == 0 ? 1 : 8);
    ASSERT_TRUE(c.run(folder_)) << c.name;
    for (std::size_t k = 0; k < written.size(); ++k)
      files[run].push_back(ReadText(written[k] ? folder_ / written[k]
                                               : fs::path(Analyze::AllStatsPath(P(folder_, "out.v"), int(k)))));
  }
  ASSERT_EQ(files[0].size(), files[1].size());
  for (std::size_t k = 0; k < files[0].size(); ++k) {
    // Two empty reads would compare equal, so each file from the one-thread run must hold
    // something.
    EXPECT_FALSE(files[0][k].empty()) << c.name << ", file " << k;
    EXPECT_TRUE(files[0][k] == files[1][k]) << c.name << ", file " << k;
  }
}

// Each result row sees exactly its inputs' rows within reach, across the seams of bands
// smaller than the reach; a row whose computation fails is the last one written.
TEST(BandSweep, RowsWithinReachAcrossBandsAndAStop) {
  ClearModuleErrors();
  const fs::path folder = testing::MakePrivateFolder("bandsweep");
  // Rows are cut into bands of 5 (the last argument), so reach 7 spans more than one band seam;
  // each cell is r * 10 + c, so a row can be recognised from its contents.
  constexpr int rows = 23, columns = 4;
  std::vector<double> cells;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) cells.push_back(r * 10 + c);
  testing::WriteMap(folder / "in.v", rows, columns, cells);
  for (const int reach : {0, 2, 7}) {
    SCOPED_TRACE(reach);
    for (const int stopAt : {-1, 11}) {
      const auto in = OpenInputMap(rows, columns, (folder / "in.v").string());
      ResultMap out(rows, columns);
      ASSERT_TRUE(in && out.Create((folder / "out.v").string(), "test"));
      // The per-row transform negates the last cell of each row read; the check below expects that
      // cell negated exactly once, since a second application would flip it back.
      BandSweep sweep(rows, columns, {{in.get(), reach, [](float* row, std::int32_t n) { row[n - 1] = -row[n - 1]; }}},
                      5);
      std::vector<int> written;
      const bool whole = sweep.Run(
          &out.Grid(),
          [&](const BandRows& band, std::int32_t row, float* result) {
            // The sum over the rows within reach of each row's first cell, in tens.
            for (int y = row - reach; y <= row + reach; ++y) {
              // Rows outside the map must come back as null; a non-null row there fails the
              // computation.
              const float* cells = band.Row(0, y);
              if (y < 0 || y >= rows) {
                if (cells) return false;
                continue;
              }
              if (!cells || cells[0] != float(y * 10) || cells[columns - 1] != -float(y * 10 + columns - 1))
                return false;
              // Column 0 sums the indices of the rows within reach. With reach 2, row 0 sums 0 + 1
              // + 2 = 3 and row 22 sums 20 + 21 + 22 = 63; the += relies on result cells starting
              // at 0.
              result[0] += float(y);
            }
            // Column 1 marks a row as computed; rows after a stop keep 0 here.
            result[1] = 1;
            // Returning false at row 11 stops the sweep. Run then returns false, and the write
            // callback must have seen rows 0 to 11, each once and in order.
            return row != stopAt;
          },
          [&](std::int32_t row) { written.push_back(row); });
      EXPECT_EQ(whole, stopAt < 0);
      ASSERT_TRUE(out.Commit("test"));
      const std::vector<float> result = testing::ReadMap(folder / "out.v", rows, columns);
      const int last = stopAt < 0 ? rows - 1 : stopAt;
      ASSERT_EQ(written.size(), std::size_t(last + 1));
      for (int r = 0; r < rows; ++r) {
        EXPECT_EQ(result[std::size_t(r) * columns + 1], r <= last ? 1.0f : 0.0f) << "row " << r;
        if (r > last) continue;
        EXPECT_EQ(written[std::size_t(r)], r);
        float sum = 0;
        for (int y = std::max(r - reach, 0); y <= std::min(r + reach, rows - 1); ++y) sum += float(y);
        EXPECT_EQ(result[std::size_t(r) * columns], sum) << "row " << r;
      }
    }
  }
  fs::remove_all(folder);
}

// A result's header statistics are summed as its tiles are written, not read back: they must
// be those of the same cells stored through the cache, for each of two results, with bands
// that cut tiles, a stop that leaves tiles half written, and cells changed through the cache
// after the sweep (in more tiles than it holds, so that changed tiles reach the file before
// it closes).
TEST(BandSweep, ResultStatisticsAreThoseOfTheCellsStored) {
  ClearModuleErrors();
  const fs::path folder = testing::MakePrivateFolder("bandstats");
  // 130 rows make three tiles of 50 rows, the last holding 30, so every case has a partial tile.
  constexpr int rows = 130, columns = 30;  // tiles of 50 rows
  // Nulls fall where (row * 7 + column + result) % 23 == 0, at different cells for each result;
  // result 1 is -2 times result 0, so its maximum and minimum come from the opposite cells.
  const auto value = [](int result, int row, int column) -> float {
    if ((row * 7 + column + result) % 23 == 0) return Varray::kNullCell32;
    const float v = float(std::sin(row * 0.37 + column) * 1000 + row * 0.001);
    return result == 0 ? v : -2 * v;
  };
  struct StatsCase {
    const char* name;
    std::int32_t bandRows;
    int stopAt;
    bool changedAfter;
  };
  // Bands of 64 end inside tile 1 (rows 50 to 99) and bands of 7 cut nearly every tile. Stopping
  // at row 77 leaves tile 1 half written and tile 2 untouched. The last case changes one cell in
  // each tile after the sweep.
  for (const StatsCase& c : {StatsCase{"bands of 64", 64, -1, false}, StatsCase{"bands of 7", 7, -1, false},
                             StatsCase{"a stop at row 77", 64, 77, false},
                             StatsCase{"cells changed after the sweep", 64, -1, true}}) {
    SCOPED_TRACE(c.name);
    ResultMap out[2]{{rows, columns}, {rows, columns}};
    // The expected maps store the same cells through plain SetRow and SetCell on a Varray file, so
    // comparing whole files checks the header statistics as well as the cells.
    Varray expected[2]{{rows, columns}, {rows, columns}};
    std::vector<Varray*> grids;
    for (int o = 0; o < 2; ++o) {
      const std::string name = std::to_string(o) + ".v";
      ASSERT_TRUE(out[o].Create((folder / ("out" + name)).string(), "test"));
      ASSERT_TRUE(expected[o].OpenVFile((folder / ("expected" + name)).string(), V_CREATE));
      grids.push_back(&out[o].Grid());
    }
    BandSweep sweep(rows, columns, {}, c.bandRows);
    // Both results come from one sweep: a row's cells hold result 0 in columns 0 to 29 and result
    // 1 in the next 30.
    sweep.Run(grids, [&](const BandRows&, std::int32_t row, float* cells) {
      for (int o = 0; o < 2; ++o)
        for (int column = 0; column < columns; ++column) cells[o * columns + column] = value(o, row, column);
      return row != c.stopAt;
    });
    std::vector<float> cells(columns);
    for (int o = 0; o < 2; ++o) {
      // Only rows up to the stop are stored in the expected map, to match what the stopped sweep
      // wrote.
      for (int row = 0; row < rows && (c.stopAt < 0 || row <= c.stopAt); ++row) {
        for (int column = 0; column < columns; ++column) cells[std::size_t(column)] = value(o, row, column);
        expected[o].SetRow(row, cells.data());
      }
      if (c.changedAfter)
        for (Varray* map : {&out[o].Grid(), &expected[o]}) {
          // Cell values lie within about ±1000 for result 0 and ±2000 for result 1, so 5000 and
          // -5000 change the maximum and the minimum of both results.
          map->SetCell(5000, 10, 3);   // tile 0: the new maximum
          map->SetCell(-5000, 60, 4);  // tile 1: the new minimum
          map->SetCell(N, 110, 5);     // tile 2
        }
      expected[o].CloseVFile();
      ASSERT_TRUE(out[o].Commit("test"));
      const std::string name = std::to_string(o) + ".v";
      EXPECT_TRUE(ReadText(folder / ("out" + name)) == ReadText(folder / ("expected" + name))) << "result " << o;
    }
  }
  // No case of this test may leave an error record in the module.
  EXPECT_FALSE(HasErrors());
  fs::remove_all(folder);
}

// An input whose file ends early (beyond the tiles opening checks) gives nulls for the rows it
// lacks and one fatal record, however many threads read it; the rows it holds are read.
TEST(BandSweep, AnInputEndingEarlyGivesNullsAndOneRecord) {
  const fs::path folder = testing::MakePrivateFolder("bandshort");
  constexpr int rows = 200, columns = 4;  // 4 tiles of 50 rows
  std::vector<double> cells;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) cells.push_back(r);
  testing::WriteMap(folder / "in.v", rows, columns, cells);
  constexpr int kept = 130;  // into the third tile
  // Cuts the file to the first 200 bytes plus 130 rows of 4 four-byte cells, so rows from 130 on
  // cannot be read from it.
  fs::resize_file(folder / "in.v", 200 + std::uintmax_t(kept) * columns * 4);
  for (const int threads : {1, 8}) {
    SCOPED_TRACE(threads);
    tbb::global_control limit(tbb::global_control::max_allowed_parallelism, threads);
    ClearModuleErrors();
    const auto in = OpenInputMap(rows, columns, (folder / "in.v").string());
    ResultMap out(rows, columns);
    ASSERT_TRUE(in && out.Create((folder / "out.v").string(), "test"));
    BandSweep sweep(rows, columns, {{in.get()}}, 16);
    // The short input does not stop the sweep: Run still returns true, with the missing rows read
    // as nulls.
    EXPECT_TRUE(sweep.Run(&out.Grid(), [](const BandRows& band, std::int32_t row, float* result) {
      std::copy_n(band.Row(0, row), columns, result);
      return true;
    }));
    // Exactly one fatal record from Varray::ReadTile is made, whether one thread or eight read the
    // missing tiles.
    const ErrorRecord* record = PopErrorRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(FieldText(record->context), "Varray::ReadTile");
    EXPECT_EQ(record->fatal, 1);
    EXPECT_EQ(PopErrorRecord(), nullptr);
    ASSERT_TRUE(out.Commit("test"));
    const std::vector<float> result = testing::ReadMap(folder / "out.v", rows, columns);
    for (int r = 0; r < rows; ++r)
      EXPECT_EQ(result[std::size_t(r) * columns + 3], r < kept ? float(r) : Varray::kNullCell32) << "row " << r;
  }
  ClearModuleErrors();
  fs::remove_all(folder);
}

// gtest accepts only letters, digits and underscores in parameter names, so each case name is
// stripped to its letters and digits; for example "cover of three maps, 0 transparent" becomes
// "coverofthreemaps0transparent".
INSTANTIATE_TEST_SUITE_P(Operations, BandSweeps, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BandCase>& info) {
                           std::string name;
                           for (const char ch : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

}  // namespace
}  // namespace quorvan
