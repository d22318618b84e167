#include "mapsets/export/ExportFileFormats.h"

#include <QFileInfo>

#include "mapsets/model/VectorFileKind.h"

namespace quorvan {
namespace {


constexpr TExportFileFormat kExportFileFormats[] = {
    {"GeoTIFF", TExportTarget::Raster, 6, ".tif"},
    {"COG", TExportTarget::Raster, 7, ""},
    {"Surfer", TExportTarget::Raster, 1, ".grd"},
    {"ESRI", TExportTarget::Raster, 2, ".asc"},
    {"MIG", TExportTarget::Raster, 3, ".mig"},
    {"Point", TExportTarget::Raster, 4, ""},
    {"Bare", TExportTarget::Raster, 5, ""},
    {"MapInfo", TExportTarget::Vector, kMapInfoTable, ".tab"},
    {"Shapefile", TExportTarget::Vector, kShapefile, ".shp"},
    {"MIF", TExportTarget::Vector, kMapInfoInterchange, ".mif"},
    {"CSV", TExportTarget::Data, kCommaSeparated, ".csv"},
    {"dBase", TExportTarget::Data, kDBase, ".dbf"},
    {"Contours", TExportTarget::Contours, kMapInfoTable, ""},
    {"VRML", TExportTarget::Vrml, 0, ".wrl"},
};

}  // namespace

std::span<const TExportFileFormat> ExportFileFormats() { return kExportFileFormats; }

const TExportFileFormat* ExportFileFormatNamed(const QString& name) {
  for (const TExportFileFormat& f : kExportFileFormats)
    if (name.compare(QLatin1String(f.Name), Qt::CaseInsensitive) == 0) return &f;
  return nullptr;
}

const TExportFileFormat* ExportFileFormatOfFile(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix();
  if (suffix.isEmpty()) return nullptr;
  for (const TExportFileFormat& f : kExportFileFormats)
    if (*f.Extension && (QLatin1Char('.') + suffix).compare(QLatin1String(f.Extension), Qt::CaseInsensitive) == 0)
      return &f;
  return nullptr;
}

}  // namespace quorvan
