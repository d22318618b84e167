/*
 * Implements the 3-D chart control. Every editing method reaches the model through Model(), which
 * calls Changed() before it returns the writable model. CallAction runs a drag: StartModify saves
 * the pointer and the view. Rotate, Scale and Translate then compute each new value from the
 * distance to that saved start, not by adding up small steps. EndModify calls Changed() once more.
 * DrawChart draws a draft while a drag runs or after a resize, and a single-shot timer asks for a
 * full draw once resizing stops.
 */
#include "platform/charts/Chart3D.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/charts/Chart3DRenderer.h"

namespace quorvan::charts {
namespace {

// Half a degree per pixel of drag: dragging 100 pixels turns the view by 50 degrees.
constexpr double kDegreesPerPixel = 0.5;

// std::fmod keeps the sign of its argument, so -30 stays -30 and is moved up to 330, while 370
// becomes 10.
double Wrap360(double angle) {
  angle = std::fmod(angle, 360.0);
  return angle < 0 ? angle + 360 : angle;
}

}  // namespace

Chart3D::Chart3D(QWidget* parent) : ChartControl(parent) {
  setMouseTracking(true);
  fullDrawTimer_.setSingleShot(true);
  fullDrawTimer_.setInterval(250);
  // The timer asks for a full draw only when the last draw was a draft and no drag is running. A
  // drag gets its full draw from EndModify instead.
  connect(&fullDrawTimer_, &QTimer::timeout, this, [this] {
    if (draftShown_ && !modifying_) Changed();
  });
}

// Changed() is called even when the caller only reads through this reference. Code that only reads
// should use GetModel().
Chart3DModel& Chart3D::Model() {
  Changed();
  return model_;
}

void Chart3D::ClearContourLevels() {
  // Model() is called once per edit. The next field is then written through model_ directly, so
  // Changed() is not called twice.
  Model().levels.clear();
  model_.bandColors.clear();
}

void Chart3D::AddContourLevel(double level) {
  auto& levels = Model().levels;
  // upper_bound puts the new level after any equal ones, so the list stays ascending and
  // duplicates are kept. Adding 5 to {1, 5, 9} gives {1, 5, 5, 9}.
  levels.insert(std::upper_bound(levels.begin(), levels.end(), level), level);
}

void Chart3D::SetBandFillColor(int band, const QColor& color) { Model().bandColors[band] = color; }

void Chart3D::ClearLegendTexts() { Model().legend.texts.clear(); }

void Chart3D::SetLegendText(int entry, const QString& text) { Model().legend.texts[entry] = text; }

void Chart3D::SetZRange(double zMin, double zMax) {
  Model().zMin = zMin;
  model_.zMax = zMax;
}

// Reads the range through ZRange, so a repaired range comes back: after SetZRange(5, 5), ZMin
// reads 4 and ZMax reads 6.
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

// The layout is worked out again on each call from the widget's current rectangle.
QRectF Chart3D::PlotRect() const { return LayoutChart3D(model_, QRectF(rect()), this).plot; }

void Chart3D::CallAction(int code, const QPoint& point) {
  switch (code) {
    // Saves the pointer and every view value, because the following drag actions measure from this
    // start and not from the previous event.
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
      // An EndModify with no drag running does nothing, so no stray modifyEnd is emitted.
      if (!modifying_) break;
      modifying_ = false;
      emit modifyEnd();
      Changed();
      break;
    case Rotate: {
      if (!modifying_) break;
      // A vertical drag tilts the view and a horizontal drag turns it. Starting at (100, 100), a
      // move to (140, 80) gives xRotation = start - 10 and zRotation = Wrap360(start + 20).
      // yRotation is kept as it was, and xRotation is not wrapped.
      ViewChange change{startX_ + (point.y() - start_.y()) * kDegreesPerPixel, startY_,
                        Wrap360(startZ_ + (point.x() - start_.x()) * kDegreesPerPixel)};
      emit view3DModify(&change);
      // If the handler refuses, the model is not touched and Changed() is not called.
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
        // Each 100 pixels dragged upward doubles the scale, and each 100 pixels downward halves
        // it. The result is kept within 0.01 to 100.
        Model().scaleFactor = std::clamp(startScale_ * std::pow(2.0, (start_.y() - point.y()) / 100.0), 0.01, 100.0);
      } else {
        const QRectF plot = PlotRect();
        // Guards the division by the plot size.
        if (plot.width() < 1 || plot.height() < 1) break;
        // Shifts are percentages of the plot: 50 pixels to the right in a 200-pixel plot adds 25.
        // Screen y grows downward while positive shift means up, hence the minus sign on the
        // vertical shift.
        Model().horizontalShift = startH_ + (point.x() - start_.x()) * 100.0 / plot.width();
        model_.verticalShift = startV_ - (point.y() - start_.y()) * 100.0 / plot.height();
      }
      emit viewportModify(model_.scaleFactor, model_.horizontalShift, model_.verticalShift);
      break;
    }
    case ZoomStart: ZoomBox(TZoomBoxStep::Start, point); break;
    case ZoomUpdate: ZoomBox(TZoomBoxStep::Move, point); break;
    case ZoomEnd: {
      const std::optional<QRect> ended = ZoomBox(TZoomBoxStep::End, point);
      if (!ended) break;
      const QRectF box(*ended);
      const QRectF plot = PlotRect();
      if (plot.width() < 1 || plot.height() < 1) break;
      // The box's centre goes to the plot's centre and the box fills the plot.
      const double f = std::min(plot.width() / box.width(), plot.height() / box.height());
      Chart3DModel& m = Model();
      const double shiftX = m.horizontalShift / 100.0 * plot.width();
      const double shiftY = -m.verticalShift / 100.0 * plot.height();
      // The box centre relative to the current, already shifted, plot centre. The shifts are
      // turned into pixels, with y flipped.
      const QPointF off = box.center() - plot.center() - QPointF(shiftX, shiftY);
      m.scaleFactor = std::clamp(m.scaleFactor * f, 0.01, 100.0);
      // The shifts are replaced, not added to. With no earlier shift and the box 50 pixels right
      // of centre in a 400-pixel plot, the new horizontalShift is -3 × 50 × 100 / 400 = -37.5.
      m.horizontalShift = -f * off.x() * 100.0 / plot.width();
      m.verticalShift = f * off.y() * 100.0 / plot.height();
      emit viewportModify(m.scaleFactor, m.horizontalShift, m.verticalShift);
      break;
    }
    default:
      break;
  }
}

// Picks against the widget's own rectangle, using the same layout as drawing does.
PickResult Chart3D::Pick(const QPoint& point) const { return PickChart3D(model_, QRectF(rect()), this, point); }

// Always full quality, whether or not a drag is running.
void Chart3D::Render(QPainter& painter, const QRectF& bounds) const {
  RenderChart3D(painter, bounds, model_, RenderQuality::Full);
}

void Chart3D::DrawChart(QPainter& painter, const QRectF& bounds, bool resized) {
  // Draws a draft while dragging or for a resize.
  const bool draft = modifying_ || resized;
  RenderChart3D(painter, bounds, model_, draft ? RenderQuality::Draft : RenderQuality::Full);
  draftShown_ = draft;
  // Each resized draw restarts the 250 ms timer, so the full draw comes once resizing stops.
  // During a drag no timer is started, because EndModify redraws.
  if (draft && !modifying_) fullDrawTimer_.start();
}

}  // namespace quorvan::charts
