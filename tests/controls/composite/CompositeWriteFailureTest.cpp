// A Composite run whose result cannot be written leaves the earlier result as it was.

#include "controls/composite/CompositeXCtrl.h"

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

TEST(CompositeWriteFailure, TheEarlierResultSurvives) {
  test::TempFolder inputs;
  std::vector<double> zones(60 * 60), data(60 * 60);
  for (std::size_t i = 0; i < zones.size(); ++i) {
    zones[i] = static_cast<double>(i / 600);
    data[i] = static_cast<double>(i % 13);
  }
  WriteMap(inputs / "zones.v", 60, 60, zones);
  WriteMap(inputs / "data.v", 60, 60, data);
  test::ExpectResultsSurviveWriteFailure({"result.v"}, [&](const fs::path& folder) {
    DispatchDriver control(ComPtr<IDispatch>::Share(new CCompositeXCtrl));
    control.Put("Rows", Variant(std::int16_t{60}));
    control.Put("Columns", Variant(std::int16_t{60}));
    control.Put("TemplateMap", Variant((inputs / "zones.v").string()));
    control.Put("DataMap", Variant((inputs / "data.v").string()));
    control.Put("ForMap", Variant((folder / "result.v").string()));
    return control.Call("Composite").ToInt32();
  });
}

}  // namespace
}  // namespace quorvan
