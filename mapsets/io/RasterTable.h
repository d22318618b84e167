#pragma once
// The MapInfo raster registration table: a text ".tab" that names an image or grid file and
// ties pixel positions of it to ground coordinates (control points), in a coordinate system.
//
//   !table / !version 500 / !charset WindowsLatin1 / Definition Table
//     File "Elev.mig"
//     Type "RASTER"
//     (-96.21,41.49) (0,0) Label "",        one line a control point: ground (x,y), pixel
//     ...                                   (column,row) from the image's top-left corner
//     CoordSys Earth Projection 1, 104
//     Units "degree"
//
// Written with CR LF line ends and locale-free numbers of up to 15 significant digits (the
// few near the largest double, which 15 digits would round out of range, exactly), to a
// temporary file renamed over the old one; EInOutError names the file when that fails.

#include <QString>
#include <vector>

namespace quorvan {

struct TRasterControlPoint {
  double X = 0;  // ground
  double Y = 0;
  double Column = 0;  // pixel
  double Row = 0;
};

struct TRasterTable {
  QString File;  // as the File line names it: the file name, or a path from the table's folder
  std::vector<TRasterControlPoint> Points;
  QString CoordSys = QStringLiteral("CoordSys Earth Projection 1, 104");  // the whole clause
  QString Units = QStringLiteral("degree");
  QString RasterStyle;  // the clause after "RasterStyle" ("6 1"); none when empty
};

void WriteRasterTable(const QString& tabFile, const TRasterTable& table);

// Reads a raster table as text. A control point is a line that, trimmed, is longer than 10
// characters and begins with "(": ground X up to the first ",", Y up to ")", then after the
// next "(" the pixel column up to "," and row up to ")"; a line whose four fields are not all
// numbers is no control point. File, CoordSys and Units come from their lines when present
// (otherwise they keep the defaults above, File empty). EInOutError when it cannot be read.
TRasterTable ReadRasterTable(const QString& tabFile);

}  // namespace quorvan
