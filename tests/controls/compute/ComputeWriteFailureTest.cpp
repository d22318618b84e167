// A Compute run whose result cannot be written leaves the earlier result as it was.

#include "controls/compute/ComputeXCtrl.h"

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

TEST(ComputeWriteFailure, TheEarlierResultSurvives) {
  test::TempFolder inputs;
  std::vector<double> cells(60 * 60);
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<double>(i % 97);
  WriteMap(inputs / "A.v", 60, 60, cells);
  WriteMap(inputs / "B.v", 60, 60, cells);
  test::ExpectResultsSurviveWriteFailure({"result.v"}, [&](const fs::path& folder) {
    DispatchDriver control(ComPtr<IDispatch>::Share(new CComputeXCtrl));
    control.Put("Rows", Variant(std::int16_t{60}));
    control.Put("Columns", Variant(std::int16_t{60}));
    control.Put("DatabasePath", Variant(inputs.Path().string()));
    control.Put("ForMap", Variant((folder / "result.v").string()));
    control.Put("OperandMap", Variant((inputs / "A.v").string()));
    control.Put("OperandMap", Variant((inputs / "B.v").string()));
    control.Put("Operation", Variant(std::int32_t{ComputePLUS}));
    return control.Call("Compute").ToInt32();
  });
}

}  // namespace
}  // namespace quorvan
