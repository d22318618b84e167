#pragma once
// The layer chart window (TSurfaceChartForm) as the main window drives it: its factory entry.

#include "shell/main/WindowFactories.h"

namespace quorvan {

// Fills ChartWindow: a chart window bound in the callers' one order, with its IChartWindow.
void InstallChartWindows(TWindowFactories& factories);

}  // namespace quorvan
