#pragma once
// Histograms of a numeric layer: classes of equal width over its range of values, each with
// the number of cells and the area they cover. The graph window, the map report, the shading
// manager and the options dialog draw theirs with DrawHistogram.

#include <QString>
#include <vector>

#include "mapsets/model/Grid.h"
#include "mapsets/options/ProgramOptions.h"

namespace quorvan {

namespace charts {
class Chart2D;
}

// One class of a histogram.
struct THistogramItem {
  double MinValue = 0;
  double MaxValue = 0;
  int Count = 0;      // cells with MinValue <= v < MaxValue (the last class also v = MaxValue)
  double Area = 0;    // their area in the display area units
  double Percent = 0;  // Area as a fraction of the area of all non-null cells (0 to 1)

  void Assign(const THistogramItem& source) { *this = source; }
};

using THistogramItems = std::vector<THistogramItem>;

// Clears Items and fills it with the classes of Layer: exactly Ranges classes when Ranges > 0,
// else 5 to 50 chosen from the smallest gap between two values. Returns their number; 0 (no
// class) without a layer or items, for a layer without values or with one value only, or
// after an error, which is shown in an error box beginning "GenerateHistogramData: ".
int GenerateHistogramData(const TGrid* layer, THistogramItems* items, int ranges);

// What the histogram leaves out, for the chart's note: "<n> cells beyond mean ± 3.1 σ not
// shown" ("1 cell ..."), or nothing when every value is within that range.
QString HiddenValuesNote(const TGrid& layer);

// Shows the histogram of a numeric layer on Chart as bars (or an area) of each class's area
// at its upper bound (values beyond mean ± 3.1 σ off the axis, and the note saying how many),
// with the options' number of classes and styles, and returns the number
// of classes. Nothing happens, and 0 is returned, without a chart or for a categorical layer;
// with no class the chart is hidden. The chart's batch ends on every path.
int DrawHistogram(const TGrid* layer, charts::Chart2D* chart, const TGraphOptions& options);

}  // namespace quorvan
