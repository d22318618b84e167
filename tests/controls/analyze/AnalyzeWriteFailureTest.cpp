// An Analyze run whose results cannot be written leaves the earlier results as they were: the
// one result of a statistic, and all fifteen of ALLSTATS together.

#include "controls/analyze/AnalyzeXCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/DispatchDriver.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WriteFailure.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;

TEST(AnalyzeWriteFailure, TheEarlierResultsSurvive) {
  test::TempFolder inputs;
  std::vector<double> a(60 * 60), b(60 * 60);
  for (std::size_t i = 0; i < a.size(); ++i) {
    a[i] = static_cast<double>(i % 7);
    b[i] = static_cast<double>(i % 5);
  }
  WriteMap(inputs / "A.v", 60, 60, a);
  WriteMap(inputs / "B.v", 60, 60, b);
  auto run = [&](std::int32_t command) {
    return [&, command](const fs::path& folder) {
      DispatchDriver control(ComPtr<IDispatch>::Share(new CAnalyzeXCtrl));
      control.Put("Rows", Variant(std::int16_t{60}));
      control.Put("Columns", Variant(std::int16_t{60}));
      control.Put("ForMap", Variant((folder / "outtemp.v").string()));
      control.Call("AddMap", {Variant((inputs / "A.v").string())});
      control.Call("AddMap", {Variant((inputs / "B.v").string())});
      control.Put("Command", Variant(command));
      return control.Call("Analyze").ToInt32();
    };
  };
  test::ExpectResultsSurviveWriteFailure({"outtemp.v"}, run(AnalyzeMEAN));
  std::vector<std::string> all;
  for (const char* name : {"MEAN", "VARIANCE", "STDDEV", "SKEW", "KURTOSIS", "MINIMUM", "MAXIMUM", "RANGE", "COEFFVAR",
                           "MEDIAN", "AVGDEV", "MEDDEV", "MAJORITY", "MINORITY", "VARIETY"})
    all.push_back(std::string("outtemp") + name + ".v");
  test::ExpectResultsSurviveWriteFailure(all, run(AnalyzeALLSTATS));
}

}  // namespace
}  // namespace quorvan
