#pragma once
// The main window's commands that act on a layer chart window: the chart switches (3-D,
// zones, contour lines, mesh, floor, ceiling, cells, legend, data type), the shading manager,
// reset view and copy view. The main window calls them for its active chart window.

#include <QString>
#include <vector>

#include "shell/charts/ChartWindowHost.h"

class QWidget;

namespace quorvan {

class TSurfaceChartForm;

// A chart switch: the first eight write Checked into their option (X-Y Mesh also switches row
// and column meshing on when checked); Use Cells and Legend None invert theirs; the legend
// positions show the legend there; DataType switches the layer's kind. Then the set is marked
// modified, the window redrawn, and marked changed when its title names a layer of its set.
// Other commands do nothing.
void ApplyChartSwitch(TSurfaceChartForm& window, TChartCommand command, bool checked);

// The shading manager for the window's overlay layer when one is shown, else its layer, on
// the window's theme, with the window's ApplyThemeToChart as the apply callback. When the
// theme comes back changed the set is marked modified and the window changed (when its title
// names a layer).
void RunShadingManager(TSurfaceChartForm& window, const QString& templateFile, QWidget* owner);

// Reset View: the view of the program's chart defaults; the set is marked modified.
void ResetChartView(TSurfaceChartForm& window);

// Copy View: asks "Are you sure you want to apply the view to all maps?"; on Yes every window
// takes a copy of Active's chart options, its set is marked modified and it is redrawn.
// Answers whether the view was copied.
bool CopyViewToAll(TSurfaceChartForm& active, const std::vector<TSurfaceChartForm*>& windows);

}  // namespace quorvan
