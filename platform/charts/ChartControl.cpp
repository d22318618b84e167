/*
 * A widget that caches the chart as an image and shows it, with a dashed zoom box on top, and
 * passes its mouse and key events on as signals. Changed marks the image stale. While batched,
 * repaints reuse the last image if its size still fits. paintEvent redraws through DrawChart only
 * when the image is stale or the size is wrong.
 */
#include "platform/charts/ChartControl.h"

#include <QPainter>

#include "platform/charts/ChartPicture.h"

namespace quorvan::charts {

ChartControl::ChartControl(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  // paintEvent covers the whole widget with the image, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartControl::Changed() {
  dirty_ = true;
  // During a batch this only marks the image stale; ending the batch asks for the repaint.
  if (!batched_) update();
}

void ChartControl::SetBatched(bool on) {
  if (batched_ == on) return;
  batched_ = on;
  if (!on && dirty_) update();
}

bool ChartControl::SavePicture(const QString& fileName, PictureFormat format, int quality, QString* error) const {
  // Below 16 pixels in either direction, the picture is saved at 640 by 480.
  const QSize size = width() >= 16 && height() >= 16 ? this->size() : QSize(640, 480);
  return SaveChartPicture(
      fileName, format, size, quality, [this](QPainter& p, const QRectF& bounds) { Render(p, bounds); }, error);
}

std::optional<QRect> ChartControl::ZoomBox(TZoomBoxStep step, const QPoint& point) {
  switch (step) {
    case TZoomBoxStep::Start:
      zooming_ = true;
      zoomStart_ = zoomEnd_ = point;
      break;
    case TZoomBoxStep::Move:
      if (zooming_) zoomEnd_ = point;
      break;
    case TZoomBoxStep::End: {
      if (!zooming_) return std::nullopt;
      zooming_ = false;
      // Repaints to remove the dashed box.
      update();
      const QRect box = QRect(zoomStart_, point).normalized();
      // A box under 3 pixels wide or high gives no zoom.
      if (box.width() < 3 || box.height() < 3) return std::nullopt;
      return box;
    }
  }
  // Start and Move repaint so the dashed box follows the pointer.
  update();
  return std::nullopt;
}

void ChartControl::paintEvent(QPaintEvent*) {
  // Physical pixels: 400 by 300 at ratio 2 gives 800 by 600.
  const QSize pixels = size() * devicePixelRatioF();
  // A batch holds the last drawing, unless there is none of this size.
  const bool held = batched_ && !drawing_.isNull() && drawing_.size() == pixels;
  if (!held && (dirty_ || drawing_.size() != pixels)) {
    // True when the size changed but the data did not.
    const bool resized = !dirty_ && !drawing_.isNull();
    drawing_ = QImage(pixels, QImage::Format_RGB32);
    drawing_.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(&drawing_);
    DrawChart(painter, QRectF(rect()), resized);
    dirty_ = false;
  }
  QPainter painter(this);
  painter.drawImage(0, 0, drawing_);
  if (zooming_) {
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(zoomStart_, zoomEnd_).normalized());
  }
  // Listeners can draw over the chart with this painter.
  emit repainted(&painter);
}

void ChartControl::mousePressEvent(QMouseEvent* event) { emit mouseDown(event); }
void ChartControl::mouseMoveEvent(QMouseEvent* event) { emit mouseMove(event); }
void ChartControl::mouseReleaseEvent(QMouseEvent* event) { emit mouseUp(event); }
void ChartControl::mouseDoubleClickEvent(QMouseEvent* event) { emit doubleClick(event); }
void ChartControl::keyPressEvent(QKeyEvent* event) { emit keyDown(event); }

}  // namespace quorvan::charts
