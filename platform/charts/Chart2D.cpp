#include "platform/charts/Chart2D.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/charts/Chart2DRenderer.h"

namespace quorvan::charts {

Chart2D::Chart2D(QWidget* parent) : ChartControl(parent) {}

Chart2DModel& Chart2D::Model() {
  Changed();
  return model_;
}

void Chart2D::ResetView() { Model().view = {0, 0, 0, 0}; }

QPointF Chart2D::DataToPixel(double x, double y) const {
  return LayoutChart2D(model_, QRectF(rect()), this).ToPixel(x, y);
}

QRectF Chart2D::PlotArea() const { return LayoutChart2D(model_, QRectF(rect()), this).plot; }

void Chart2D::ShowDataRange(double x0, double y0, double x1, double y1) {
  double xlo, xhi, ylo, yhi;
  model_.FullXRange(xlo, xhi);
  model_.FullYRange(ylo, yhi);
  auto part = [](double v, double lo, double hi) { return int(std::lround((v - lo) / (hi - lo) * 10000.0)); };
  std::array<int, 4> view{part(std::min(x0, x1), xlo, xhi), part(std::min(y0, y1), ylo, yhi),
                          part(std::max(x0, x1), xlo, xhi), part(std::max(y0, y1), ylo, yhi)};
  if (view[2] <= view[0] || view[3] <= view[1]) return;  // narrower than the view can hold
  Model().view = view;
}

void Chart2D::CallAction(int code, const QPoint& point) {
  switch (code) {
    case StartModify:
      start_ = point;
      startView_ = model_.view;
      modifying_ = true;
      break;
    case EndModify:
      modifying_ = false;
      break;
    case Scale:
    case Translate: {
      if (!modifying_) break;
      const std::array<int, 4> now = model_.view;
      model_.view = startView_;
      const Chart2DLayout l = LayoutChart2D(model_, QRectF(rect()), this);
      model_.view = now;
      double x0 = l.xLo, x1 = l.xHi, y0 = l.yLo, y1 = l.yHi;
      if (code == Scale) {
        const double k = std::pow(2.0, (point.y() - start_.y()) / 100.0);  // up enlarges
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        x0 = cx + (x0 - cx) * k;
        x1 = cx + (x1 - cx) * k;
        y0 = cy + (y0 - cy) * k;
        y1 = cy + (y1 - cy) * k;
      } else {
        const QPointF a = l.ToData(start_), b = l.ToData(point);
        const double dx = a.x() - b.x(), dy = a.y() - b.y();
        x0 += dx;
        x1 += dx;
        y0 += dy;
        y1 += dy;
      }
      ShowDataRange(x0, y0, x1, y1);
      break;
    }
    case ZoomStart: ZoomBox(TZoomBoxStep::Start, point); break;
    case ZoomUpdate: ZoomBox(TZoomBoxStep::Move, point); break;
    case ZoomEnd: {
      const std::optional<QRect> ended = ZoomBox(TZoomBoxStep::End, point);
      if (!ended) break;
      const QRect box = *ended;
      const Chart2DLayout l = LayoutChart2D(model_, QRectF(rect()), this);
      const QPointF a = l.ToData(box.topLeft()), b = l.ToData(box.bottomRight());
      ShowDataRange(a.x(), b.y(), b.x(), a.y());
      break;
    }
    default:
      break;
  }
}

void Chart2D::Render(QPainter& painter, const QRectF& bounds) const { RenderChart2D(painter, bounds, model_); }

void Chart2D::DrawChart(QPainter& painter, const QRectF& bounds, bool) { RenderChart2D(painter, bounds, model_); }

}  // namespace quorvan::charts
