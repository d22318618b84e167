#include "platform/charts/Chart2DRenderer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/charts/ChartDrawing.h"

namespace quorvan::charts {
namespace {




QPen PenOf(const QColor& color, int style, int width) {
  QPen pen(color, std::max(1, width));
  switch (style) {
    case 1: return QPen(Qt::NoPen);
    case 3: pen.setStyle(Qt::DashLine); break;
    case 4: pen.setStyle(Qt::DotLine); break;
    case 5: pen.setDashPattern({3, 3}); break;
    case 6: pen.setDashPattern({8, 3, 3, 3, 8, 3}); break;
    case 7: pen.setStyle(Qt::DashDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  return pen;
}


// Many symbols: square stamps straight into an image of the plot.
void StampSymbols(QPainter& p, const Chart2DLayout& l, const ChartGroup2D& g, const Series2D& s,
                  const std::vector<double>& xs) {
  QImage image(l.plot.size().toSize(), QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return;
  image.fill(Qt::transparent);
  const QRgb color = s.symbolColor.rgb() | 0xFF000000u;
  const int half = std::max(0, s.symbolSize / 2 - 1);
  const int width = image.width(), height = image.height();
  for (std::size_t i = 0; i < std::min(xs.size(), s.y.size()); ++i) {
    if (!Usable(xs[i], g.holeValue) || !Usable(s.y[i], g.holeValue)) continue;
    const QPointF at = l.ToPixel(xs[i], s.y[i]) - l.plot.topLeft();
    const int cx = int(at.x()), cy = int(at.y());
    for (int y = std::max(0, cy - half); y <= std::min(height - 1, cy + half); ++y) {
      QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = std::max(0, cx - half); x <= std::min(width - 1, cx + half); ++x) row[x] = color;
    }
  }
  p.drawImage(l.plot.topLeft(), image);
}

void DrawPlotSeries(QPainter& p, const Chart2DLayout& l, const ChartGroup2D& g, const Series2D& s,
                    const std::vector<double>& xs) {
  const std::size_t n = std::min(xs.size(), s.y.size());
  if (s.lineStyle != 1) {
    p.setPen(PenOf(s.lineColor, s.lineStyle, s.lineWidth));
    p.setBrush(Qt::NoBrush);
    QPolygonF run;
    auto flush = [&] {
      if (run.size() > 1) p.drawPolyline(run);
      run.clear();
    };
    for (std::size_t i = 0; i < n; ++i) {
      if (!Usable(xs[i], g.holeValue) || !Usable(s.y[i], g.holeValue)) {
        flush();
        continue;
      }
      run << l.ToPixel(xs[i], s.y[i]);
    }
    flush();
  }
  if (s.symbolShape == 1) return;
  if (int(n) > MaxVectorPoints) {
    StampSymbols(p, l, g, s, xs);
    return;
  }
  p.setPen(QPen(s.symbolColor, 1));
  p.setBrush(s.symbolColor);
  for (std::size_t i = 0; i < n; ++i)
    if (Usable(xs[i], g.holeValue) && Usable(s.y[i], g.holeValue))
      DrawSymbol(p, l.ToPixel(xs[i], s.y[i]), s.symbolShape, std::max(2, s.symbolSize));
}

double Baseline(const Chart2DLayout& l) { return std::clamp(0.0, l.yLo, l.yHi); }

void DrawBars(QPainter& p, const Chart2DLayout& l, const ChartGroup2D& g) {
  std::vector<int> shown;
  for (int s = 0; s < int(g.series.size()); ++s)
    if (g.series[s].visible) shown.push_back(s);
  if (shown.empty()) return;
  double slot = 1e300;
  for (int s : shown) {
    std::vector<double> xs = g.XValues(s);
    xs.resize(std::min(xs.size(), g.series[s].y.size()));
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 1; i < xs.size(); ++i)
      if (xs[i] > xs[i - 1]) slot = std::min(slot, xs[i] - xs[i - 1]);
  }
  if (slot == 1e300) slot = 1;
  const double cluster = slot * std::clamp(g.clusterWidth, 1.0, 100.0) / 100.0;
  const int k = int(shown.size());
  const double overlap = std::clamp(g.clusterOverlap, -100.0, 100.0) / 100.0;
  const double bar = cluster / (k - (k - 1) * overlap);
  const double base = Baseline(l);
  for (int b = 0; b < k; ++b) {
    const Series2D& s = g.series[shown[b]];
    const std::vector<double>& xs = g.XValues(shown[b]);
    p.setBrush(QBrush(s.fillColor, FillPatternStyle(s.fillPattern)));
    p.setPen(s.fillPattern == 1 ? QPen(s.fillColor) : QPen(s.fillColor.darker(150)));
    for (std::size_t i = 0; i < std::min(xs.size(), s.y.size()); ++i) {
      if (!Usable(xs[i], g.holeValue) || !Usable(s.y[i], g.holeValue)) continue;
      const double left = xs[i] - cluster / 2 + b * bar * (1 - overlap);
      const QPointF a = l.ToPixel(left, base), c = l.ToPixel(left + bar, s.y[i]);
      p.drawRect(QRectF(a, c).normalized());
    }
  }
}

void DrawArea(QPainter& p, const Chart2DLayout& l, const ChartGroup2D& g) {
  const double base = Baseline(l);
  for (int si = 0; si < int(g.series.size()); ++si) {
    const Series2D& s = g.series[si];
    if (!s.visible) continue;
    const std::vector<double>& xs = g.XValues(si);
    QPolygonF polygon;
    for (std::size_t i = 0; i < std::min(xs.size(), s.y.size()); ++i)
      if (Usable(xs[i], g.holeValue) && Usable(s.y[i], g.holeValue)) polygon << l.ToPixel(xs[i], s.y[i]);
    if (polygon.isEmpty()) continue;
    QPolygonF shape;
    shape << QPointF(polygon.front().x(), l.ToPixel(0, base).y()) << polygon
          << QPointF(polygon.back().x(), l.ToPixel(0, base).y());
    p.setBrush(QBrush(s.fillColor, FillPatternStyle(s.fillPattern)));
    p.setPen(s.lineStyle == 1 ? QPen(Qt::NoPen) : PenOf(s.lineColor, s.lineStyle, s.lineWidth));
    p.drawPolygon(shape);
  }
}

double TickLabelWidth(const Chart2DModel& m, const QPaintDevice* device, double lo, double hi) {
  const QFontMetricsF metrics = Metrics(m.yAxis.font, device);
  const std::vector<double> ticks = NiceTicks(lo, hi, 8);
  const double step = ticks.size() > 1 ? ticks[1] - ticks[0] : 1;
  double width = 0;
  for (double t : ticks) width = std::max(width, metrics.horizontalAdvance(TickText(t, step)));
  return width;
}

}  // namespace

QPointF Chart2DLayout::ToPixel(double x, double y) const {
  return {plot.left() + (x - xLo) / (xHi - xLo) * plot.width(), plot.bottom() - (y - yLo) / (yHi - yLo) * plot.height()};
}

QPointF Chart2DLayout::ToData(const QPointF& pixel) const {
  return {xLo + (pixel.x() - plot.left()) / plot.width() * (xHi - xLo),
          yLo + (plot.bottom() - pixel.y()) / plot.height() * (yHi - yLo)};
}

// Points drawn at the ends of an automatic range would be cut in half by the plot's edge: the
// range grows by the largest symbol's half size (and a pixel) on each automatic end.
static void PadForSymbols(const Chart2DModel& m, Chart2DLayout& l) {
  double half = 0;
  for (const ChartGroup2D& g : m.groups)
    if (g.type == ChartType2D::Plot)
      for (const Series2D& s : g.series)
        if (s.visible && s.symbolShape != 1 && !s.y.empty()) half = std::max(half, std::max(2, s.symbolSize) / 2.0 + 1);
  if (half == 0) return;
  auto pad = [half](double& lo, double& hi, double pixels, bool autoLo, bool autoHi) {
    if (pixels <= 4 * half) return;
    const double step = (hi - lo) * half / (pixels - 2 * half);
    if (autoLo) lo -= step;
    if (autoHi) hi += step;
  };
  pad(l.xLo, l.xHi, l.plot.width(), m.xAxis.autoMin, m.xAxis.autoMax);
  pad(l.yLo, l.yHi, l.plot.height(), m.yAxis.autoMin, m.yAxis.autoMax);
}

Chart2DLayout LayoutChart2D(const Chart2DModel& m, const QRectF& bounds, const QPaintDevice* device) {
  Chart2DLayout l;
  l.bounds = bounds;
  m.XRange(l.xLo, l.xHi);
  m.YRange(l.yLo, l.yHi);
  QRectF rest = bounds.adjusted(kGap, kGap, -kGap, -kGap);
  PlaceTitles(m.header, m.footer, device, rest, l.header, l.footer);
  const QFontMetricsF xTicks = Metrics(m.xAxis.font, device);
  const QFontMetricsF xTitle = Metrics(m.xAxis.titleFont, device);
  const QFontMetricsF yTitle = Metrics(m.yAxis.titleFont, device);
  double left = kGap, bottom = kGap;
  if (m.yAxis.visible) {
    left += TickLabelWidth(m, device, l.yLo, l.yHi) + 6;
    if (!m.yAxis.title.isEmpty()) left += yTitle.height() + kGap;
  }
  if (m.xAxis.visible) {
    bottom += xTicks.height() + 6;
    if (!m.xAxis.title.isEmpty()) bottom += xTitle.height() + kGap;
  }
  const double top = std::max(kGap, Metrics(m.yAxis.font, device).height() / 2);
  const double right = std::max(kGap * 2, xTicks.horizontalAdvance(QStringLiteral("00000")) / 2);
  l.plot = rest.adjusted(left, top, -right, -bottom);
  if (l.plot.width() < 1) l.plot.setWidth(1);
  if (l.plot.height() < 1) l.plot.setHeight(1);
  PadForSymbols(m, l);
  return l;
}

void RenderChart2D(QPainter& p, const QRectF& bounds, const Chart2DModel& m) {
  const Chart2DLayout l = LayoutChart2D(m, bounds, p.device());
  p.save();
  p.fillRect(bounds, m.background);
  DrawTextBox(p, l.header, m.header);
  DrawTextBox(p, l.footer, m.footer);
  p.fillRect(l.plot, m.plotInterior);

  const std::vector<double> xTicks = NiceTicks(l.xLo, l.xHi, std::max(2, int(l.plot.width() / 70)));
  const std::vector<double> yTicks = NiceTicks(l.yLo, l.yHi, std::max(2, int(l.plot.height() / 40)));
  if (m.xAxis.majorGrid || m.yAxis.majorGrid) {
    p.setPen(QPen(QColor(200, 200, 200), 1));
    if (m.xAxis.majorGrid)
      for (double t : xTicks) p.drawLine(l.ToPixel(t, l.yLo), l.ToPixel(t, l.yHi));
    if (m.yAxis.majorGrid)
      for (double t : yTicks) p.drawLine(l.ToPixel(l.xLo, t), l.ToPixel(l.xHi, t));
  }

  p.save();
  p.setClipRect(l.plot);
  p.setRenderHint(QPainter::Antialiasing, true);
  for (const ChartGroup2D& g : m.groups) {
    if (g.type == ChartType2D::Bar) {
      p.setRenderHint(QPainter::Antialiasing, false);
      DrawBars(p, l, g);
      p.setRenderHint(QPainter::Antialiasing, true);
    } else if (g.type == ChartType2D::Area) {
      DrawArea(p, l, g);
    } else {
      for (int s = 0; s < int(g.series.size()); ++s)
        if (g.series[s].visible) DrawPlotSeries(p, l, g, g.series[s], g.XValues(s));
    }
  }
  if (!m.note.isEmpty()) {
    p.setFont(m.yAxis.font);
    p.setPen(QColor(96, 96, 96));
    p.drawText(l.plot.adjusted(kGap, kGap, -kGap, -kGap), Qt::AlignRight | Qt::AlignTop, m.note);
  }
  p.restore();

  // Axes: each crosses the other where the other's origin placement says.
  auto crossing = [](const Axis2D& axis, double lo, double hi) {
    switch (axis.originPlacement) {
      case 2: return lo;
      case 3: return std::clamp(0.0, lo, hi);
      case 4: return hi;
      default: return (lo <= 0 && 0 <= hi) ? 0.0 : lo;
    }
  };
  p.setPen(QPen(m.axisColor, 1));
  const double yAt = crossing(m.xAxis, l.xLo, l.xHi);  // where the Y axis stands on X
  const double xAt = crossing(m.yAxis, l.yLo, l.yHi);  // where the X axis stands on Y
  if (m.xAxis.visible) {
    p.drawLine(l.ToPixel(l.xLo, xAt), l.ToPixel(l.xHi, xAt));
    p.setFont(m.xAxis.font);
    const QFontMetricsF metrics = Metrics(m.xAxis.font, p.device());
    const double step = xTicks.size() > 1 ? xTicks[1] - xTicks[0] : 1;
    for (double t : xTicks) {
      const QPointF at = l.ToPixel(t, l.yLo);
      p.drawLine(QPointF(at.x(), l.ToPixel(t, xAt).y()), QPointF(at.x(), l.ToPixel(t, xAt).y() + 4));
      const QString text = TickText(t, step);
      const double width = metrics.horizontalAdvance(text);
      p.drawText(QRectF(at.x() - width / 2, l.plot.bottom() + 6, width + 1, metrics.height()), Qt::AlignCenter, text);
    }
    if (!m.xAxis.title.isEmpty()) {
      p.setFont(m.xAxis.titleFont);
      const QFontMetricsF title = Metrics(m.xAxis.titleFont, p.device());
      // Centred under the plot, but moved left rather than cut where it is wider than the room
      // right of the plot's centre (a narrow chart).
      const double width = std::max(l.plot.width(), title.horizontalAdvance(m.xAxis.title));
      const double left =
          std::max(l.bounds.left(), std::min(l.plot.center().x() - width / 2, l.bounds.right() - width));
      p.drawText(QRectF(left, l.plot.bottom() + 6 + metrics.height() + kGap, width, title.height()), Qt::AlignCenter,
                 m.xAxis.title);
    }
  }
  if (m.yAxis.visible) {
    p.drawLine(l.ToPixel(yAt, l.yLo), l.ToPixel(yAt, l.yHi));
    p.setFont(m.yAxis.font);
    const QFontMetricsF metrics = Metrics(m.yAxis.font, p.device());
    const double step = yTicks.size() > 1 ? yTicks[1] - yTicks[0] : 1;
    double widest = 0;
    for (double t : yTicks) {
      const QPointF at = l.ToPixel(yAt, t);
      p.drawLine(QPointF(at.x() - 4, at.y()), at);
      const QString text = TickText(t, step);
      const double width = metrics.horizontalAdvance(text);
      widest = std::max(widest, width);
      p.drawText(QRectF(l.plot.left() - 6 - width, at.y() - metrics.height() / 2, width + 1, metrics.height()),
                 Qt::AlignRight | Qt::AlignVCenter, text);
    }
    if (!m.yAxis.title.isEmpty()) {
      p.setFont(m.yAxis.titleFont);
      const QFontMetricsF title = Metrics(m.yAxis.titleFont, p.device());
      p.save();
      p.translate(l.plot.left() - 6 - widest - kGap - title.height() / 2, l.plot.center().y());
      p.rotate(-90);
      p.drawText(QRectF(-l.plot.height() / 2, -title.height() / 2, l.plot.height(), title.height()), Qt::AlignCenter,
                 m.yAxis.title);
      p.restore();
    }
  }
  p.restore();
}

Qt::BrushStyle FillPatternStyle(int pattern) {
  static const Qt::BrushStyle styles[] = {Qt::Dense1Pattern, Qt::Dense2Pattern, Qt::Dense3Pattern, Qt::Dense4Pattern,
                                          Qt::Dense5Pattern, Qt::Dense6Pattern, Qt::Dense7Pattern, Qt::HorPattern,
                                          Qt::VerPattern,    Qt::CrossPattern,  Qt::BDiagPattern,  Qt::FDiagPattern,
                                          Qt::DiagCrossPattern};
  if (pattern <= 1) return Qt::NoBrush;
  if (pattern == 2) return Qt::SolidPattern;
  return styles[std::min(pattern - 3, int(std::size(styles)) - 1)];
}

void DrawSymbol(QPainter& p, const QPointF& at, int shape, double size) {
  const double h = size / 2;
  const QRectF box(at.x() - h, at.y() - h, size, size);
  switch (shape) {
    case 1: break;
    case 2: p.drawEllipse(at, std::max(1.0, h / 1.5), std::max(1.0, h / 1.5)); break;
    case 3:
    case 11: p.drawRect(box); break;
    case 4: {
      const QPointF tri[3] = {{at.x(), at.y() - h}, {at.x() + h, at.y() + h}, {at.x() - h, at.y() + h}};
      p.drawPolygon(tri, 3);
      break;
    }
    case 5: {
      const QPointF dia[4] = {{at.x(), at.y() - h}, {at.x() + h, at.y()}, {at.x(), at.y() + h}, {at.x() - h, at.y()}};
      p.drawPolygon(dia, 4);
      break;
    }
    case 6:
      p.drawLine(QPointF(at.x() - h, at.y()), QPointF(at.x() + h, at.y()));
      p.drawLine(QPointF(at.x(), at.y() - h), QPointF(at.x(), at.y() + h));
      p.drawLine(QPointF(at.x() - h, at.y() - h), QPointF(at.x() + h, at.y() + h));
      p.drawLine(QPointF(at.x() - h, at.y() + h), QPointF(at.x() + h, at.y() - h));
      break;
    case 7: p.drawLine(QPointF(at.x(), at.y() - h), QPointF(at.x(), at.y() + h)); break;
    case 8: p.drawLine(QPointF(at.x() - h, at.y()), QPointF(at.x() + h, at.y())); break;
    case 9:
      p.drawLine(QPointF(at.x() - h, at.y() - h), QPointF(at.x() + h, at.y() + h));
      p.drawLine(QPointF(at.x() - h, at.y() + h), QPointF(at.x() + h, at.y() - h));
      break;
    case 10: p.drawEllipse(at, h, h); break;
    default: p.drawEllipse(at, std::max(1.0, h / 1.5), std::max(1.0, h / 1.5)); break;
  }
}

}  // namespace quorvan::charts
