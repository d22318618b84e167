// A Stream run whose result cannot be written leaves the earlier result as it was.

#include "controls/stream/StreamXCtrl.h"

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

TEST(StreamWriteFailure, TheEarlierResultSurvives) {
  test::TempFolder inputs;
  // A 60 x 60 plane that falls by one per row and per column: 200 at row 0, column 0, down to 200
  // - 59 - 59 = 82 at row 59, column 59.
  std::vector<double> surface(60 * 60);
  for (int row = 0; row < 60; ++row)
    for (int column = 0; column < 60; ++column) surface[row * 60 + column] = 200 - row - column;
  WriteMap(inputs / "surface.v", 60, 60, surface);
  test::ExpectResultsSurviveWriteFailure({"result.v"}, [&](const fs::path& folder) {
    // The callback builds a new control on every call, so the runs differ only in the folder they
    // are given; it returns Stream's result code for the helper to check.
    DispatchDriver control(ComPtr<IDispatch>::Share(new CStreamXCtrl));
    control.Put("Rows", Variant(std::int16_t{60}));
    control.Put("Columns", Variant(std::int16_t{60}));
    control.Put("Scale", Variant(10.0f));
    control.Put("SurfaceMap", Variant((inputs / "surface.v").string()));
    control.Put("ForMap", Variant((folder / "result.v").string()));
    // One starter cell at row 0, column 0, the highest cell of the plane, with value 1.0.
    control.Call("AddStarterCell", {Variant(std::int16_t{0}), Variant(std::int16_t{0}), Variant(1.0f)});
    return control.Call("Stream").ToInt32();
  });
}

}  // namespace
}  // namespace quorvan
