// The KLYNSCANX module from outside: registration, and a run through qv-invoke over .v files
// the test writes.

#include <gtest/gtest.h>

#include "controls/common/ControlIds.h"
#include "tests/support/MapFiles.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

class ScanModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module_.Registered());
    WriteMap(folder_ / "elevation.v", 3, 3, {3, 1, 4, 1, 5, 9, 2, 6, N});
    WriteMap(folder_ / "around.v", 3, 3, {1, 1, 0, 1, 1, 0, 0, 0, 1});
  }

  quorvan::test::ProcessResult Invoke(std::vector<std::string> actions) {
    std::vector<std::string> args{"Rows=3", "Columns=3",
                                  "ScanMap=" + (folder_ / "elevation.v").string(), "ForMap=" + Result().string()};
    args.insert(args.end(), actions.begin(), actions.end());
    return module_.Invoke("KLYN.KLYNScanXCtrl.1", args);
  }
  std::filesystem::path Result() const { return folder_ / "result.v"; }

  quorvan::test::RegisteredModule module_;
  quorvan::test::TempFolder folder_;
};

TEST_F(ScanModule, RunsThroughInvoke) {
  // SCAN(Elevation, MAXIMUM, 0, 1, SQUARE, Around): the scanner keeps the top-left 2 x 2 and
  // the bottom-right cell, whose own value is null.
  const auto run = Invoke({"ScannerMap=" + (folder_ / "around.v").string(), "Mode=4", "Shape=1", "Within=1", "Scan"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Scan -> 0x00000000\n");
  ExpectCells(ReadMap(Result(), 3, 3), {5, 9, 0, 6, 9, 0, 0, 0, N}, "maximum around");

  const auto refused = Invoke({"Mode=12", "Scan"});
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_EQ(refused.out, "Mode: refused, 0x800A017C (invalid property value)\n");

  const auto failed = Invoke({"ScanMap=" + (folder_ / "none.v").string(), "Scan"});
  EXPECT_EQ(failed.exitCode, 0) << failed.err;
  EXPECT_EQ(failed.out, "Scan -> 0x80040003\nFatal Error: Varray::OpenVFile (Failed to open file " +
                            (folder_ / "none.v").string() + " (No such file or directory))\n");
  ExpectCells(ReadMap(Result(), 3, 3), {5, 9, 0, 6, 9, 0, 0, 0, N}, "kept");
}

}  // namespace
}  // namespace quorvan
