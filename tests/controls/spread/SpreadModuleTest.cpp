// The KLYNSPREADX module from outside: registered into a private class registry and driven by
// qv-invoke, as a host would, on .v files the test writes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/common/ControlIds.h"
#include "tests/controls/spread/SpreadMaps.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/TempFolder.h"

using namespace quorvan::spread_test;

namespace {

TEST(SpreadModule, RunsThroughQvInvoke) {
  const quorvan::test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());

  quorvan::test::TempFolder folder;
  WriteMap(folder / "start.v", 3, 3, {0, 0, 0, 0, 0, 0, 5, 0, 0});
  WriteMap(folder / "friction.v", 3, 3, {1, 1, 1, 2, 0, 1, 1, 1, 1});
  const auto run = module.Invoke("KLYN.KLYNSpreadXCtrl.1",
                                 {"Rows=3", "Columns=3", "ForMap=" + (folder / "out.v").string(),
                                  "StarterMap=" + (folder / "start.v").string(),
                                  "FrictionMap=" + (folder / "friction.v").string(), "To=9", "MapName=Cost",
                                  "Spread", "Label(1)?", "Label(100)?", "Label(101)?"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "Spread -> 0x00000000\n"
            "Label = 1 unit away\n"
            "Label = Cost\n"
            "Label = (null)\n");
  // The start in the lower left corner; the middle cell is blocked, entering (1, 0) costs 2.
  ExpectCells(ReadMap(folder / "out.v", 3, 3),
              {3, 2 + R, 2 + R,
               2, 9, 1 + R,
               0, 1, 2},
              "through qv-invoke");

  // A missing friction map: the run fails and the stack says why.
  const auto missing = module.Invoke("KLYN.KLYNSpreadXCtrl.1",
                                     {"Rows=3", "Columns=3", "ForMap=" + (folder / "out.v").string(),
                                      "StarterMap=" + (folder / "start.v").string(),
                                      "FrictionMap=" + (folder / "gone.v").string(), "Spread"});
  EXPECT_EQ(missing.exitCode, 0) << missing.err;
  EXPECT_EQ(missing.out, "Spread -> 0x80040004\nFatal Error: Varray::OpenVFile (Failed to open file " +
                             (folder / "gone.v").string() + " (No such file or directory))\n");
}

}  // namespace
