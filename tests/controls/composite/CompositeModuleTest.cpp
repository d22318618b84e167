// The KLYNCOMPOSITEX module from outside: registration, and a run end to end through
// qv-invoke over .v files the test writes.

#include <gtest/gtest.h>

#include "controls/common/ControlIds.h"
#include "tests/support/MapFiles.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

// Each test starts from a registered module and two 2 x 4 maps. Invoke puts the dimensions and the
// three map paths before the given actions, so every call sets them afresh and then runs the
// actions in order.
class CompositeModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module_.Registered());
    WriteMap(folder_ / "zones.v", 2, 4, {1, 1, 1, 2, 2, 2, N, 7});
    WriteMap(folder_ / "data.v", 2, 4, {1, 1, 4, 3, 5, 3, 9, N});
  }

  quorvan::test::ProcessResult Invoke(std::vector<std::string> actions) {
    std::vector<std::string> args{"Rows=2", "Columns=4",
                                  "TemplateMap=" + (folder_ / "zones.v").string(),
                                  "DataMap=" + (folder_ / "data.v").string(),
                                  "ForMap=" + Result().string()};
    args.insert(args.end(), actions.begin(), actions.end());
    return module_.Invoke("KLYN.KLYNCompositeXCtrl.1", args);
  }
  fs::path Result() const { return folder_ / "result.v"; }

  quorvan::test::RegisteredModule module_;
  quorvan::test::TempFolder folder_;
};

TEST_F(CompositeModule, RunsThroughInvoke) {
  // Asking for a label before any Composite run is refused with exit code 3 and the module's
  // message.
  const auto refused = Invoke({"Label(0)?"});
  EXPECT_EQ(refused.exitCode, 3);
  EXPECT_NE(refused.out.find("\"Composite\" command must be executed before getting labels."),
            std::string::npos)
      << refused.out;

  // Zone 1 holds the data 1, 1, 4 and zone 2 holds 3, 5, 3, so the majorities are 1 and 3. The
  // template null and zone 7, whose one data cell is null, stay null, and label 100 prints (null).
  const auto run = Invoke({"Command=7", "Composite", "Label(0)?", "Label(100)?"});  // MAJORITY
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "Composite -> 0x00000000\n"
            "Label = Majority Value\n"
            "Label = (null)\n");
  ExpectCells(ReadMap(Result(), 2, 4), {1, 1, 1, 3, 3, 3, N, N}, "majority");

  // An empty DataMap makes the run fail, and the result of the run before is left as it was.
  const auto failed = Invoke({"DataMap=", "Composite"});
  EXPECT_EQ(failed.out,
            "Composite -> 0x80040004\n"
            "Fatal Error: Composite::ExecuteComposite (Path cannot be Null value)\n");
  ExpectCells(ReadMap(Result(), 2, 4), {1, 1, 1, 3, 3, 3, N, N}, "kept");
}

}  // namespace
}  // namespace quorvan
