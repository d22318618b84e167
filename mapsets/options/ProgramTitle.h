#pragma once

#include <QString>

namespace quorvan {

// The program's title, shown in the main window's caption and the about box; the main window
// may change it at start.
extern QString ProgramTitle;

}  // namespace quorvan
