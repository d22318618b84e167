/*
 * Scan-converts convex polygons of 3 to 8 points row by row over pixel centres and hands each
 * covered span to either a fill or a half-and-half blend. It also draws clipped 1-pixel lines. All
 * drawing writes QRgb words straight through the image's bits and stride.
 */
#include "platform/charts/ImageRaster.h"

#include <algorithm>
#include <cmath>

namespace quorvan::charts {

// Keeps raw pointers into Image, which must outlive the raster and not be resized or reallocated
// while it draws.
ImageRaster::ImageRaster(QImage& image)
    : bits_(image.bits()), stride_(image.bytesPerLine()), width_(image.width()), height_(image.height()) {}

template <class Plot>
void ImageRaster::Scan(const QPointF* p, int n, Plot plot) {
  // Fewer than 3 or more than 8 points draw nothing.
  if (n < 3 || n > 8) return;
  double minY = p[0].y(), maxY = p[0].y();
  for (int i = 1; i < n; ++i) {
    minY = std::min(minY, p[i].y());
    maxY = std::max(maxY, p[i].y());
  }
  // Rows whose centre y + 0.5 lies in [minY, maxY).
  int y0 = int(std::ceil(minY - 0.5));
  // For minY 2.3 and maxY 5.5, y0 = ceil(1.8) = 2 and y1 = ceil(5.0) - 1 = 4, giving rows 2 to 4,
  // whose centres lie in [2.3, 5.5).
  int y1 = int(std::ceil(maxY - 0.5)) - 1;
  y0 = std::max(y0, 0);
  y1 = std::min(y1, height_ - 1);
  for (int y = y0; y <= y1; ++y) {
    const double cy = y + 0.5;
    double left = 1e300, right = -1e300;
    for (int i = 0; i < n; ++i) {
      QPointF a = p[i], b = p[(i + 1) % n];
      if (a.y() > b.y()) std::swap(a, b);  // the same edge gives the same x from either face
      // The half-open test skips horizontal edges and counts a shared vertex for only one of its
      // edges.
      if (cy < a.y() || cy >= b.y()) continue;
      const double x = a.x() + (cy - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
      left = std::min(left, x);
      right = std::max(right, x);
    }
    // No edge crosses this row's centre.
    if (left > right) continue;
    // Columns whose centre x + 0.5 lies in [left, right).
    const int x0 = std::max(0, int(std::ceil(left - 0.5)));
    const int x1 = std::min(width_ - 1, int(std::ceil(right - 0.5)) - 1);
    if (x0 <= x1) plot(Row(y), x0, x1);
  }
}

void ImageRaster::FillConvex(const QPointF* points, int count, QRgb color) {
  Scan(points, count, [color](QRgb* row, int x0, int x1) { std::fill(row + x0, row + x1 + 1, color); });
}

void ImageRaster::BlendConvex(const QPointF* points, int count, QRgb color) {
  // Each channel is halved and masked so no bit spills into the next channel. Two halves sum to at
  // most 0xFF per channel, and alpha is forced opaque.
  const QRgb half = (color >> 1) & 0x7F7F7F7Fu;
  Scan(points, count, [half](QRgb* row, int x0, int x1) {
    for (int x = x0; x <= x1; ++x) row[x] = (((row[x] >> 1) & 0x7F7F7F7Fu) + half) | 0xFF000000u;
  });
}

void ImageRaster::Line(QPointF a, QPointF b, QRgb color) {
  // Clip to the image first (Liang-Barsky), so a line reaching far outside costs no more.
  double t0 = 0, t1 = 1;
  const double ex = b.x() - a.x(), ey = b.y() - a.y();
  // Each pair is (p, q) for the left, right, top and bottom edges. A line parallel to an edge (p =
  // 0) and outside it (q < 0) is dropped at once.
  const double edges[4][2] = {{-ex, a.x()}, {ex, width_ - a.x()}, {-ey, a.y()}, {ey, height_ - a.y()}};
  for (const auto& [p, q] : edges) {
    if (p == 0) {
      if (q < 0) return;
      continue;
    }
    const double r = q / p;
    if (p < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return;
  }
  b = a + QPointF(ex * t1, ey * t1);
  a = a + QPointF(ex * t0, ey * t0);
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  // One step per pixel along the longer axis, so no pixel is skipped.
  const int steps = int(std::ceil(std::max(std::abs(dx), std::abs(dy))));
  for (int i = 0; i <= steps; ++i) {
    const double t = steps == 0 ? 0 : double(i) / steps;
    const int x = int(std::floor(a.x() + dx * t));
    const int y = int(std::floor(a.y() + dy * t));
    // Clipping reaches x = width_ or y = height_ exactly, so each point is still checked.
    if (x >= 0 && y >= 0 && x < width_ && y < height_) Row(y)[x] = color;
  }
}

}  // namespace quorvan::charts
