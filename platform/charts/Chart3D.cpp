#include "platform/charts/Chart3D.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/charts/Chart3DRenderer.h"
#include "platform/charts/ChartPicture.h"

namespace quorvan::charts {
namespace {

constexpr double kDegreesPerPixel = 0.5;

double Wrap360(double angle) {
  angle = std::fmod(angle, 360.0);
  return angle < 0 ? angle + 360 : angle;
}

}  // namespace

Chart3D::Chart3D(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  fullDrawTimer_.setSingleShot(true);
  fullDrawTimer_.setInterval(250);
  connect(&fullDrawTimer_, &QTimer::timeout, this, [this] {
    if (draftShown_ && !modifying_) Changed();
  });
}

Chart3DModel& Chart3D::Model() {
  Changed();
  return model_;
}

void Chart3D::Changed() {
  dirty_ = true;
  if (!batched_) update();
}

void Chart3D::SetBatched(bool on) {
  if (batched_ == on) return;
  batched_ = on;
  if (!on && dirty_) update();
}

void Chart3D::ClearContourLevels() {
  Model().levels.clear();
  model_.bandColors.clear();
}

void Chart3D::AddContourLevel(double level) {
  auto& levels = Model().levels;
  levels.insert(std::upper_bound(levels.begin(), levels.end(), level), level);
}

void Chart3D::SetBandFillColor(int band, const QColor& color) { Model().bandColors[band] = color; }

void Chart3D::ClearLegendTexts() { Model().legend.texts.clear(); }

void Chart3D::SetLegendText(int entry, const QString& text) { Model().legend.texts[entry] = text; }

void Chart3D::SetZRange(double zMin, double zMax) {
  Model().zMin = zMin;
  model_.zMax = zMax;
}

double Chart3D::ZMin() const {
  double lo, hi;
  model_.ZRange(lo, hi);
  return lo;
}

double Chart3D::ZMax() const {
  double lo, hi;
  model_.ZRange(lo, hi);
  return hi;
}

QRectF Chart3D::PlotRect() const { return LayoutChart3D(model_, QRectF(rect()), this).plot; }

void Chart3D::CallAction(int code, const QPoint& point) {
  switch (code) {
    case StartModify:
      start_ = point;
      startX_ = model_.xRotation;
      startY_ = model_.yRotation;
      startZ_ = model_.zRotation;
      startScale_ = model_.scaleFactor;
      startH_ = model_.horizontalShift;
      startV_ = model_.verticalShift;
      modifying_ = true;
      emit modifyStart();
      break;
    case EndModify:
      if (!modifying_) break;
      modifying_ = false;
      emit modifyEnd();
      Changed();
      break;
    case Rotate: {
      if (!modifying_) break;
      ViewChange change{startX_ + (point.y() - start_.y()) * kDegreesPerPixel, startY_,
                        Wrap360(startZ_ + (point.x() - start_.x()) * kDegreesPerPixel)};
      emit view3DModify(&change);
      if (change.refuse) break;
      Model().xRotation = change.xRotation;
      model_.yRotation = change.yRotation;
      model_.zRotation = change.zRotation;
      break;
    }
    case Scale:
    case Translate: {
      if (!modifying_) break;
      if (code == Scale) {
        Model().scaleFactor = std::clamp(startScale_ * std::pow(2.0, (start_.y() - point.y()) / 100.0), 0.01, 100.0);
      } else {
        const QRectF plot = PlotRect();
        if (plot.width() < 1 || plot.height() < 1) break;
        Model().horizontalShift = startH_ + (point.x() - start_.x()) * 100.0 / plot.width();
        model_.verticalShift = startV_ - (point.y() - start_.y()) * 100.0 / plot.height();
      }
      emit viewportModify(model_.scaleFactor, model_.horizontalShift, model_.verticalShift);
      break;
    }
    case ZoomStart:
      zooming_ = true;
      zoomStart_ = zoomEnd_ = point;
      update();
      break;
    case ZoomUpdate:
      if (!zooming_) break;
      zoomEnd_ = point;
      update();
      break;
    case ZoomEnd: {
      if (!zooming_) break;
      zooming_ = false;
      zoomEnd_ = point;
      const QRectF box = QRectF(zoomStart_, zoomEnd_).normalized();
      const QRectF plot = PlotRect();
      update();
      if (box.width() < 3 || box.height() < 3 || plot.width() < 1 || plot.height() < 1) break;
      // The box's centre goes to the plot's centre and the box fills the plot.
      const double f = std::min(plot.width() / box.width(), plot.height() / box.height());
      Chart3DModel& m = Model();
      const double shiftX = m.horizontalShift / 100.0 * plot.width();
      const double shiftY = -m.verticalShift / 100.0 * plot.height();
      const QPointF off = box.center() - plot.center() - QPointF(shiftX, shiftY);
      m.scaleFactor = std::clamp(m.scaleFactor * f, 0.01, 100.0);
      m.horizontalShift = -f * off.x() * 100.0 / plot.width();
      m.verticalShift = f * off.y() * 100.0 / plot.height();
      emit viewportModify(m.scaleFactor, m.horizontalShift, m.verticalShift);
      break;
    }
    default:
      break;
  }
}

PickResult Chart3D::Pick(const QPoint& point) const { return PickChart3D(model_, QRectF(rect()), this, point); }

void Chart3D::Render(QPainter& painter, const QRectF& bounds) const {
  RenderChart3D(painter, bounds, model_, RenderQuality::Full);
}

bool Chart3D::SavePicture(const QString& fileName, PictureFormat format, int quality, QString* error) const {
  const QSize size = width() >= 16 && height() >= 16 ? this->size() : QSize(640, 480);
  return SaveChartPicture(
      fileName, format, size, quality, [this](QPainter& p, const QRectF& bounds) { Render(p, bounds); }, error);
}

void Chart3D::paintEvent(QPaintEvent*) {
  const QSize pixels = size() * devicePixelRatioF();
  if (dirty_ || drawing_.size() != pixels) {
    const bool draft = modifying_ || (drawing_.size() != pixels && !drawing_.isNull() && !dirty_);
    drawing_ = QImage(pixels, QImage::Format_RGB32);
    drawing_.setDevicePixelRatio(devicePixelRatioF());
    QPainter painter(&drawing_);
    RenderChart3D(painter, QRectF(rect()), model_, draft ? RenderQuality::Draft : RenderQuality::Full);
    dirty_ = false;
    draftShown_ = draft;
    if (draft && !modifying_) fullDrawTimer_.start();
  }
  QPainter painter(this);
  painter.drawImage(0, 0, drawing_);
  if (zooming_) {
    painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(zoomStart_, zoomEnd_).normalized());
  }
  emit repainted(&painter);
}

void Chart3D::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

void Chart3D::mousePressEvent(QMouseEvent* event) { emit mouseDown(event); }
void Chart3D::mouseMoveEvent(QMouseEvent* event) { emit mouseMove(event); }
void Chart3D::mouseReleaseEvent(QMouseEvent* event) { emit mouseUp(event); }
void Chart3D::mouseDoubleClickEvent(QMouseEvent* event) { emit doubleClick(event); }
void Chart3D::keyPressEvent(QKeyEvent* event) { emit keyDown(event); }

}  // namespace quorvan::charts
