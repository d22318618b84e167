#include "mapsets/io/Wgs84Prj.h"

#include <QFileInfo>

namespace quorvan {

QByteArray Wgs84PrjText() {
  return QByteArrayLiteral(
      "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
}

QString PrjFileFor(const QString& dataFile) {
  const QFileInfo file(dataFile);
  const QString name = file.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot > 0 ? name.left(dot) : name;
  return dataFile.left(dataFile.size() - name.size()) + base + QStringLiteral(".prj");
}

}  // namespace quorvan
