#pragma once
// Draws a Chart2DModel with any QPainter and converts between data values and the pixels of
// the plot area. Series with many points have their symbols stamped into an image, so a
// scatter plot of a whole layer draws in one pass.

#include <QPaintDevice>
#include <QPainter>
#include <QRectF>

#include "platform/charts/Chart2DModel.h"

namespace quorvan::charts {

struct Chart2DLayout {
  QRectF bounds;
  QRectF header;
  QRectF footer;
  QRectF plot;  // the plot area: the axes run along its left and bottom edges
  double xLo = 0, xHi = 1, yLo = 0, yHi = 1;  // the ranges shown

  // Data value to plot pixel; values outside the ranges map outside the plot.
  QPointF ToPixel(double x, double y) const;
  // Plot pixel to data value.
  QPointF ToData(const QPointF& pixel) const;
};

// Where the parts go within Bounds, texts measured on Device (the screen when null).
Chart2DLayout LayoutChart2D(const Chart2DModel& model, const QRectF& bounds, const QPaintDevice* device);

// Draws the whole chart into Bounds. Never fails.
void RenderChart2D(QPainter& painter, const QRectF& bounds, const Chart2DModel& model);

// Series with more points than this are drawn as stamped symbols.
inline constexpr int MaxVectorPoints = 20000;

}  // namespace quorvan::charts
