#pragma once
// The chart-window side of the map-set windows interface (IMapSetWindows): the main window
// makes the window and its MDI frame, these bind it to the map set as the map-set file and
// stored results need.

#include "mapsets/model/MapSetWindows.h"

namespace quorvan {

class TSurfaceChartForm;

// Binds a new window in the callers' one order: the set, the z range, the title and the
// work-space flag, a copy of its chart options, ShowLayer, ShowOverlay when the state has an
// overlay, ApplyTheme when its theme has ranges, RefreshChart, ShowChart. The state's
// placement is not read (a pending placement is, when the window is made).
void BindChartWindow(TSurfaceChartForm& window, TGridSet& set, const TChartWindowState& state);

// Shows a stored result in an open window: the mesh switches off for a categorical layer,
// the layer, Disp3d, the title, a refresh, and the size asked for. Marks the set modified.
void ShowResultInChartWindow(TSurfaceChartForm& window, TGridSet& set, const TResultView& view);

// The window as the map-set writer lists it: itself as the handle, caption, unsaved mark and
// state.
TMapSetWindow ChartWindowEntry(const TSurfaceChartForm& window);

}  // namespace quorvan
