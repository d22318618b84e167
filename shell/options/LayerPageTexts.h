#pragma once
// What the options dialog's layer pages show of a layer: the statistics of a numeric layer,
// the value table of a categorical one, and where the layer comes from. Areas are in the
// program's display area units.

#include <QString>
#include <vector>

namespace quorvan {

class TGrid;

// Minimum, maximum, range, mean, median, standard deviation and variance, each with 3 digits
// and the layer's units, and the gridded area ("Gridded Area:") with the area unit name.
struct TLayerStatisticsTexts {
  QString Min, Max, Range, Mean, Median, StdDev, Var, Area;
};
TLayerStatisticsTexts LayerStatisticsTexts(const TGrid& layer);

// One row per label, the last label first: the label (its number with 3 digits when it reads
// as one), the cells holding it, their area and their share of all valued cells in percent.
struct TValueRow {
  QString Value, Count, Area, Share;
};
std::vector<TValueRow> CategoryValueRows(const TGrid& layer);

// The Source page: cell size in the distance units, grid size and the lower-left corner.
struct TLayerSourceTexts {
  QString CellSize, GridSize, LowerLeft;
};
TLayerSourceTexts LayerSourceTexts(const TGrid& layer);

}  // namespace quorvan
