// A Configure run whose map or report cannot be written leaves both earlier files as they were.

#include "controls/configure/ConfigureXCtrl.h"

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

// The cell values run 0 to 4 in runs of seven: i = 0..6 gives 0, i = 7..13 gives 1, and i = 35
// gives 0 again.
TEST(ConfigureWriteFailure, TheEarlierMapAndReportSurvive) {
  test::TempFolder inputs;
  std::vector<double> cells(60 * 60);
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<double>(i / 7 % 5);
  WriteMap(inputs / "in.v", 60, 60, cells);
  // The lambda builds a new control on every call, so each run starts from the control's defaults.
  // Its outputs go into whatever folder the helper passes in, and it returns the Configure result
  // code.
  test::ExpectResultsSurviveWriteFailure({"out.v", "report.txt"}, [&](const fs::path& folder) {
    DispatchDriver control(ComPtr<IDispatch>::Share(new CConfigureXCtrl));
    control.Put("Rows", Variant(std::int16_t{60}));
    control.Put("Columns", Variant(std::int16_t{60}));
    control.Put("Scale", Variant(1.0f));
    control.Put("ConfigureMap", Variant((inputs / "in.v").string()));
    control.Put("ForMap", Variant((folder / "out.v").string()));
    // BOTH asks for the map and the report together, so both named files are outputs of this one
    // run.
    control.Put("ReportMode", Variant(std::int32_t{ConfigureBOTH}));
    control.Put("ToFile", Variant((folder / "report.txt").string()));
    return control.Call("Configure").ToInt32();
  });
}

}  // namespace
}  // namespace quorvan
