// The KLYNCOMPUTEX module from outside: registration, and runs through qv-invoke over .v
// files the test writes.

#include <gtest/gtest.h>

#include "controls/common/ControlIds.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

class ComputeModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module_.Registered());
    fs::create_directory(folder_ / "work");
    WriteMap(folder_ / "A.v", 3, 2, {1, 2, -4, 0, 9, N});
    WriteMap(folder_ / "B.v", 3, 2, {3, 0, 2, 5, -1, 7});
  }

  // qv-invoke on the Compute control with Rows, Columns, DatabasePath and ForMap set.
  quorvan::test::ProcessResult Invoke(std::vector<std::string> actions) {
    std::vector<std::string> args{"Rows=3", "Columns=2", "DatabasePath=" + (folder_ / "work").string(),
                                  "ForMap=" + Result().string()};
    args.insert(args.end(), actions.begin(), actions.end());
    return module_.Invoke("KLYN.KLYNComputeXCtrl.1", args);
  }
  std::string Map(const char* name) const { return "OperandMap=" + (folder_ / name).string(); }
  fs::path Result() const { return folder_ / "result.v"; }

  quorvan::test::RegisteredModule module_;
  quorvan::test::TempFolder folder_;
};

TEST_F(ComputeModule, RunsThroughInvoke) {
  // (A - B) * 2 with the constant and operator codes as a host sends them.
  const auto run = Invoke({Map("A.v"), Map("B.v"), "Operation=1", "Constant=2", "Operation=2", "Compute"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Compute -> 0x00000000\n");
  ExpectCells(ReadMap(Result(), 3, 2), {-4, 4, -12, -10, 20, N}, "(A - B) * 2");
  EXPECT_TRUE(FolderEntries(folder_ / "work").empty());

  const auto warned = Invoke({Map("A.v"), "Operation=10", "Compute"});  // LN
  EXPECT_EQ(warned.out,
            "Compute -> 0x00000000\n"
            " Error     : Compute (An illegal function call occured and the value was stored as Null)\n");
  ExpectCells(ReadMap(Result(), 3, 2), {0, std::log(2.0), N, N, std::log(9.0), N}, "LN A");

  const auto failed = Invoke({Map("A.v"), "Operation=0", "Compute"});
  EXPECT_EQ(failed.out,
            "Compute -> 0x80040004\n"
            "Fatal Error: Compute::DoBinary (Illegal number of arguments for Binary Operator)\n");
  ExpectCells(ReadMap(Result(), 3, 2), {0, std::log(2.0), N, N, std::log(9.0), N}, "kept");

  const auto twoLeft = Invoke({Map("A.v"), Map("B.v"), "Compute"});
  EXPECT_EQ(twoLeft.out,
            "Compute -> 0x80040004\n"
            "Fatal Error: Compute::ExecuteCompute (The list left 2 values where one was expected; an "
            "operator is missing)\n");
  EXPECT_TRUE(FolderEntries(folder_ / "work").empty());
  EXPECT_EQ(FolderEntries(folder_.Path()).size(), 4u);  // A.v, B.v, result.v, work
}

}  // namespace
}  // namespace quorvan
