#pragma once
// Everything the 2-D chart shows: up to two chart groups of series (plots, bars or areas)
// over one X and one Y axis, a header, a footer and the colours. A plain value: the renderer
// draws it, the Chart2D control holds one and redraws when it changes.

#include <QColor>
#include <QFont>
#include <QString>
#include <array>
#include <vector>

#include "platform/charts/ChartTypes.h"

namespace quorvan::charts {

enum class ChartType2D { Plot = 1, Bar = 2, Area = 5 };

// Array: every series takes the X values of series 1. General: each series has its own.
enum class DataLayout { Array = 1, General = 2 };

// Styles are numbered as the graph options number them.
struct Series2D {
  std::vector<double> x;
  std::vector<double> y;  // a point whose y is the group's hole value is left out
  bool visible = true;
  QColor symbolColor = Qt::darkBlue;
  int symbolShape = 2;  // 1 none, 2 dot, 3 box, 4 triangle, 5 diamond, 6 star, 7 vertical line,
                        // 8 horizontal line, 9 cross, 10 circle, 11 square
  int symbolSize = 5;   // pixels
  QColor lineColor = Qt::darkBlue;
  int lineStyle = 2;  // 1 none, 2 solid, 3 long dash, 4 dotted, 5 short dash, 6 long-short-long, 7 dash-dot
  int lineWidth = 1;
  QColor fillColor = Qt::darkBlue;
  int fillPattern = 2;  // 1 none, 2 solid, 3..17 hatches and shades

  // Number of points; setting it keeps the first values and fills new ones with 0.
  int PointCount() const { return int(y.size()); }
  void SetPointCount(int n);
};

struct ChartGroup2D {
  ChartType2D type = ChartType2D::Plot;
  DataLayout layout = DataLayout::Array;
  double holeValue = 3.4e38;
  std::vector<Series2D> series;
  // Bars: how far the bars of one X overlap each other (percent) and how much of the space
  // between neighbouring X values a cluster takes (percent; 100 makes bars touch).
  double clusterOverlap = 0;
  double clusterWidth = 80;

  void SetSeriesCount(int n) { series.resize(std::max(0, n)); }
  // The X values of series S under the group's layout.
  const std::vector<double>& XValues(int s) const;
};

struct Axis2D {
  bool visible = true;
  QString title;
  QFont font;       // tick labels
  QFont titleFont;
  bool autoMin = true;  // from the data; else Min
  bool autoMax = true;
  double min = 0;
  double max = 1;
  // Where the other axis crosses this one: 1 automatic (at zero when zero is in range, else at
  // the minimum), 2 at the minimum, 3 at zero, 4 at the maximum.
  int originPlacement = 1;
  bool majorGrid = false;
};

struct Chart2DModel {
  ChartText header;
  ChartText footer;
  QColor background = Qt::white;
  QColor plotInterior = Qt::white;
  QColor axisColor = Qt::black;
  Axis2D xAxis;
  Axis2D yAxis;
  std::array<ChartGroup2D, 2> groups;
  // The part of the axes' ranges shown, in ten-thousandths of each range: left, bottom,
  // right, top. All 0 (or 0, 0, 10000, 10000) shows the whole range.
  std::array<int, 4> view{};

  // The axis ranges shown: from the data or the set limits, then narrowed by View. Lo < Hi.
  void XRange(double& lo, double& hi) const;
  void YRange(double& lo, double& hi) const;
  // The full ranges before View.
  void FullXRange(double& lo, double& hi) const;
  void FullYRange(double& lo, double& hi) const;
};

}  // namespace quorvan::charts
