// The Intersect control: two small maps cross-classified by hand through a table, with
// COMPLETELY and both fills; its refusals and failures, and a run through qv-invoke.

#include "controls/intersect/IntersectXCtrl.h"

#include <gtest/gtest.h>

#include "tests/support/InProcessControl.h"
#include "tests/support/WriteFailure.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
namespace ids = controls::intersect;

// Cell 6 holds 1.000001, which every case expects to classify exactly like 1; cell 5 is null.
const std::vector<double> kSoil = {1, 1, 2, 2, 3, N, 1.000001, 3};
// Cell 7 is null on the second map, so cell 7 of every result is null too.
const std::vector<double> kSlope = {10, 20, 10, 20, 10, 10, 10, N};

class IntersectControl : public test::InProcessControl<CIntersectXCtrl> {};

// Each case puts the two maps, adds its table rows through AddCombination, sets Completely and
// Fill, runs, and compares all eight cells; a null in either map gives null in every case.
TEST_F(IntersectControl, CrossClassifiesPairs) {
  // Rows read as new value, value on the first map, value on the second: (1, 10) becomes 100 and
  // (2, 20) becomes 200.
  const std::vector<IntersectCombination> table = {{100, 1, 10}, {200, 2, 20}};
  const struct {
    const char* what;
    std::vector<IntersectCombination> table;
    bool completely;
    std::int32_t fill;
    std::vector<double> want;
  } cases[] = {
      {"the table, 0 elsewhere", table, false, IntersectZEROFILL, {100, 0, 0, 200, 0, N, 100, N}},
      {"the table, the first map elsewhere", table, false, IntersectOLDFILL, {100, 1, 2, 200, 3, N, 100, N}},
      {"completely, after the table's values", table, true, IntersectZEROFILL, {100, 201, 202, 200, 203, N, 100, N}},
      {"completely without a table", {}, true, IntersectOLDFILL, {1, 2, 3, 4, 5, N, 1, N}},
      {"a later row wins", {{100, 1, 10}, {7.5f, 1, 10}}, true, IntersectZEROFILL,
       {7.5, 101, 102, 103, 104, N, 7.5, N}},
  };
  // All cases run inside one test, so SetUp is called again to give each case a fresh control.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Prepare(2, 4);
    control_.Put(ids::IntersectMap, Variant(Map("soil.v", 2, 4, kSoil)));
    control_.Put(ids::WithMap, Variant(Map("slope.v", 2, 4, kSlope)));
    for (const IntersectCombination& row : c.table)
      EXPECT_EQ(Call(ids::AddCombination, {Variant(row.newValue), Variant(row.first), Variant(row.second)}), 0);
    control_.Put(ids::Completely, Variant(c.completely));
    control_.Put(ids::Fill, Variant(c.fill));
    // On failure the control's error records are printed to show why the run failed.
    ASSERT_EQ(Run(), 0) << ::testing::PrintToString(Records());
    ExpectCells(Result(2, 4), c.want, c.what);
  }
}

// A fresh control has Fill at zero fill and Completely as a false automation Boolean; a Fill of 2
// is refused and the earlier value stays.
TEST_F(IntersectControl, DefaultsAndRefusals) {
  EXPECT_EQ(control_.Get(ids::Fill).ToInt32(), IntersectZEROFILL);
  EXPECT_EQ(control_.Get(ids::Completely).Type(), VarType::Bool);
  EXPECT_FALSE(control_.Get(ids::Completely).ToBool());
  EXPECT_EQ(Put(ids::Fill, Variant(std::int32_t{2})), kInvalidPropertyValue);
  EXPECT_EQ(control_.Get(ids::Fill).ToInt32(), IntersectZEROFILL);
}

// First each bad WithMap from the shared helper must be refused; then, with only IntersectMap put,
// the run must fail with exactly the quoted record.
TEST_F(IntersectControl, FailuresLeaveRecordsAndNoResult) {
  const std::string soil = Map("soil.v", 2, 4, kSoil);
  ExpectBadInputsRefused(2, 4, [&](const std::string& map) {
    control_.Put(ids::IntersectMap, Variant(soil));
    control_.Put(ids::WithMap, Variant(map));
  });
  SetUp();
  Prepare(2, 4);
  control_.Put(ids::IntersectMap, Variant(soil));
  ExpectExecutionFailure(
      "Fatal Error: Intersect::ExecuteIntersect (IntersectMap, WithMap and ForMap must be set before calling "
      "ExecuteIntersect)");
}

// A 60 x 60 map of values 0 to 4 crossed with itself completely; the lambda runs into the given
// folder and returns the run's result code.
TEST(IntersectWriteFailure, TheEarlierResultSurvives) {
  test::TempFolder inputs;
  std::vector<double> cells(60 * 60);
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<double>(i % 5);
  WriteMap(inputs / "a.v", 60, 60, cells);
  test::ExpectResultsSurviveWriteFailure({"out.v"}, [&](const fs::path& folder) {
    DispatchDriver control(ComPtr<IDispatch>::Share(new CIntersectXCtrl));
    control.Put(ids::Rows, Variant(std::int16_t{60}));
    control.Put(ids::Columns, Variant(std::int16_t{60}));
    control.Put(ids::IntersectMap, Variant((inputs / "a.v").string()));
    control.Put(ids::WithMap, Variant((inputs / "a.v").string()));
    control.Put(ids::ForMap, Variant((folder / "out.v").string()));
    control.Put(ids::Completely, Variant(true));
    return control.Call(ids::Intersect).ToInt32();
  });
}

// Arguments are passed as text: -1 is automation true for Completely, and each call's result code
// is echoed on its own output line.
TEST(IntersectModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "soil.v", 2, 4, kSoil);
  WriteMap(folder / "slope.v", 2, 4, kSlope);
  // INTERSECT('Soil','Slope','100~1~10','200~2~20','COMPLETELY') as the engine hands it over.
  const auto run = module.Invoke(
      "KLYN.KLYNIntersectXCtrl.1",
      {"Rows=2", "Columns=4", "IntersectMap=" + (folder / "soil.v").string(),
       "WithMap=" + (folder / "slope.v").string(), "ForMap=" + (folder / "out.v").string(),
       "AddCombination(100,1,10)", "AddCombination(200,2,20)", "Completely=-1", "Fill=0", "Intersect"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "AddCombination -> 0x00000000\nAddCombination -> 0x00000000\nIntersect -> 0x00000000\n");
  // The same cells as the completely case of the table test.
  ExpectCells(ReadMap(folder / "out.v", 2, 4), {100, 201, 202, 200, 203, N, 100, N}, "completely");
}

}  // namespace
}  // namespace quorvan
