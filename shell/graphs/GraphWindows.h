#pragma once
// The graph window (TGraphForm) and the graph parameters dialog as the main window reaches
// them: their factory entries.

#include "shell/main/WindowFactories.h"

namespace quorvan {

// Fills GraphWindow (a graph window built for the state, with its IGraphWindow) and
// GraphParameters (the graph parameters dialog).
void InstallGraphWindows(TWindowFactories& factories);

}  // namespace quorvan
