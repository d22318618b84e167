#pragma once
// Where the program fills the main window's window factories: each folder that builds a window
// or dialog the main window opens adds its line to FillWindowFactories (one line per owner, so
// merges stay simple). Entries left empty keep their commands disabled.

#include "shell/main/WindowFactories.h"

namespace quorvan {

void FillWindowFactories(TWindowFactories& factories);

}  // namespace quorvan
