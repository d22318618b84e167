#pragma once
// What layer chart and graph windows share about the mouse: the hourglass over long work and
// the cursor of each view tool.

#include <QApplication>
#include <QCursor>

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

// Tools 1 to 4 take the program's screen cursors of the same numbers; any other tool but
// select (0) gets the no-drop cursor.
inline QCursor ToolCursorOf(int tool) {
  if (tool == 0) return QCursor(Qt::ArrowCursor);
  if (tool >= 1 && tool <= 4) return ToolCursor(tool);
  return QCursor(Qt::ForbiddenCursor);
}

}  // namespace quorvan
