#pragma once
// The application object and the small grids the chart suites share.

#include <QApplication>
#include <QStandardPaths>
#include <vector>

#include "platform/charts/Chart3DModel.h"

namespace quorvan::test {

inline void EnsureChartApplication() {
  static int argc = 1;
  static char name[] = "charts_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
}

// A grid held column after column, as the chart reads it.
struct TestGrid {
  int columns, rows;
  std::vector<double> cells;
  TestGrid(int c, int r, double fill = 0) : columns(c), rows(r), cells(std::size_t(c) * r, fill) {}
  double& at(int c, int r) { return cells[std::size_t(c) * rows + r]; }
  charts::GridView View() const { return {cells.data(), columns, rows, rows, 3.4e38}; }
};

}  // namespace quorvan::test
