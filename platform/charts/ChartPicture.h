#pragma once
// Pictures of a chart: JPEG (at the given quality), BMP and PNG through Qt's image writers;
// both metafile kinds as SVG, with the data parts of the chart embedded as images and texts,
// legend and axes as vectors. Written through a temporary file, so a failed save leaves an
// existing file as it was.

#include <QPainter>
#include <QSize>
#include <QString>
#include <functional>

#include "platform/charts/ChartTypes.h"

namespace quorvan::charts {

using ChartPainter = std::function<void(QPainter& painter, const QRectF& bounds)>;

// Draws the chart with Paint at Size into FileName. False, with *Error set, when the file
// cannot be written or the format has no writer here.
bool SaveChartPicture(const QString& fileName, PictureFormat format, const QSize& size, int quality,
                      const ChartPainter& paint, QString* error = nullptr);

}  // namespace quorvan::charts
