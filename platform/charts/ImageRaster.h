#pragma once
// Flat-colour drawing straight into an image's pixels, for the many small faces of a 3-D
// chart: QPainter's per-call cost is far above the few pixels each face covers. A pixel is
// filled when its centre lies inside the polygon (left and top edges inside, right and bottom
// outside), so faces that share an edge neither overlap nor leave a gap.

#include <QImage>
#include <QPointF>
#include <QRgb>

namespace quorvan::charts {

class ImageRaster {
 public:
  // Image must be Format_RGB32 or Format_ARGB32_Premultiplied (opaque colours only).
  explicit ImageRaster(QImage& image);

  // A convex polygon of up to 8 points; others are ignored.
  void FillConvex(const QPointF* points, int count, QRgb color);
  // The same, mixed half and half with what is there.
  void BlendConvex(const QPointF* points, int count, QRgb color);
  // A line one pixel wide.
  void Line(QPointF a, QPointF b, QRgb color);

  int Width() const { return width_; }
  int Height() const { return height_; }
  QRgb* Row(int y) { return reinterpret_cast<QRgb*>(bits_ + std::ptrdiff_t(y) * stride_); }

 private:
  template <class Plot>
  void Scan(const QPointF* points, int count, Plot plot);

  uchar* bits_;
  std::ptrdiff_t stride_;
  int width_;
  int height_;
};

}  // namespace quorvan::charts
