// The KLYNPOINTX module from outside: registration, and runs through qv-invoke over a points
// file and a point list.

#include <gtest/gtest.h>

#include "controls/common/ControlIds.h"
#include "tests/controls/point/PointFiles.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

// Each test runs against the registered module; SetUp stops the test if registration failed.
class PointModule : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(module_.Registered()); }

  // qv-invoke on the Point control for a 3 x 4 result map.
  quorvan::test::ProcessResult Invoke(std::vector<std::string> actions) {
    std::vector<std::string> args{"Rows=3", "Columns=4", "NumberOfRows=3", "NumberOfColumns=4",
                                  "ForMap=" + Result().string()};
    args.insert(args.end(), actions.begin(), actions.end());
    return module_.Invoke("KLYN.KLYNPointXCtrl.1", args);
  }
  fs::path Result() const { return folder_ / "result.v"; }

  quorvan::test::RegisteredModule module_;
  quorvan::test::TempFolder folder_;
};

TEST_F(PointModule, RunsThroughInvoke) {
  // Points are column, row, value, and CARTESIAN with NROWS 3 counts rows from the bottom. "0 0
  // 2.5" lands at row 2, index 8. "3 2 9" lands at row 0, column 3, index 3, after "3 2 -1" at the
  // same cell.
  WriteText(folder_ / "points.txt",
            "MAPNAME Wells\nNCOLS 4 NROWS 3\nORIGIN 0\nCARTESIAN\nMIN 0 MAX 9\nLLX 0 LLY 0\n"
            "URX 40 URY 30\nNULL -1\nCELLSIZE 10\n0 0 2.5\n3 2 -1\n3 2 9\n");
  const auto run = Invoke({"FromFile=" + (folder_ / "points.txt").string(), "Point"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Point -> 0x00000000\n");
  ExpectCells(ReadMap(Result(), 3, 4), {0, 0, 0, 9, 0, 0, 0, 0, 2.5, 0, 0, 0}, "from the file");
  EXPECT_EQ(test::VFileBytes(Result()).Title(), "Wells");

  // Method=1 numbers the listed points instead of using their values. AddPoint takes row, column,
  // value, unflipped: the newest point, row 2 column 3 (index 11), gets 1, and the first, row 0
  // column 0, gets 2.
  const auto listed = Invoke({"Method=1", "AddPoint(0,0,4)", "AddPoint(2,3,4)", "Point"});
  EXPECT_EQ(listed.exitCode, 0) << listed.err;
  EXPECT_EQ(listed.out, "AddPoint -> 0x00000000\nAddPoint -> 0x00000000\nPoint -> 0x00000000\n");
  ExpectCells(ReadMap(Result(), 3, 4), {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "numbered newest first");

  WriteText(folder_ / "bad.txt", "1 1 1\n1 one 1\n");
  const auto bad = Invoke({"FromFile=" + (folder_ / "bad.txt").string(), "Point"});
  // The bad second line fails at field 2 ("one"). The record prints after the result line, and
  // result.v keeps the previous run's cells.
  EXPECT_EQ(bad.out,
            "Point -> 0x80040004\n"
            "Fatal Error: Point::ReadPointRecord (Uninterpretable data in the points file at row/column 2/2 (one))\n");
  ExpectCells(ReadMap(Result(), 3, 4), {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "kept");

  // A points file after a list is refused at the put with 0x800A0183. qv-invoke then stops with
  // exit code 3 and prints the reason.
  const auto refused = Invoke({"AddPoint(0,0,1)", "FromFile=x.txt"});
  EXPECT_EQ(refused.exitCode, 3);
  // rfind at position 0 checks only that the output starts with these two lines.
  EXPECT_EQ(refused.out.rfind("AddPoint -> 0x00000000\nFromFile: refused, 0x800A0183", 0), 0u) << refused.out;
  EXPECT_NE(refused.out.find("Should not define FromFile when adding a list of points."), std::string::npos)
      << refused.out;
}

}  // namespace
}  // namespace quorvan
