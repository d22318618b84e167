// The Renumber control: value and range assignments worked by hand on small maps, the null
// words, the tolerance and the order of the table; its refusals and failures, and a run through
// qv-invoke.

#include "controls/renumber/RenumberXCtrl.h"

#include <gtest/gtest.h>

#include "tests/support/InProcessControl.h"
#include "tests/support/WriteFailure.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
namespace ids = controls::renumber;

constexpr float kNull = static_cast<float>(NullCellValue);  // "KLYN_NULL"

struct Assignment {
  float newValue, low, high;
  bool range;
};
Assignment To(float newValue, float old) { return {newValue, old, old, false}; }
Assignment ToRange(float newValue, float low, float high) { return {newValue, low, high, true}; }

class RenumberControl : public test::InProcessControl<CRenumberXCtrl> {};

TEST_F(RenumberControl, AssignsNewValues) {
  const std::vector<double> cells = {1, 2, 3, 4, 5, 6, 7, N, 3.0000002};
  const struct {
    const char* what;
    std::vector<Assignment> table;
    float tolerance;
    std::vector<double> want;
  } cases[] = {
      {"one value and a range, the rest kept", {To(1, 3), ToRange(2, 4, 6)}, 0, {1, 2, 1, 2, 2, 2, 7, N, 1}},
      {"a range written high first", {ToRange(2, 6, 4)}, 0, {1, 2, 3, 2, 2, 2, 7, N, 3.0000002}},
      {"null cells by the null word", {To(0, kNull)}, 0, {1, 2, 3, 4, 5, 6, 7, 0, 3.0000002}},
      {"to null", {To(kNull, 2), ToRange(kNull, 6, 100)}, 0, {1, N, 3, 4, 5, N, N, N, 3.0000002}},
      {"a range never takes nulls", {ToRange(9, -1e30f, kNull)}, 0, {9, 9, 9, 9, 9, 9, 9, N, 9}},
      {"the later assignment wins", {ToRange(1, 0, 10), To(5, 5), ToRange(8, 7, 7)}, 0, {1, 1, 1, 1, 5, 1, 8, N, 1}},
      {"within the tolerance", {To(9, 3), ToRange(0, 5.5f, 5.6f)}, 1, {1, 9, 9, 9, 0, 0, 7, N, 9}},
      {"no table copies the map", {}, 0, {1, 2, 3, 4, 5, 6, 7, N, 3.0000002}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Prepare(3, 3);
    control_.Put(ids::RenumberMap, Variant(Map("map.v", 3, 3, cells)));
    control_.Put(ids::ComparisonTolerance, Variant(c.tolerance));
    for (const Assignment& a : c.table) {
      if (a.range)
        EXPECT_EQ(Call(ids::AddRangeAssignment, {Variant(a.newValue), Variant(a.low), Variant(a.high)}), 0);
      else
        EXPECT_EQ(Call(ids::AddAssignment, {Variant(a.newValue), Variant(a.low)}), 0);
    }
    ASSERT_EQ(Run(), 0) << ::testing::PrintToString(Records());
    ExpectCells(Result(3, 3), c.want, c.what);
  }
}

TEST_F(RenumberControl, DefaultsAndRefusals) {
  EXPECT_EQ(control_.Get(ids::ComparisonTolerance).ToFloat(), 0.0f);
  EXPECT_EQ(Put(ids::ComparisonTolerance, Variant(-0.5f)), kInvalidPropertyValue);
  EXPECT_EQ(control_.Get(ids::ComparisonTolerance).ToFloat(), 0.0f);
}

TEST_F(RenumberControl, FailuresLeaveRecordsAndNoResult) {
  ExpectBadInputsRefused(3, 3, [this](const std::string& map) {
    control_.Put(ids::RenumberMap, Variant(map));
    Call(ids::AddAssignment, {Variant(1.0f), Variant(2.0f)});
  });
  SetUp();
  Prepare(3, 3);
  ExpectExecutionFailure(
      "Fatal Error: Renumber::ExecuteRenumber (RenumberMap File and ForMap File must be set before calling "
      "ExecuteRenumber)");
}

TEST(RenumberWriteFailure, TheEarlierResultSurvives) {
  test::TempFolder inputs;
  std::vector<double> cells(60 * 60);
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<double>(i % 11);
  WriteMap(inputs / "map.v", 60, 60, cells);
  test::ExpectResultsSurviveWriteFailure({"out.v"}, [&](const fs::path& folder) {
    DispatchDriver control(ComPtr<IDispatch>::Share(new CRenumberXCtrl));
    control.Put(ids::Rows, Variant(std::int16_t{60}));
    control.Put(ids::Columns, Variant(std::int16_t{60}));
    control.Put(ids::RenumberMap, Variant((inputs / "map.v").string()));
    control.Put(ids::ForMap, Variant((folder / "out.v").string()));
    control.Call(ids::AddRangeAssignment, {Variant(1.0f), Variant(2.0f), Variant(5.0f)});
    return control.Call(ids::Renumber).ToInt32();
  });
}

TEST(RenumberModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "map.v", 2, 3, {3, 4, 5, 6, 7, N});
  // RENUMBER('A','1~3','2~4~6','0~KLYN_NULL') as the engine hands it over.
  const auto run = module.Invoke(
      "KLYN.KLYNRenumberXCtrl.1",
      {"Rows=2", "Columns=3", "RenumberMap=" + (folder / "map.v").string(), "ForMap=" + (folder / "out.v").string(),
       "AddAssignment(1,3)", "AddRangeAssignment(2,4,6)", "AddAssignment(0,3.4e38)", "Renumber"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "AddAssignment -> 0x00000000\nAddRangeAssignment -> 0x00000000\nAddAssignment -> 0x00000000\n"
            "Renumber -> 0x00000000\n");
  ExpectCells(ReadMap(folder / "out.v", 2, 3), {1, 2, 2, 2, 7, 0}, "renumbered");
}

}  // namespace
}  // namespace quorvan
