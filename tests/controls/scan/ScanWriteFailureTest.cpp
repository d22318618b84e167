// A Scan run whose result cannot be written leaves the earlier result as it was.

#include "controls/scan/ScanXCtrl.h"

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

TEST(ScanWriteFailure, TheEarlierResultSurvives) {
  test::TempFolder inputs;
  std::vector<double> cells(60 * 60);
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<double>(i % 11 + 1);
  WriteMap(inputs / "scan.v", 60, 60, cells);
  test::ExpectResultsSurviveWriteFailure({"result.v"}, [&](const fs::path& folder) {
    DispatchDriver control(ComPtr<IDispatch>::Share(new CScanXCtrl));
    control.Put("Rows", Variant(std::int16_t{60}));
    control.Put("Columns", Variant(std::int16_t{60}));
    control.Put("ScanMap", Variant((inputs / "scan.v").string()));
    control.Put("ForMap", Variant((folder / "result.v").string()));
    return control.Call("Scan").ToInt32();
  });
}

}  // namespace
}  // namespace quorvan
