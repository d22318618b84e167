// COMPUTE and SCAN run by qv-eval through the real controls, and two processes at once.

#include <sys/stat.h>

#include <future>

#include "tests/engine/dispatch/EndToEndFixture.h"

namespace quorvan {
namespace {

// The mean of the non-null cells of the 3 x 3 square around (column, row).
double SquareMean(const TGrid& layer, int column, int row) {
  double sum = 0;
  int count = 0;
  for (int c = column - 1; c <= column + 1; ++c)
    for (int r = row - 1; r <= row + 1; ++r) {
      const double v = layer.Cells()[c][r];
      if (IsNullCellValue(v)) continue;
      sum += static_cast<float>(v);
      ++count;
    }
  return sum / count;
}

TEST_F(EndToEnd, ComputeAndScanStoreTheirLayers) {
  auto r = Eval("COMPUTE(Elevation,2,TIMES,Doubled)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "Doubled stored: 40 columns by 30 rows\n");
  r = Eval("SCAN(Elevation,AVERAGE,,1,Square,Smooth)");
  ASSERT_EQ(r.exitCode, 0) << r.err;

  TGridSet set;
  Load(set);
  const TGrid& elevation = LayerNamed(set, "Elevation");
  const TGrid& doubled = LayerNamed(set, "Doubled");
  const TGrid& smooth = LayerNamed(set, "Smooth");
  EXPECT_EQ(set.LayerCount(), 6);
  ASSERT_EQ(doubled.Cells().Length(), 41);
  ASSERT_EQ(doubled.Cells().ColumnLength(), 31);
  EXPECT_EQ(doubled.History(), QStringList{"COMPUTE(Elevation,2,TIMES,Doubled)"});
  for (const auto& [c, r] : {std::pair{1, 1}, {20, 15}, {40, 30}, {7, 28}}) {
    const double e = elevation.Cells()[c][r];
    if (IsNullCellValue(e)) {
      EXPECT_TRUE(IsNullCellValue(doubled.Cells()[c][r])) << c << "," << r;
    } else {
      EXPECT_NEAR(doubled.Cells()[c][r], 2 * e, 1e-3) << c << "," << r;
    }
  }
  EXPECT_NEAR(smooth.Cells()[20][15], SquareMean(elevation, 20, 15), 1e-3);
  EXPECT_NEAR(smooth.Cells()[30][5], SquareMean(elevation, 30, 5), 1e-3);

  // Again into the same name: the layer is replaced, not added.
  r = Eval("COMPUTE(Elevation,3,TIMES,Doubled)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  TGridSet again;
  Load(again);
  EXPECT_EQ(again.LayerCount(), 6);
  EXPECT_NEAR(LayerNamed(again, "Doubled").Cells()[20][15], 3 * elevation.Cells()[20][15], 1e-3);
}

TEST_F(EndToEnd, AFailedStepSaysWhyAndStoresNothing) {
  const auto r = Eval("SCAN(Nothere,AVERAGE,NewMap)");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("SCAN: NOTHERE"), std::string::npos) << r.err;
  TGridSet set;
  Load(set);
  EXPECT_EQ(set.LayerCount(), 4);
}

TEST_F(EndToEnd, TwoProcessesAtOnceKeepTheirOwnFiles) {
  const auto second = Copy("Second.ogs").string();
  auto a = std::async(std::launch::async, [&] { return Eval("SCAN(Elevation,MAXIMUM,,2,Square,Top)"); });
  auto b = std::async(std::launch::async, [&] { return Eval("SCAN(Yield,MINIMUM,,2,Square,Low)", second); });
  const auto ra = a.get(), rb = b.get();
  ASSERT_EQ(ra.exitCode, 0) << ra.err;
  ASSERT_EQ(rb.exitCode, 0) << rb.err;

  TGridSet one, two;
  Load(one);
  Load(two, second);
  const TGrid& elevation = LayerNamed(one, "Elevation");
  const TGrid& top = LayerNamed(one, "Top");
  const TGrid& yield = LayerNamed(two, "Yield");
  const TGrid& low = LayerNamed(two, "Low");
  double highest = -1e300, lowest = 1e300;
  for (int c = 18; c <= 22; ++c)
    for (int r = 13; r <= 17; ++r) {
      if (!IsNullCellValue(elevation.Cells()[c][r])) highest = std::max<double>(highest, float(elevation.Cells()[c][r]));
      if (!IsNullCellValue(yield.Cells()[c][r])) lowest = std::min<double>(lowest, float(yield.Cells()[c][r]));
    }
  EXPECT_NEAR(top.Cells()[20][15], highest, 1e-4);
  EXPECT_NEAR(low.Cells()[20][15], lowest, 1e-4);
}

}  // namespace
}  // namespace quorvan

namespace quorvan {
namespace {

// Runs on one map set at once, each adding a layer: each waits for the other's save and reads
// it, so every layer is there afterwards (the last save used to win, silently). The wait is
// long: on a loaded machine three runs before the last may take more than the default.
TEST_F(EndToEnd, RunsOnOneSetAtOnceLoseNoLayer) {
  const char* steps[] = {"COMPUTE(Elevation,2,TIMES,Twice)", "COMPUTE(Yield,1,PLUS,More)",
                         "COMPUTE(Elevation,3,TIMES,Thrice)", "COMPUTE(Yield,2,MINUS,Less)"};
  std::vector<std::future<test::ProcessResult>> runs;
  for (const char* step : steps) runs.push_back(std::async(std::launch::async, [&, step] { return Eval(step, {}, "--wait=300"); }));
  for (auto& run : runs) {
    const auto r = run.get();
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
  TGridSet set;
  Load(set);
  EXPECT_EQ(set.LayerCount(), 8);
  for (const char* name : {"Twice", "More", "Thrice", "Less"}) EXPECT_NO_THROW(LayerNamed(set, name)) << name;
}

TEST_F(EndToEnd, WhatIsNoStepOrNoMapSetIsRefusedAtOnce) {
  const auto fifo = folder / "pipe.ogs";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string set, equation, message;
  };
  const Case cases[] = {
      {SetPath(), "(", "is not a step"},
      {SetPath(), "()", "is not a step"},
      {SetPath(), "~", "is not a step"},
      {SetPath(), "'Elevation' * 2", "is not a step"},
      {SetPath(), "SIZE()", "names no layer for its result"},
      {SetPath(), "COMPUTE(Elevation,2,TIMES,T2", "it has no closing parenthesis"},
      {fifo.string(), "SIZE(Soil Type,Sizes)", "cannot be opened: it is not a regular file"},
      {folder.Path().string(), "SIZE(Soil Type,Sizes)", "cannot be opened: it is a folder"},
  };
  for (const Case& c : cases) {
    const auto r = Eval(c.equation, c.set);
    EXPECT_EQ(r.exitCode, 2) << c.equation;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.equation << ": " << r.err;
  }
  TGridSet set;
  Load(set);
  EXPECT_EQ(set.LayerCount(), 4);
}

// Reports and exports are made as new files are (the user's umask), and a replaced one keeps
// its permissions: they were always 0600.
TEST_F(EndToEnd, ReportsAndExportsTakeTheUsersPermissions) {
  const mode_t old = ::umask(022);
  const auto mode = [](const std::filesystem::path& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? status.st_mode & 07777 : 0u;
  };
  const std::string report = (folder / "describe.txt").string(), grid = (folder / "Elevation.asc").string();
  for (const std::string& step : {"DESCRIBE(Elevation," + report + ")",
                                  "EXPORT(Elevation,,GRID,,,-9999,10," + grid + ")"}) {
    const std::string& file = step.front() == 'D' ? report : grid;
    auto r = Eval(step);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(mode(file), 0644u) << step;
    ::chmod(file.c_str(), 0640);
    r = Eval(step, {}, "--overwrite");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(mode(file), 0640u) << step;
  }
  ::umask(old);
}

// A file named in a step without a folder is the map set's, however the set's own path is
// given and wherever qv-eval starts; what was written is named in full.
TEST_F(EndToEnd, AFileNamedInAStepIsTheMapSets) {
  std::filesystem::create_directories(folder / "set");
  std::filesystem::create_directories(folder / "work");
  std::filesystem::copy_file(SetPath(), folder / "set" / "Sample.ogs");
  const struct {
    const char* step;
    const char* file;
    const char* printed;
  } cases[] = {{"EXPORT(Elevation,,GRID,,,-9999,10,e.asc)", "e.asc", " Exported."},
               {"DESCRIBE(Elevation,d.txt)", "d.txt", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    const auto r = test::RunProcess({QV_EVAL, "../set/Sample.ogs", c.step},
                                    {"QUORVAN_CLASS_REGISTRY=" QUORVAN_BUILD_DIR "/classes"}, (folder / "work").string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string written = (folder / "set" / c.file).string();
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_FALSE(std::filesystem::exists(folder / "work" / c.file));
    EXPECT_NE(r.out.find(written), std::string::npos) << r.out;
  }
}

TEST_F(EndToEnd, CellsAnIllegalCallMakesAreNullAndTheStepSaysWhy) {
  const auto r = Eval("COMPUTE(Elevation,1,0,DIVIDEDBY,MINUS,Bad)");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("COMPUTE: Error     : Compute (An illegal function call occured and the value was stored as Null)"),
            std::string::npos)
      << r.err;
  TGridSet set;
  Load(set);
  const TGrid& bad = LayerNamed(set, "Bad");
  for (int c = 1; c <= set.Columns(); ++c)
    for (int row = 1; row <= set.Rows(); ++row) EXPECT_TRUE(IsNullCellValue(bad.Cells()[c][row])) << c << "," << row;
}

// A text grid is read as a stream: a file that is not there, and one of /proc that says it is
// empty yet never ends, are refused with their reason before any is read.
TEST_F(EndToEnd, AnImportOfAFileThatIsNotThereOrNeverEndsNamesIt) {
  const std::string missing = (folder / "none.asc").string();
  const struct {
    std::string file, reason;
  } cases[] = {{missing, "No such file or directory"},
               {"/proc/self/pagemap", "it says it is empty yet gives bytes (a file of /proc or /sys, which may never end)"}};
  for (const auto& c : cases) {
    const auto r = Eval("IMPORT(" + c.file + ",GRIDASCII,,,In)");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("The file \"" + c.file + "\" cannot be imported: " + c.reason), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace quorvan
