// The surface and distance controls (Slope, Orient, Profile, Drain, Radiate, Span,
// Interpolate) against the contract every operation control keeps, one table row a control:
// dimensions checked, inputs read, the output staged and renamed over ForMap only after a clean
// run (a failed write included), failures as result codes with their records, bad
// enumerations refused, and the mode read back after the run.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "controls/common/ModuleErrors.h"
#include "controls/drain/DrainXCtrl.h"
#include "controls/interpolate/InterpolateXCtrl.h"
#include "controls/orient/OrientXCtrl.h"
#include "controls/profile/ProfileXCtrl.h"
#include "controls/radiate/RadiateXCtrl.h"
#include "controls/slope/SlopeXCtrl.h"
#include "controls/span/SpanXCtrl.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WriteFailure.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;

struct ControlCase {
  const char* op;
  std::function<IDispatch*()> make;
  std::vector<const char*> maps;  // input properties, the required one first; each gets in.v
  std::vector<std::pair<const char*, Variant>> settings;  // a valid run's other properties
  std::vector<std::pair<const char*, Variant>> refused;   // values out of a member's range
  const char* notSet;  // the record of an empty required map
  const char* report = nullptr;  // a report file's property, written beside the result
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.op; }

template <class T>
IDispatch* Make() {
  return static_cast<IDispatch*>(new T);
}

const ControlCase kCases[] = {
    {"Slope", Make<CSlopeXCtrl>, {"SurfaceMap"}, {{"Mode", Variant(std::int32_t{0})}, {"Scale", Variant(10.0f)}},
     {{"Mode", Variant(std::int32_t{4})}, {"Mode", Variant(std::int32_t{-1})}, {"Scale", Variant(0.0f)}},
     "SurfaceMap and ForMap must be set before calling Slope"},
    {"Orient", Make<COrientXCtrl>, {"SurfaceMap"}, {{"Mode", Variant(std::int32_t{1})}, {"Scale", Variant(10.0f)}},
     {{"Mode", Variant(std::int32_t{2})}, {"Scale", Variant(-1.0f)}},
     "SurfaceMap and ForMap must be set before calling Orient"},
    {"Profile", Make<CProfileXCtrl>, {"SurfaceMap"}, {{"Direction", Variant(std::int32_t{7})}, {"At", Variant(2.5f)}},
     {{"Direction", Variant(std::int32_t{8})}, {"At", Variant(-0.5f)}},
     "SurfaceMap and ForMap must be set before calling Profile"},
    {"Drain", Make<CDrainXCtrl>, {"SourceMap", "OverMap"},
     {{"Mode", Variant(std::int32_t{2})}, {"Weight", Variant(std::int32_t{1})}, {"Scale", Variant(3.0f)}},
     {{"Mode", Variant(std::int32_t{4})}, {"Weight", Variant(std::int32_t{2})}},
     "SourceMap, OverMap and ForMap must be set before calling Drain"},
    {"Radiate", Make<CRadiateXCtrl>, {"ViewersMap", "OverMap", "ThruMap", "OntoMap"},
     {{"Mode", Variant(std::int32_t{3})}, {"To_", Variant(2.0f)}, {"At", Variant(1.5f)}},
     {{"Mode", Variant(std::int32_t{4})}, {"To_", Variant(0.4f)}},
     "ViewersMap and ForMap must be set before calling Radiate"},
    {"Span", Make<CSpanXCtrl>, {"SpanMap"}, {{"Within", Variant(2.0f)}, {"Precisely", Variant(true)}},
     {{"Within", Variant(0.0f)}, {"Scale", Variant(0.0f)}},
     "SpanMap and ForMap must be set before calling Span"},
    {"Interpolate", Make<CInterpolateXCtrl>, {"DataMap", "AroundMap"},
     {{"Within", Variant(2.0f)}, {"Using", Variant(2.0f)}, {"Continuously", Variant(true)}},
     {{"Within", Variant(0.0f)}, {"Using", Variant(-3.0f)}},
     "DataMap and ForMap must be set before calling Interpolate", "ReportFile"},
};

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class SurfaceControls : public ::testing::TestWithParam<ControlCase> {
 protected:
  void SetUp() override {
    ClearModuleErrors();
    // A small hill with a null, usable as every input: surface, sources, viewers, data.
    WriteMap(folder_ / "in.v", 3, 4, {1, 2, 3, 2, 2, 5, N, 3, 1, 3, 4, 2});
    WriteMap(folder_ / "small.v", 2, 4, {1, 2, 3, 4, 5, 6, 7, 8});
    control_ = DispatchDriver(ComPtr<IDispatch>::Share(GetParam().make()));
  }
  void TearDown() override { ClearModuleErrors(); }

  // The refusal code of a put, kOk when it was taken.
  SCODE Put(const char* name, Variant value) {
    try {
      control_.Put(name, std::move(value));
      return kOk;
    } catch (const AutomationError& error) {
      return error.Code();
    }
  }
  void Ready() {
    const ControlCase& c = GetParam();
    ASSERT_EQ(Put("Rows", Variant(std::int16_t{3})), kOk);
    ASSERT_EQ(Put("Columns", Variant(std::int16_t{4})), kOk);
    for (const char* map : c.maps) ASSERT_EQ(Put(map, Variant((folder_ / "in.v").string())), kOk);
    for (const auto& [name, value] : c.settings) ASSERT_EQ(Put(name, value), kOk) << name;
    ASSERT_EQ(Put("ForMap", Variant(Result().string())), kOk);
  }
  SCODE Run() { return control_.Call(GetParam().op).ToInt32(); }
  // The texts of the records on the control's stack, newest first.
  std::vector<std::string> Records() {
    const DispatchDriver stack(ComPtr<IDispatch>::Share(control_.Get("ErrorStack").ToObject()));
    std::vector<std::string> texts;
    for (Variant text; stack.Call("PopError", {Variant::Ref(&text)}).ToInt32() == 0;) texts.push_back(text.ToText());
    return texts;
  }
  // A run that must fail with `code`, leave ForMap as it was and explain itself with `record`.
  void ExpectFailure(SCODE code, const std::string& record) {
    const std::string before = Bytes(Result());
    EXPECT_EQ(Run(), code);
    const auto records = Records();
    ASSERT_FALSE(records.empty());
    EXPECT_NE(records.front().find(record), std::string::npos) << records.front();
    EXPECT_EQ(Bytes(Result()), before);
    EXPECT_EQ(FolderEntries(folder_.Path()).size(), 3u);  // in.v, small.v, result.v: nothing staged left
  }
  fs::path Result() const { return folder_ / "result.v"; }

  test::TempFolder folder_;
  DispatchDriver control_;
};

TEST_P(SurfaceControls, RunsOnlyWithDimensions) {
  EXPECT_EQ(Run(), controls::scode_IllegalMapDimension);
  EXPECT_EQ(Put("Rows", Variant(std::int16_t{0})), kInvalidPropertyValue);
  EXPECT_EQ(control_.Get("Rows").ToInt32(), -1);
}

TEST_P(SurfaceControls, WritesAResultOfTheInputsSize) {
  Ready();
  ASSERT_EQ(Run(), 0) << (Records().empty() ? "" : Records().front());
  EXPECT_EQ(ReadMap(Result(), 3, 4).size(), 12u);
  EXPECT_TRUE(Records().empty());
  // The result may replace its own input.
  ASSERT_EQ(Put("ForMap", Variant((folder_ / "in.v").string())), kOk);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(FolderEntries(folder_.Path()).size(), 3u);
}

TEST_P(SurfaceControls, FailuresLeaveForMapAsItWas) {
  const ControlCase& c = GetParam();
  Ready();
  ASSERT_EQ(Run(), 0);
  const std::string missing = (folder_ / "missing.v").string();
  ASSERT_EQ(Put(c.maps.front(), Variant(missing)), kOk);
  ExpectFailure(controls::scode_InitializationFailure, "Failed to open file " + missing);

  ASSERT_EQ(Put(c.maps.front(), Variant((folder_ / "small.v").string())), kOk);
  ExpectFailure(controls::scode_InitializationFailure, "Dimensions in file header don't match VArray");

  ASSERT_EQ(Put(c.maps.front(), Variant(std::string())), kOk);
  ExpectFailure(controls::scode_InitializationFailure, c.notSet);

  ASSERT_EQ(Put(c.maps.front(), Variant((folder_ / "in.v").string())), kOk);
  ASSERT_EQ(Put("ForMap", Variant((folder_ / "no folder" / "result.v").string())), kOk);
  ExpectFailure(controls::scode_InitializationFailure, "Failed to create file");
}

TEST_P(SurfaceControls, RefusesValuesOutOfRangeAndReportsWhatTheRunUsed) {
  const ControlCase& c = GetParam();
  Ready();
  for (const auto& [name, value] : c.refused) {
    const std::string before = control_.Get(name).Display();
    EXPECT_EQ(Put(name, value), kInvalidPropertyValue) << name << " " << value.Display();
    EXPECT_EQ(control_.Get(name).Display(), before) << name;
  }
  ASSERT_EQ(Run(), 0);
  // The mode (and every other setting) reads back as the run used it, Booleans as True (-1).
  for (const auto& [name, value] : c.settings) {
    const Variant got = control_.Get(name);
    EXPECT_EQ(got.Type(), value.Type()) << name;
    EXPECT_EQ(got.Display(), value.Display()) << name;
    if (value.Type() == VarType::Bool) {
      EXPECT_EQ(got.ToInt32(), -1) << name;
    }
  }
}

TEST_P(SurfaceControls, TheEarlierResultSurvivesAWriteFailure) {
  const ControlCase& c = GetParam();
  test::TempFolder inputs;
  std::vector<double> cells(60 * 60);
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = i % 7 == 0 ? 0.0 : static_cast<double>(i % 13 + 1);
  WriteMap(inputs / "in.v", 60, 60, cells);
  std::vector<std::string> results{"result.v"};
  if (c.report) results.emplace_back("report.txt");
  test::ExpectResultsSurviveWriteFailure(results, [&](const fs::path& folder) {
    DispatchDriver control(ComPtr<IDispatch>::Share(c.make()));
    control.Put("Rows", Variant(std::int16_t{60}));
    control.Put("Columns", Variant(std::int16_t{60}));
    for (const char* map : c.maps) control.Put(map, Variant((inputs / "in.v").string()));
    for (const auto& [name, value] : c.settings) control.Put(name, value);
    control.Put("ForMap", Variant((folder / "result.v").string()));
    if (c.report) control.Put(c.report, Variant((folder / "report.txt").string()));
    return control.Call(c.op).ToInt32();
  });
}

INSTANTIATE_TEST_SUITE_P(Each, SurfaceControls, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ControlCase>& info) { return info.param.op; });

}  // namespace
}  // namespace quorvan
