// The Cover control: maps laid over one another by hand, with the Ignoring value and nulls
// transparent; its refusals and failures, and a run through qv-invoke.

#include "controls/cover/CoverXCtrl.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/InProcessControl.h"
#include "tests/support/WriteFailure.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
namespace ids = controls::cover;

const std::vector<double> kA = {1, 2, 3, 4, N, 6};
const std::vector<double> kB = {0, 7, N, 0, 8, 0};
const std::vector<double> kC = {9, 0, 0, N, 0, 5};

class CoverControl : public test::InProcessControl<CCoverXCtrl> {};

// For each cell, the value of the last map that is neither null nor the Ignoring value wins.
// Otherwise the earlier value stays. In the first case, cell 5 holds 6, then 0 (ignored), then 5,
// so the result is 5.
TEST_F(CoverControl, LaterMapsCoverEarlierOnes) {
  const struct {
    const char* what;
    std::vector<std::vector<double>> maps;
    std::optional<float> ignoring;
    std::vector<double> want;
  } cases[] = {
      {"0 ignored by default", {kA, kB, kC}, {}, {9, 7, 3, 4, 8, 5}},
      {"5 ignored, 0 covers", {kA, kB, kC}, 5, {9, 0, 0, 0, 0, 0}},
      {"only nulls ignored", {kA, kB, kC}, static_cast<float>(NullCellValue), {9, 0, 0, 0, 0, 5}},
      {"the order counts", {kA, kC, kB}, 5, {0, 7, 0, 0, 8, 0}},
      {"the base is kept as it is", {kB}, {}, kB},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs again so that each case starts from a newly set-up fixture.
    SetUp();
    Prepare(2, 3);
    for (std::size_t m = 0; m < c.maps.size(); ++m)
      EXPECT_EQ(Call(ids::AddMap, {Variant(Map("map" + std::to_string(m) + ".v", 2, 3, c.maps[m]))}), 0);
    // Ignoring is set only when the case gives a value; otherwise the default 0 applies.
    if (c.ignoring) control_.Put(ids::Ignoring, Variant(*c.ignoring));
    ASSERT_EQ(Run(), 0) << ::testing::PrintToString(Records());
    ExpectCells(Result(2, 3), c.want, c.what);
  }
}

TEST_F(CoverControl, DefaultsAndRefusals) {
  EXPECT_EQ(control_.Get(ids::Ignoring).ToFloat(), 0.0f);
  EXPECT_EQ(Call(ids::AddMap, {Variant(std::string())}), controls::scode_DataEntryFailure);
}

TEST_F(CoverControl, FailuresLeaveRecordsAndNoResult) {
  const std::string a = Map("a.v", 2, 3, kA);
  // The lambda adds a good map and then the bad one, so the refusal is checked with a valid map
  // already added.
  ExpectBadInputsRefused(2, 3, [&](const std::string& map) {
    Call(ids::AddMap, {Variant(a)});
    Call(ids::AddMap, {Variant(map)});
  });
  SetUp();
  Prepare(2, 3);
  // No map is added and ForMap is not set, so the run fails with this message.
  ExpectExecutionFailure(
      "Fatal Error: Cover::ExecuteCover (A map must be added and the ForMap File set before calling ExecuteCover)");
}

TEST(CoverWriteFailure, TheEarlierResultSurvives) {
  test::TempFolder inputs;
  std::vector<double> cells(60 * 60);
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<double>(i % 5);
  WriteMap(inputs / "a.v", 60, 60, cells);
  test::ExpectResultsSurviveWriteFailure({"out.v"}, [&](const fs::path& folder) {
    DispatchDriver control(ComPtr<IDispatch>::Share(new CCoverXCtrl));
    control.Put(ids::Rows, Variant(std::int16_t{60}));
    control.Put(ids::Columns, Variant(std::int16_t{60}));
    control.Call(ids::AddMap, {Variant((inputs / "a.v").string())});
    // The same map is added twice, so there are two layers to lay over each other.
    control.Call(ids::AddMap, {Variant((inputs / "a.v").string())});
    control.Put(ids::ForMap, Variant((folder / "out.v").string()));
    return control.Call(ids::Cover).ToInt32();
  });
}

TEST(CoverModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "a.v", 2, 3, kA);
  WriteMap(folder / "b.v", 2, 3, kB);
  // COVER('A','B',7) as the engine hands it over.
  const auto run = module.Invoke("KLYN.KLYNCoverXCtrl.1",
                                 {"Rows=2", "Columns=3", "ForMap=" + (folder / "out.v").string(),
                                  "AddMap(" + (folder / "a.v").string() + ")",
                                  "AddMap(" + (folder / "b.v").string() + ")", "Ignoring=7", "Cover"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "AddMap -> 0x00000000\nAddMap -> 0x00000000\nCover -> 0x00000000\n");
  ExpectCells(ReadMap(folder / "out.v", 2, 3), {0, 2, 3, 0, 8, 0}, "7 ignored");
}

}  // namespace
}  // namespace quorvan
