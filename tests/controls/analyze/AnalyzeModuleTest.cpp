// The KLYNANALYZEX module from outside: registration, and a run through qv-invoke over .v
// files the test writes, as the engine drives an ANALYZE step.

#include <gtest/gtest.h>

#include "controls/common/ControlIds.h"
#include "tests/controls/analyze/AnalyzeMaps.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

class AnalyzeModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module_.Registered());
    WriteFourMaps(folder_.Path());
  }

  quorvan::test::ProcessResult Invoke(std::vector<std::string> actions) {
    std::vector<std::string> args{"Rows=2", "Columns=3",
                                  "ForMap=" + Result().string()};
    args.insert(args.end(), actions.begin(), actions.end());
    return module_.Invoke("KLYN.KLYNAnalyzeXCtrl.1", args);
  }
  std::string Map(const char* name) const { return (folder_ / name).string(); }
  fs::path Result() const { return folder_ / "outtemp.v"; }

  quorvan::test::RegisteredModule module_;
  quorvan::test::TempFolder folder_;
};

TEST_F(AnalyzeModule, RunsThroughInvoke) {
  // ANALYZE('A',,'~B','~C~2',,,'MEAN') as the engine hands it over, Ignoring left at 0.
  const auto run = Invoke({"AddMap(" + Map("A.v") + ")", "AddMap(" + Map("B.v") + ")",
                           "AddWeightedMap(" + Map("C.v") + ",2)", "Ignoring=0", "Command=0", "Analyze"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "AddMap -> 0x00000000\nAddMap -> 0x00000000\nAddWeightedMap -> 0x00000000\nAnalyze -> 0x00000000\n");
  ExpectCells(ReadMap(Result(), kRows, kColumns), {3, 1.5, 1.5, 5, N, 3.75}, "weighted mean");

  const auto all = Invoke({"AddMap(" + Map("A.v") + ")", "Command=15", "Analyze"});
  EXPECT_EQ(all.out, "AddMap -> 0x00000000\nAnalyze -> 0x00000000\n");
  ExpectCells(ReadMap(folder_ / "outtempVARIETY.v", kRows, kColumns), {1, 1, 1, 1, N, 1}, "variety of A");

  const auto none = Invoke({"Analyze"});
  EXPECT_EQ(none.out, "Analyze -> 0x80040007\n");

  const auto early = Invoke({"Rows=-1"});
  EXPECT_EQ(early.exitCode, 3);
  EXPECT_EQ(early.out, "Rows: refused, 0x800A017C (invalid property value)\n");

  const auto failed = Invoke({"AddMap(" + Map("none.v") + ")", "Analyze"});
  EXPECT_EQ(failed.out, "AddMap -> 0x00000000\nAnalyze -> 0x80040004\nFatal Error: Varray::OpenVFile (Failed to "
                        "open file " + Map("none.v") + " (No such file or directory))\n");
  ExpectCells(ReadMap(Result(), kRows, kColumns), {3, 1.5, 1.5, 5, N, 3.75}, "kept");
}

}  // namespace
}  // namespace quorvan
