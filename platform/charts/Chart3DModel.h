#pragma once
// Everything the 3-D chart shows: two grids of equal shape (elevation: the heights; contour:
// the values that choose the zone colours, for draping one layer over another), the zones,
// the surface switches, the view, the axes, the header, footer and legend. A plain value:
// the renderer draws it, the Chart3D control holds one and redraws when it changes.

#include <QColor>
#include <QStringList>
#include <map>
#include <vector>

#include "platform/charts/ChartTypes.h"

namespace quorvan::charts {

enum class DrawingType { Surface = 0, CellBlocks = 1 };

// Where the legend sits beside the plot.
enum class LegendAnchor { Right = 1, Left = 2, Top = 16, Bottom = 32 };

// How legend texts pair with the zone bands: Bands, one text per band beside its box
// (categories); Boundaries, one text per band edge, from the lowest edge up (ranges).
enum class LegendMode { Bands = 1, Boundaries = 2 };

struct Legend3D : ChartText {
  LegendAnchor anchor = LegendAnchor::Right;
  LegendMode mode = LegendMode::Boundaries;
  std::map<int, QString> texts;  // entry number from 1 -> text; missing entries are blank
};

struct Chart3DModel {
  // The data. Elevation gives the shape and the holes; Contour, when not empty, gives the
  // zone value of each cell instead (same shape; a hole there leaves the cell unzoned).
  GridView elevation;
  GridView contour;

  // Zones: ascending levels split the values into bands numbered from 1 (band 1 below the
  // first level, band k from level k-1 to level k). A value equal to a level belongs to the
  // band above it. Bands without a colour are grey.
  std::vector<double> levels;
  std::map<int, QColor> bandColors;

  DrawingType drawingType = DrawingType::Surface;
  bool zoned = true;         // fill by zone; else one neutral colour
  bool contourLines = true;  // lines where the zone changes
  bool meshed = true;        // the X-Y mesh
  bool rowMeshed = true;
  bool colMeshed = true;
  int rowMeshFilter = 1;  // every n-th row line of the mesh
  int colMeshFilter = 1;
  bool floorZoned = false;  // the zones projected on the plot cube's floor
  bool floorLines = false;
  bool ceilingZoned = false;  // ... and on its ceiling (drawn half transparent)
  bool ceilingLines = false;

  // View. Perspective is the eye's distance in plot-cube diagonals: 5 a clear perspective,
  // 1000 and more none. XRotation tilts (0 looks from the side, 90 straight down), ZRotation
  // turns about the vertical, YRotation turns the picture about the line of sight (degrees).
  double perspective = 5.0;
  double xRotation = 30;
  double yRotation = 0;
  double zRotation = 30;
  // Viewport: the fitted plot scaled about its centre, then shifted by percentages of the
  // plot area (positive: right and up).
  double scaleFactor = 1.0;
  double horizontalShift = 0;
  double verticalShift = 0;
  // Footprint of the plot cube in percent; the larger side is normally 100.
  double plotXExtent = 100;
  double plotYExtent = 100;

  // Axes. Z runs from zMin to zMax; zSize is the cube's height in percent of its footprint
  // (10 to 200). Cell blocks stand on zOrigin.
  bool xAxisShown = true;
  bool yAxisShown = true;
  double zMin = 0;
  double zMax = 1;
  int zSize = 70;
  bool zGrid = false;
  QString zTitle;
  double zOrigin = 0;
  QFont axisFont;

  ChartText header;
  ChartText footer = [] {
    ChartText hidden;
    hidden.visible = false;
    return hidden;
  }();
  Legend3D legend;
  QColor background = Qt::white;
  QColor cubeColor = Qt::black;      // edges and axes of the plot cube
  QColor interiorColor = Qt::white;  // its floor and back walls

  // The zone value (band number from 1) of V.
  int BandOf(double v) const;
  // Number of bands: levels + 1.
  int BandCount() const { return int(levels.size()) + 1; }
  QColor BandColor(int band) const;
  // The z range actually used: [zMin, zMax]; an empty or reversed range becomes its middle
  // -/+ 1, and a bound that is not finite takes the other's value first.
  void ZRange(double& lo, double& hi) const;
  // Whether the view looks straight down without perspective: then the plot is a map.
  bool IsFlatView() const;
};

// Region codes of a pick.
inline constexpr int RegionDataPoint = -100;
inline constexpr int RegionLegend = -99;
inline constexpr int RegionHeader = -98;
inline constexpr int RegionFooter = -97;
inline constexpr int RegionPlotArea = -96;  // inside the plot, off the data
inline constexpr int RegionNone = 0;

// A window point picked on the chart: its region and, on the data, the fractional data
// position along the columns (x) and the rows (y), from 0: the cell (c, r) covers
// c - 0.5 <= x < c + 0.5.
struct PickResult {
  int region = RegionNone;
  double x = -1;
  double y = -1;
};

}  // namespace quorvan::charts
