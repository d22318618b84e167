// The Slice control: equal intervals worked by hand on small maps, with the map's own range and
// a given one, ZEROFILL and COMPLETELY; its refusals and failures, and a run through qv-invoke.

#include "controls/slice/SliceXCtrl.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/InProcessControl.h"
#include "tests/support/WriteFailure.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
namespace ids = controls::slice;

const std::vector<double> kRamp = {0, 1, 2, 3, 4, 5, 6, 7, 8, N};

class SliceControl : public test::InProcessControl<CSliceXCtrl> {};

TEST_F(SliceControl, CutsTheRangeIntoEqualLevels) {
  const struct {
    const char* what;
    std::vector<double> cells;
    float levels;
    std::optional<float> low, high;
    std::optional<std::int32_t> mode;
    std::vector<double> want;
  } cases[] = {
      {"the map's range in four", kRamp, 4, {}, {}, {}, {1, 1, 2, 2, 3, 3, 4, 4, 4, N}},
      {"a given range, zero outside", kRamp, 2, 2, 6, SliceZEROFILL, {0, 0, 1, 1, 2, 2, 2, 0, 0, N}},
      {"a given range, completely", kRamp, 2, 2, 6, SliceCOMPLETELY, {1, 1, 1, 1, 2, 2, 2, 2, 2, N}},
      {"only the low end given", kRamp, 3, 5, {}, {}, {0, 0, 0, 0, 0, 1, 2, 3, 3, N}},
      {"a flat map is one level", {5, 5, N, 5, 5, 5, 5, 5, 5, 5}, 4, {}, {}, {}, {1, 1, N, 1, 1, 1, 1, 1, 1, 1}},
      {"a map of nulls stays null", std::vector<double>(10, N), 4, {}, {}, {}, std::vector<double>(10, N)},
      // A level holds its lower bound even where the bound's quotient falls a hair short.
      {"a value on a bound opens its level", {0, 49, 98, 48.5, 49.5, N, 0, 0, 0, 0}, 2, {}, {}, {},
       {1, 2, 2, 1, 2, N, 1, 1, 1, 1}},
      {"on each bound of three levels", {0, 49, 98, 147, 48.5, 97.5, N, 0, 0, 0}, 3, {}, {}, {},
       {1, 2, 3, 3, 1, 2, N, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Prepare(2, 5);
    control_.Put(ids::SliceMap, Variant(Map("map.v", 2, 5, c.cells)));
    control_.Put(ids::Levels, Variant(c.levels));
    if (c.low) control_.Put(ids::LowValue, Variant(*c.low));
    if (c.high) control_.Put(ids::HighValue, Variant(*c.high));
    if (c.mode) control_.Put(ids::Mode, Variant(*c.mode));
    ASSERT_EQ(Run(), 0) << ::testing::PrintToString(Records());
    ExpectCells(Result(2, 5), c.want, c.what);
    EXPECT_EQ(control_.Get(ids::Mode).ToInt32(), c.mode.value_or(SliceZEROFILL));
  }
}

TEST_F(SliceControl, DefaultsAndRefusals) {
  EXPECT_EQ(control_.Get(ids::Levels).ToFloat(), 4.0f);
  EXPECT_TRUE(IsNullCell(control_.Get(ids::LowValue).ToFloat()));
  EXPECT_TRUE(IsNullCell(control_.Get(ids::HighValue).ToFloat()));
  EXPECT_EQ(control_.Get(ids::Mode).ToInt32(), SliceZEROFILL);
  EXPECT_EQ(Put(ids::Mode, Variant(std::int32_t{2})), kInvalidPropertyValue);
  EXPECT_EQ(Put(ids::Levels, Variant(0.4f)), kInvalidPropertyValue);
  EXPECT_EQ(Put(ids::Levels, Variant(-3.0f)), kInvalidPropertyValue);
  EXPECT_EQ(Put(ids::Levels, Variant(0.5f)), 0);  // rounds to one level
  EXPECT_EQ(control_.Get(ids::Mode).ToInt32(), SliceZEROFILL);
}

TEST_F(SliceControl, FailuresLeaveRecordsAndNoResult) {
  ExpectBadInputsRefused(2, 5, [this](const std::string& map) { control_.Put(ids::SliceMap, Variant(map)); });
  SetUp();
  Prepare(2, 5);
  ExpectExecutionFailure(
      "Fatal Error: Slice::ExecuteSlice (SliceMap File and ForMap File must be set before calling ExecuteSlice)");
  SetUp();
  Prepare(2, 5);
  control_.Put(ids::SliceMap, Variant(Map("ramp.v", 2, 5, kRamp)));
  control_.Put(ids::LowValue, Variant(9.0f));  // above the map's largest value, 8
  ExpectExecutionFailure("Fatal Error: Slice::ExecuteSlice (LowValue 9 is greater than HighValue 8)");
}

TEST(SliceWriteFailure, TheEarlierResultSurvives) {
  test::TempFolder inputs;
  std::vector<double> cells(60 * 60);
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<double>(i % 101);
  WriteMap(inputs / "map.v", 60, 60, cells);
  test::ExpectResultsSurviveWriteFailure({"out.v"}, [&](const fs::path& folder) {
    DispatchDriver control(ComPtr<IDispatch>::Share(new CSliceXCtrl));
    control.Put(ids::Rows, Variant(std::int16_t{60}));
    control.Put(ids::Columns, Variant(std::int16_t{60}));
    control.Put(ids::SliceMap, Variant((inputs / "map.v").string()));
    control.Put(ids::ForMap, Variant((folder / "out.v").string()));
    return control.Call(ids::Slice).ToInt32();
  });
}

TEST(SliceModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "map.v", 2, 5, kRamp);
  const auto run = module.Invoke("KLYN.KLYNSliceXCtrl.1",
                                 {"Rows=2", "Columns=5", "SliceMap=" + (folder / "map.v").string(),
                                  "ForMap=" + (folder / "out.v").string(), "Levels=2", "LowValue=2", "HighValue=6",
                                  "Mode=1", "Slice", "Mode?"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Slice -> 0x00000000\nMode = 1\n");
  ExpectCells(ReadMap(folder / "out.v", 2, 5), {1, 1, 1, 1, 2, 2, 2, 2, 2, N}, "completely");
}

}  // namespace
}  // namespace quorvan
