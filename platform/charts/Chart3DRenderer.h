#pragma once
// Draws a Chart3DModel with any QPainter (a widget, a picture, a printer) and finds what lies
// under a window point. The data are drawn into an image: straight down without perspective
// as a map, one pixel at a time from the cells under it; otherwise by the painter's algorithm,
// the cells (blocks or surface patches) sorted by their distance from the eye and filled far
// to near. Texts, legend and axes are drawn by the painter, so they stay vector graphics in
// an SVG picture.

#include <QPaintDevice>
#include <QPainter>
#include <QRectF>

#include "platform/charts/Chart3DModel.h"

namespace quorvan::charts {

enum class RenderQuality {
  // Every cell, up to MaxDrawnCells; larger grids are sampled down to that many (finer than
  // the screen shows).
  Full,
  // A grid sampled down to about MaxDraftCells, for a view that is being turned or moved.
  Draft,
};
inline constexpr int MaxDrawnCells = 2'000'000;
inline constexpr int MaxDraftCells = 40'000;

// Where the parts of the chart go within Bounds, texts measured on Device (the screen when
// null): header on top, footer at the bottom, the legend on its anchored side, the plot in
// what is left.
struct Chart3DLayout {
  QRectF bounds;
  QRectF header;
  QRectF footer;
  QRectF legend;
  QRectF plot;
  double axisMargin = 0;  // pixels of the plot kept free around the cube for the axes
};
Chart3DLayout LayoutChart3D(const Chart3DModel& model, const QRectF& bounds, const QPaintDevice* device);

class ViewProjection;
// The camera of a chart laid out as Layout, in window coordinates.
ViewProjection PlotProjection(const Chart3DModel& model, const Chart3DLayout& layout);

// Draws the whole chart into Bounds. Never fails; an empty model draws the background, the
// texts and an empty plot cube.
void RenderChart3D(QPainter& painter, const QRectF& bounds, const Chart3DModel& model,
                   RenderQuality quality = RenderQuality::Full);

// What lies under Point of a chart drawn into Bounds on Device: the data (a cell with its
// fractional position; a hole, which draws nothing, where the line of sight meets the floor
// in a turned view), the legend, header, footer, the plot off the data, or
// nothing. Works on the data, not on drawn pixels, at full resolution.
PickResult PickChart3D(const Chart3DModel& model, const QRectF& bounds, const QPaintDevice* device,
                       const QPointF& point);

}  // namespace quorvan::charts
