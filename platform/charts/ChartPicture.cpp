/*
 * Draws a chart through the caller's painter callback, either into an SVG generator for both
 * metafile kinds or into a white RGB32 image encoded by QImageWriter. Either way the output
 * collects in an in-memory buffer. The bytes reach the file only at the end, through TSavedFile's
 * Write and then Commit. A failure at any step sets the message and returns false.
 */
#include "platform/charts/ChartPicture.h"

#include <QImage>
#include <QImageWriter>
#include <QBuffer>
#include <QFile>
#include <QSvgGenerator>

#include "platform/files/SavedFile.h"

namespace quorvan::charts {
namespace {

// Sets *error when one is given and returns false, so callers can return its result directly.
bool Fail(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

bool SaveChartPicture(const QString& fileName, PictureFormat format, const QSize& size, int quality,
                      const ChartPainter& paint, QString* error) {
  // An invalid or empty size falls back to 640 x 480.
  const QSize pictureSize = size.isValid() && !size.isEmpty() ? size : QSize(640, 480);
  const QRectF bounds(QPointF(0, 0), pictureSize);
  // The target is opened before anything is drawn, so a path that cannot be written fails at once.
  TSavedFile saved(QFile::encodeName(fileName).toStdString());
  if (!saved.Ok())
    return Fail(error, QStringLiteral("Cannot write \"%1\": %2").arg(fileName, QString::fromStdString(saved.Failure())));
  QBuffer file;
  file.open(QIODevice::WriteOnly);

  if (format == PictureFormat::Metafile || format == PictureFormat::EnhancedMetafile) {
    QSvgGenerator svg;
    svg.setOutputDevice(&file);
    svg.setSize(pictureSize);
    svg.setViewBox(bounds);
    // 96 dots per inch.
    svg.setResolution(96);
    QPainter painter;
    if (!painter.begin(&svg)) return Fail(error, QStringLiteral("Cannot draw the picture \"%1\".").arg(fileName));
    paint(painter, bounds);
    painter.end();
  } else {
    QImage image(pictureSize, QImage::Format_RGB32);
    // RGB32 has no alpha, so pixels the chart leaves untouched stay white.
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      paint(painter, bounds);
    }
    // PNG for every format not named here.
    const char* kind = format == PictureFormat::Jpeg ? "jpeg" : format == PictureFormat::Bitmap ? "bmp" : "png";
    QImageWriter writer(&file, kind);
    if (format == PictureFormat::Jpeg) writer.setQuality(quality);
    if (!writer.write(image))
      return Fail(error, QStringLiteral("Cannot write \"%1\": %2").arg(fileName, writer.errorString()));
  }
  const QByteArray& bytes = file.data();
  // Commit runs only after Write succeeds.
  if (!saved.Write(bytes.constData(), std::size_t(bytes.size())) || !saved.Commit())
    return Fail(error, QStringLiteral("Cannot write \"%1\": %2").arg(fileName, QString::fromStdString(saved.Failure())));
  return true;
}

}  // namespace quorvan::charts
