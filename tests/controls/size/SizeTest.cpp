// The Size control: hand-counted groups of small maps, its failures, and a run through
// qv-invoke.

#include "controls/size/SizeXCtrl.h"

#include <gtest/gtest.h>

#include "tests/support/InProcessControl.h"
#include "tests/support/WriteFailure.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
namespace ids = controls::size;

class SizeControl : public test::InProcessControl<CSizeXCtrl> {};

TEST_F(SizeControl, GivesEachCellItsGroupsSize) {
  const struct {
    const char* what;
    int rows, columns;
    std::vector<double> cells, want;
  } cases[] = {
      // The L of 5s reaches the lone 5 at a corner; the 0s meet at a corner too.
      {"L shape", 4, 4,
       {5, 5, 0, 0,  //
        5, 0, 0, 7,  //
        5, 5, 0, 7,  //
        0, 0, 5, N},
       {6, 6, 7, 7,  //
        6, 7, 7, 2,  //
        6, 6, 7, 2,  //
        7, 7, 6, N}},
      {"U joined late", 3, 4, {1, 0, 1, 9, 1, 0, 1, 9, 1, 1, 1, 9}, {7, 2, 7, 3, 7, 2, 7, 3, 7, 7, 7, 3}},
      {"nearly equal cells are one value", 1, 3, {2, 2.000001, N}, {2, 2, N}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Prepare(c.rows, c.columns);
    control_.Put(ids::OldMap, Variant(Map("old.v", c.rows, c.columns, c.cells)));
    ASSERT_EQ(Run(), 0) << ::testing::PrintToString(Records());
    ExpectCells(Result(c.rows, c.columns), c.want, c.what);
  }
}

TEST_F(SizeControl, FailuresLeaveRecordsAndNoResult) {
  ExpectBadInputsRefused(3, 3, [this](const std::string& map) { control_.Put(ids::OldMap, Variant(map)); });
  SetUp();
  Prepare(3, 3);
  ExpectExecutionFailure(
      "Fatal Error: Size::ExecuteSize (OldMap File and ForMap File must be set before calling ExecuteSize)");
}

TEST(SizeWriteFailure, TheEarlierResultSurvives) {
  test::TempFolder inputs;
  std::vector<double> cells(60 * 60);
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<double>(i % 7 % 3);
  WriteMap(inputs / "old.v", 60, 60, cells);
  test::ExpectResultsSurviveWriteFailure({"out.v"}, [&](const fs::path& folder) {
    DispatchDriver control(ComPtr<IDispatch>::Share(new CSizeXCtrl));
    control.Put(ids::Rows, Variant(std::int16_t{60}));
    control.Put(ids::Columns, Variant(std::int16_t{60}));
    control.Put(ids::OldMap, Variant((inputs / "old.v").string()));
    control.Put(ids::ForMap, Variant((folder / "out.v").string()));
    return control.Call(ids::Size).ToInt32();
  });
}

TEST(SizeModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "old.v", 2, 3, {4, 1, 1, 1, 4, N});
  const auto run = module.Invoke("KLYN.KLYNSizeXCtrl.1", {"Rows=2", "Columns=3", "OldMap=" + (folder / "old.v").string(),
                                                          "ForMap=" + (folder / "out.v").string(), "Size"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Size -> 0x00000000\n");
  ExpectCells(ReadMap(folder / "out.v", 2, 3), {2, 3, 3, 3, 2, N}, "cells joined at corners");
}

}  // namespace
}  // namespace quorvan
