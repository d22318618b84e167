#pragma once
// Drawing helpers both charts use: framed text boxes, axis ticks and their numbers.

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/charts/ChartTypes.h"

namespace quorvan::charts {

// Space between a chart's parts, in pixels.
inline constexpr double kGap = 4;

// Font measures on Device (the screen when null).
inline QFontMetricsF Metrics(const QFont& font, const QPaintDevice* device) {
  return device ? QFontMetricsF(font, const_cast<QPaintDevice*>(device)) : QFontMetricsF(font);
}

// A value the chart can draw: finite and not the series' hole value.
inline bool Usable(double v, double hole) { return std::isfinite(v) && v != hole; }

// Room the box needs for its text, padding and border, measured on Device (the screen when
// null). An empty or hidden text needs none. A text wider than MaxWidth wraps at its blanks,
// so a long title or regression equation in a narrow window or report cell shows whole.
QSizeF TextBoxSize(const ChartText& box, const QPaintDevice* device,
                   double maxWidth = std::numeric_limits<double>::infinity());

// Puts Header on top of Rest and Footer at its bottom, each centred and as wide as its text
// (at most Rest's width, wrapped to it), and takes their room and a gap out of Rest.
void PlaceTitles(const ChartText& header, const ChartText& footer, const QPaintDevice* device, QRectF& rest,
                 QRectF& headerRect, QRectF& footerRect);

// Background, border and the text centred in Rect.
void DrawTextBox(QPainter& painter, const QRectF& rect, const ChartText& box);

// The frame of Type, Width pixels wide, just inside Rect.
void DrawBorder(QPainter& painter, const QRectF& rect, BorderType type, int width);

// Round tick values covering [Min, Max] with at most about MaxCount ticks; the step is 1, 2 or
// 5 times a power of ten, and at least MinStep. Empty for an empty or non-finite range.
std::vector<double> NiceTicks(double min, double max, int maxCount, double minStep = 0);

// A tick's number: %g with up to 6 significant digits, with the step's precision so that
// 0.30000000000000004 reads 0.3; the user's decimal mark (LocaleNumbers.h).
QString TickText(double value, double step);

}  // namespace quorvan::charts
