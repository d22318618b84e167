#pragma once
// What layer chart and graph windows share about the mouse: the hourglass over long work and
// the cursor of each view tool.

#include <QApplication>
#include <QCursor>

#include "shell/main/ChartTool.h"
#include "shell/main/ToolbarImages.h"

namespace quorvan {

// The hourglass for one scope, restored on every path.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// The selector takes the arrow; the other tools the program's screen cursors of their numbers.
inline QCursor ToolCursorOf(TChartTool tool) {
  if (tool == TChartTool::Selector) return QCursor(Qt::ArrowCursor);
  return ToolCursor(int(tool));
}

}  // namespace quorvan
