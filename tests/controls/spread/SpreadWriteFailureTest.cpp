// A Spread run whose result cannot be written, from the first fill of the result on, leaves
// the earlier result as it was.

#include "controls/spread/SpreadXCtrl.h"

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

TEST(SpreadWriteFailure, TheEarlierResultSurvives) {
  test::TempFolder inputs;
  std::vector<double> start(60 * 60, 0.0);
  start[30 * 60 + 30] = 1;
  WriteMap(inputs / "start.v", 60, 60, start);
  test::ExpectResultsSurviveWriteFailure({"out.v"}, [&](const fs::path& folder) {
    DispatchDriver control(ComPtr<IDispatch>::Share(new CSpreadXCtrl));
    control.Put("Rows", Variant(std::int16_t{60}));
    control.Put("Columns", Variant(std::int16_t{60}));
    control.Put("StarterMap", Variant((inputs / "start.v").string()));
    control.Put("ForMap", Variant((folder / "out.v").string()));
    control.Put("To", Variant(std::int16_t{100}));
    control.Put("MapName", Variant("Distance"));
    return control.Call("Spread").ToInt32();
  });
}

}  // namespace
}  // namespace quorvan
