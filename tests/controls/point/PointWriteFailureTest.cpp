// A Point run whose result cannot be written leaves the earlier result as it was.

#include "controls/point/PointXCtrl.h"

#include <fstream>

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

// The helper is given the one result name and a callback that builds a fresh control aimed at the
// folder it is handed; the callback returns the Point run's code as a 32-bit integer.
TEST(PointWriteFailure, TheEarlierResultSurvives) {
  test::TempFolder inputs;
  // Each line reads as column, row, value, and all three points fall inside the 60 x 60 map set
  // below when counted from 0, the last at its far corner 59/59.
  std::ofstream(inputs / "points.txt") << "0 0 1.5\n30 40 7\n59 59 2\n";
  test::ExpectResultsSurviveWriteFailure({"result.v"}, [&](const fs::path& folder) {
    DispatchDriver control(ComPtr<IDispatch>::Share(new CPointXCtrl));
    // Rows/Columns and NumberOfRows/NumberOfColumns are each set to the same 60.
    control.Put("Rows", Variant(std::int16_t{60}));
    control.Put("Columns", Variant(std::int16_t{60}));
    control.Put("NumberOfRows", Variant(std::int16_t{60}));
    control.Put("NumberOfColumns", Variant(std::int16_t{60}));
    control.Put("FromFile", Variant((inputs / "points.txt").string()));
    control.Put("ForMap", Variant((folder / "result.v").string()));
    return control.Call("Point").ToInt32();
  });
}

}  // namespace
}  // namespace quorvan
