/*
 * Supplies the fixed coordinate system texts written beside exported files and derives the path of
 * a data file's ".prj" sibling.
 */
#include "mapsets/io/Wgs84Prj.h"

#include <QFileInfo>

namespace quorvan {

QByteArray Wgs84PrjText() {
  return QByteArrayLiteral(
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
}

QByteArray Wgs84AuxXmlText() {
  return QByteArrayLiteral(
      "<PAMDataset>\n"
      "  <SRS dataAxisToSRSAxisMapping=\"2,1\">GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,"
      "298.257223563,AUTHORITY[\"EPSG\",\"7030\"]],AUTHORITY[\"EPSG\",\"6326\"]],PRIMEM[\"Greenwich\",0,"
      "AUTHORITY[\"EPSG\",\"8901\"]],UNIT[\"degree\",0.0174532925199433,AUTHORITY[\"EPSG\",\"9122\"]],"
      "AXIS[\"Latitude\",NORTH],AXIS[\"Longitude\",EAST],AUTHORITY[\"EPSG\",\"4326\"]]</SRS>\n"
      "</PAMDataset>\n");
}

QString PrjFileFor(const QString& dataFile) {
  const QFileInfo file(dataFile);
  const QString name = file.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // dot > 0 rather than >= 0, so a name whose only dot comes first, such as ".asc", keeps it and
  // gets ".asc.prj".
  const QString base = dot > 0 ? name.left(dot) : name;
  // The folder part is kept as typed by cutting the file name off the end: "/data/Elev.asc" gives
  // "/data/Elev.prj".
  return dataFile.left(dataFile.size() - name.size()) + base + QStringLiteral(".prj");
}

}  // namespace quorvan
