// The KLYNIMPORTX module from outside: registered, created by ProgID and driven through
// qv-invoke with files the test writes.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "controls/common/ControlIds.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VFileBytes.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;

// Runs the registered module in its own process, so results come back as the process's exit code,
// its standard output and its standard error.
class ImportModuleTest : public ::testing::Test {
 protected:
  // Every test here needs the module to be registered, so an unregistered module stops the test
  // before anything runs.
  void SetUp() override { ASSERT_TRUE(module.Registered()); }
  // Each argument is one action: "Name=value" sets a property, "Name?" prints it and a bare name
  // calls a method. The actions run in order.
  test::ProcessResult Invoke(const std::vector<std::string>& args) { return module.Invoke("KLYN.KLYNImportXCtrl.1", args); }
  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = folder / name;
    // The stream is a temporary, so it is closed and flushed before the path is returned and the
    // module reads the file.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  test::RegisteredModule module;
  test::TempFolder folder;
};

TEST_F(ImportModuleTest, ImportsAnEsriGridAndReportsTheGridItFound) {
  const fs::path from = Write("dem.asc",
                              "ncols 3\nnrows 2\nxllcorner 100.5\nyllcorner -7\ncellsize 0.5\n"
                              "NODATA_value -9999\n1 2 3\n4 -9999 6\n");
  const fs::path out = folder / "outtemp.v";
  // Rows and Columns 0 let the file's header decide the grid size. LLXCoordinate=5 disagrees with
  // the file's 100.5, and that disagreement only warns.
  const auto r = Invoke({"Rows=0", "Columns=0", "FromFile=" + from.string(), "ForMap=" + out.string(), "Format=1",
                         "NullValue=-9999", "LLXCoordinate=5", "Import", "Rows?", "Columns?", "LLXCoordinate?",
                         "LLYCoordinate?", "CellSize?"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The module records are printed after every action line. An Import result of 1 goes with a
  // warning record, and the given LLXCoordinate of 5 is kept. LLYCoordinate and CellSize are not
  // given, so they come from the file.
  EXPECT_EQ(r.out,
            "Import -> 0x00000001\n"
            "Rows = 2\n"
            "Columns = 3\n"
            "LLXCoordinate = 5\n"
            "LLYCoordinate = -7\n"
            "CellSize = 0.5\n"
            " Error     : Import::DoGridASCII (Grid attributes do not match (LLCORNER X-coordinates do not match "
            "(5.000000, 100.500000)))\n");
  const test::VFileBytes map(out);
  ASSERT_EQ(map.Size(), 200u + 50 * 3 * 4);
  EXPECT_EQ(map.Rows(), 2);
  EXPECT_EQ(map.Columns(), 3);
  EXPECT_EQ(map.Cell(0, 0), 1);
  EXPECT_EQ(map.Cell(0, 2), 3);
  EXPECT_EQ(map.Cell(1, 0), 4);
  EXPECT_EQ(map.CellBits(1, 1), test::kNullBits);
  EXPECT_EQ(map.Cell(1, 2), 6);
  EXPECT_EQ(map.Maximum(), 6);
  EXPECT_EQ(map.Minimum(), 1);
  // Only the five non-null cells count toward the mean: 1+2+3+4+6 = 16, and 16/5 = 3.2.
  EXPECT_EQ(map.Mean(), 16.0 / 5);
  EXPECT_EQ(map.LLX(), 5);
  EXPECT_EQ(map.CellSize(), 0.5);
}

TEST_F(ImportModuleTest, FailuresReachTheCallerAsCodesAndRecords) {
  const fs::path out = folder / "outtemp.v";
  // A missing source file gives a code and no record at all, and the process still exits with 0.
  auto missing = Invoke({"Rows=0", "Columns=0", "FromFile=" + (folder / "none.grd").string(),
                         "ForMap=" + out.string(), "Import"});
  EXPECT_EQ(missing.exitCode, 0) << missing.err;
  EXPECT_EQ(missing.out, "Import -> 0x800A004C\n");

  // The values are read bottom row first, so the second data line ("3 oops") fills row 0. Its
  // second token is therefore reported at row/column 0/1.
  const fs::path from = Write("bad.grd", "DSAA\n2 2\n0 1\n0 1\n0 9\n1 2\n3 oops\n");
  // The Format=3 after Import is refused, which shows that a refused property ends the run with
  // its own exit code.
  auto bad = Invoke({"Rows=0", "Columns=0", "FromFile=" + from.string(), "ForMap=" + out.string(), "Format=2",
                     "Import", "Format=3"});
  EXPECT_EQ(bad.exitCode, 3) << "the refused Format ends the actions";
  EXPECT_EQ(bad.out,
            "Import -> 0x80040004\n"
            "Format: refused, 0x800A017C (invalid property value)\n"
            "Fatal Error: Import::DoSurfer (Uninterpretable data in the import file at row/column 0/1 (oops))\n");
  // Neither run leaves a result file behind.
  EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace quorvan
