#include "mapsets/export/AffineGeoreference.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace quorvan {

double TAffineTransform::X(double column, double row) const {
  return C.GetElement(0, 0) * column + C.GetElement(1, 0) * row + C.GetElement(2, 0);
}

double TAffineTransform::Y(double column, double row) const {
  return C.GetElement(0, 1) * column + C.GetElement(1, 1) * row + C.GetElement(2, 1);
}

TAffineTransform SolveAffineTransform(std::span<const TRasterControlPoint> points) {
  if (points.size() < 3) throw EAffineError("The raster table holds fewer than three control points.");
  // Twice the area of the pixel triangle: with whole pixel positions it is exactly 0 when
  // they lie on one line; otherwise a share of the triangle's size so small that rounding
  // alone could have made it counts as 0.
  const TRasterControlPoint &p0 = points[0], &p1 = points[1], &p2 = points[2];
  const double area = (p1.Column - p0.Column) * (p2.Row - p0.Row) - (p2.Column - p0.Column) * (p1.Row - p0.Row);
  const double span = std::max({std::abs(p1.Column - p0.Column), std::abs(p2.Column - p0.Column),
                                std::abs(p1.Row - p0.Row), std::abs(p2.Row - p0.Row)});
  if (std::abs(area) <= 1e-12 * span * span)
    throw EAffineError("The three control points lie on one line: they do not fix an affine transform. "
                       "Register the image with three points that form a triangle.");
  TAffineTransform t;
  for (int i = 0; i < 3; ++i) {
    t.A.SetElement(i, 0, points[i].Column);
    t.A.SetElement(i, 1, points[i].Row);
    t.A.SetElement(i, 2, 1);
    t.B.SetElement(i, 0, points[i].X);
    t.B.SetElement(i, 1, points[i].Y);
  }
  t.AInverse.Copy(t.A);
  double det = 0, cond = 0;
  t.AInverse.Invert(det, cond);
  t.AInverse.Multiply(t.B, t.C);
  // Ground positions near the ends of the number range give a transform, or positions by it,
  // that overflow: a table written with them would not read back.
  bool finite = true;
  for (int r = 0; r < 3; ++r)
    finite = finite && std::isfinite(t.C.GetElement(r, 0)) && std::isfinite(t.C.GetElement(r, 1)) &&
             std::isfinite(t.X(points[r].Column, points[r].Row)) && std::isfinite(t.Y(points[r].Column, points[r].Row));
  if (!finite)
    throw EAffineError("The control points' ground positions lie too far apart: they give no transform within "
                       "the range of numbers.");
  return t;
}

void WriteGeoreferencedImageTable(const QString& tabFile, const QString& image, const TRasterTable& source,
                                  const TAffineTransform& transform) {
  TRasterTable table;
  table.File = QFileInfo(tabFile).absoluteDir().relativeFilePath(QFileInfo(image).absoluteFilePath());
  table.CoordSys = source.CoordSys;
  table.Units = source.Units;
  for (std::size_t i = 0; i < 3 && i < source.Points.size(); ++i) {
    const TRasterControlPoint& p = source.Points[i];
    table.Points.push_back({transform.X(p.Column, p.Row), transform.Y(p.Column, p.Row), p.Column, p.Row});
  }
  WriteRasterTable(tabFile, table);
}

}  // namespace quorvan
