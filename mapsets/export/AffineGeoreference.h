#pragma once
// Georeferencing an image by an affine transform: three control points of the image's MapInfo
// raster table tie pixel positions (column, row) to ground positions (X, Y); the transform
//   X = C(0,0) column + C(1,0) row + C(2,0),   Y = C(0,1) column + C(1,1) row + C(2,1)
// is the solution C = A^-1 B of the 3 x 3 system whose rows are A = (column, row, 1) and
// B = (X, Y), one per control point.

#include <QString>
#include <span>
#include <stdexcept>

#include "mapsets/gridding/Matrix.h"
#include "mapsets/io/RasterTable.h"

namespace quorvan {

// Control points that fix no transform; the message says why.
class EAffineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TAffineTransform {
  TMatrix A{3, 3};
  TMatrix AInverse{3, 3};
  TMatrix B{3, 2};
  TMatrix C{3, 2};

  double X(double column, double row) const;
  double Y(double column, double row) const;
};

// The transform through the first three of Points. EAffineError with "The raster table holds
// fewer than three control points." or, when the three pixel positions lie on one line
// (no triangle, so no single transform), "The three control points lie on one line: ...";
// when the transform or the points' positions by it overflow, "The control points' ground
// positions lie too far apart: ...".
TAffineTransform SolveAffineTransform(std::span<const TRasterControlPoint> points);

// The image's own raster table TabFile: File names Image (from the table's folder), the
// control points are the pixel positions of Source's first three points with their ground
// positions by Transform, in Source's coordinate system and units. Errors as WriteRasterTable.
void WriteGeoreferencedImageTable(const QString& tabFile, const QString& image, const TRasterTable& source,
                                  const TAffineTransform& transform);

}  // namespace quorvan
