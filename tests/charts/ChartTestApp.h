#pragma once
// The small grids the chart suites draw.

#include <vector>

#include "platform/charts/Chart3DModel.h"
#include "tests/mapsets/ui/UiTestApp.h"

namespace quorvan::test {

// A grid held column after column, as the chart reads it.
struct TestGrid {
  int columns, rows;
  std::vector<double> cells;
  TestGrid(int c, int r, double fill = 0) : columns(c), rows(r), cells(std::size_t(c) * r, fill) {}
  double& at(int c, int r) { return cells[std::size_t(c) * rows + r]; }
  charts::GridView View() const { return {cells.data(), columns, rows, rows, 3.4e38}; }
};

}  // namespace quorvan::test
