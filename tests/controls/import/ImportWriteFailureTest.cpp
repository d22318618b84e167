// An Import run whose result cannot be written leaves the earlier result as it was.

#include "controls/import/ImportXCtrl.h"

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

// The 60 × 60 input fills the whole given grid, so any failure comes from writing the result and
// not from reading the input.
TEST(ImportWriteFailure, TheEarlierResultSurvives) {
  test::TempFolder inputs;
  {
    // The inner scope closes the stream, so the grid is complete on disk before any import reads
    // it.
    std::ofstream grid(inputs / "grid.txt");
    for (int row = 0; row < 60; ++row) {
      for (int column = 0; column < 60; ++column) grid << row * column % 13 << ' ';
      grid << '\n';
    }
  }
  // The lambda builds a fresh control on each call, imports the bare grid into out.v in the folder
  // it is given and returns Import's code.
  test::ExpectResultsSurviveWriteFailure({"out.v"}, [&](const fs::path& folder) {
    DispatchDriver control(ComPtr<IDispatch>::Share(new CImportXCtrl));
    control.Put("Rows", Variant(std::int16_t{60}));
    control.Put("Columns", Variant(std::int16_t{60}));
    control.Put("FromFile", Variant((inputs / "grid.txt").string()));
    control.Put("ForMap", Variant((folder / "out.v").string()));
    control.Put("Format", Variant(std::int32_t{ImportBARE}));
    return control.Call("Import").ToInt32();
  });
}

}  // namespace
}  // namespace quorvan
