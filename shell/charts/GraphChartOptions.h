#pragma once
// The graph options on a 2-D chart: series styles, grid lines and colours. Graph windows,
// histograms (shading manager, reports, options dialog) all map them the same way.

#include "mapsets/options/ProgramOptions.h"
#include "platform/charts/Chart2D.h"
#include "platform/charts/ChartTypes.h"

namespace quorvan {

// Series 1 takes the symbol and the fill, series 2 (when there are two) the line and is shown
// only with ShowRegression; grid lines, background, axis colour and the plot's interior follow
// the options. Applies to both chart groups' series alike.
void ApplyGraphOptions(const TGraphOptions& options, charts::Chart2DModel& chart);

// A framed text's settings from option values.
void ApplyTextOptions(charts::ChartText& text, bool visible, int border, int borderWidth, TColor background,
                      const TFont& font);

}  // namespace quorvan
