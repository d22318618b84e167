// The KLYNCONFIGUREX module from outside: registration, and a run through qv-invoke.

#include <gtest/gtest.h>

#include "controls/common/ControlIds.h"
#include "tests/controls/configure/ConfigureMaps.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

class ConfigureModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module_.Registered());
  }

  quorvan::test::RegisteredModule module_;
  quorvan::test::TempFolder folder_;
};

TEST_F(ConfigureModule, RunsThroughInvoke) {
  // Two clumps of 7 beside a ring of 1 around a null, as the engine hands them over.
  WriteMap(folder_ / "temp1.v", 3, 5, {1, 1, 1, 7, 0,
                                       1, N, 1, 0, 0,
                                       1, 1, 1, 0, 7});
  const std::string out = (folder_ / "outtemp.v").string();
  const std::string report = (folder_ / "shape.txt").string();
  const auto run = module_.Invoke("KLYN.kLYNConfigureXCtrl.1",
                                  {"Rows=3", "Columns=5", "ConfigureMap=" + (folder_ / "temp1.v").string(), "Mode=4",
                                   "ReportMode=2", "Scale=3.28084", "ForMap=" + out, "ToFile=" + report, "Configure"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Configure -> 0x00000000\n");
  const auto cells = ReadMap(out, 3, 5);
  const std::vector<float> fragments{1, 1, 1, 2, 1,
                                     1, 0, 1, 1, 1,
                                     1, 1, 1, 1, 2};
  EXPECT_EQ(cells, fragments);
  EXPECT_EQ(ReadText(report),
            "\n\nResult of Configure on \n"
            "  MAP    EDGE          OCTAGONAL        CONVEXITY\n"
            " VALUE  CELLS   SIDES    SIDES    CELLS    INDEX   HOLES  FRAGMTS  EULER\n"
            "  0.00      4      10      22        4    84.95       0     1.00   0.00\n"
            "  1.00      8      16      40        8    66.37       1     1.00   1.00\n"
            "  7.00      2       8      16        2    66.37       0     2.00  -1.00\n");

  const auto refused = module_.Invoke("KLYN.kLYNConfigureXCtrl.1",
                                      {"Rows=3", "Columns=5", "ConfigureMap=" + (folder_ / "temp1.v").string(),
                                       "Configure"});
  EXPECT_EQ(refused.out,
            "Configure -> 0x8004000E\n"
            "Fatal Error: CConfigureXCtrl::Configure (Scale must be greater than 0 (0))\n");
}

}  // namespace
}  // namespace quorvan
