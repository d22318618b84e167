/*
 * Keeps one table of export formats and answers lookups in it by name, by file extension and by
 * entry of an Export menu dialog. RasterFormatOfEntry, VectorKindOfEntry and DataKindOfEntry turn
 * a dialog entry into a format number. ExportEntryOfName combines them with the extension lookup
 * to tell which entry a typed file name belongs to, or to refuse a format the command does not
 * write.
 */
#include "mapsets/export/ExportFileFormats.h"

#include <QFileInfo>
#include <algorithm>

#include <QStringList>

#include "mapsets/export/RasterExport.h"

namespace quorvan {
namespace {

// Order matters: lookups return the first match, so .tif finds GeoTIFF, and the Vector MapInfo row
// serves the contours dialog while the Contours row is found here by name only.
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

QString ExportCommandFilter(TExportKind kind, const QString& pictureFilter) {
  switch (kind) {
    case TExportKind::Raster:
      // No MapInfo grid: the format cannot be written here (see RasterFormatOfEntry).
      return QStringLiteral("Surfer Ascii (*.grd)|*.grd|ESRI GridAscii (*.asc)|*.asc|"
                            "Point (*.txt)|*.txt|Bare (*.txt)|*.txt|GeoTIFF (*.tif)|*.tif|"
                            "Cloud-Optimized GeoTIFF (*.tif)|*.tif");
    case TExportKind::Points:
    case TExportKind::Regions:
      return QStringLiteral("Mapinfo (*.tab)|*.tab|Arc View Shape (*.shp)|*.shp|MapInfo Interchange (*.mif)|*.mif");
    case TExportKind::Contours: return QStringLiteral("Mapinfo (*.tab)|*.tab");
    case TExportKind::Data: return QStringLiteral("DBase (*.dbf)|*.dbf|Comma Separated (*.csv)|*.csv");
    case TExportKind::Picture: return pictureFilter + QStringLiteral("|Virtual Reality Modeling Language-VRML (*.wrl)|*.wrl");
    case TExportKind::Prescription: return QStringLiteral("Ag Leader 3000 (*.tgt)|*.tgt");
    case TExportKind::SendToMapInfo:
    case TExportKind::SendToSurfer:
    // The send-to commands get the empty filter.
    case TExportKind::SendToGeoTiff: break;
  }
  return {};
}

// Entries below kMapInfoGridRaster keep their number; later ones move up one to step over it.
int RasterFormatOfEntry(int entry) { return entry >= kMapInfoGridRaster ? entry + 1 : entry; }

TVectorFileKind VectorKindOfEntry(int entry) {
  // Entry 1 and any number other than 2 or 3 give a MapInfo table.
  return entry == 2 ? kShapefile : entry == 3 ? kMapInfoInterchange : kMapInfoTable;
}

// Entry 2 is CSV; every other entry, 1 included, is dBase.
TVectorFileKind DataKindOfEntry(int entry) { return entry == 2 ? kCommaSeparated : kDBase; }

std::vector<const TExportFileFormat*> ExportEntryFormats(TExportKind kind, int entries, int pictureEntries) {
  const auto find = [](TExportTarget target, int number) -> const TExportFileFormat* {
    for (const TExportFileFormat& f : kExportFileFormats)
      if (f.Target == target && f.Number == number) return &f;
    return nullptr;
  };
  // A negative count gives an empty list; entries not filled below stay null.
  std::vector<const TExportFileFormat*> formats(std::size_t(std::max(entries, 0)), nullptr);
  for (int entry = 1; entry <= entries; ++entry) {
    const TExportFileFormat*& format = formats[std::size_t(entry - 1)];
    switch (kind) {
      case TExportKind::Raster: format = find(TExportTarget::Raster, RasterFormatOfEntry(entry)); break;
      case TExportKind::Points:
      case TExportKind::Regions: format = find(TExportTarget::Vector, VectorKindOfEntry(entry)); break;
      case TExportKind::Contours: format = find(TExportTarget::Vector, kMapInfoTable); break;
      case TExportKind::Data: format = find(TExportTarget::Data, DataKindOfEntry(entry)); break;
      case TExportKind::Picture:
        // The picture filter's own entries come first and stay null; each entry after them is
        // VRML.
        if (entry > pictureEntries) format = find(TExportTarget::Vrml, 0);
        break;
      default: break;
    }
  }
  return formats;
}

TExportEntry ExportEntryOfName(TExportKind kind, const QString& filter, int pictureEntries, const QString& fileName,
                               int chosen) {
  const QString suffix = QFileInfo(fileName).suffix();
  const QStringList parts = filter.split(QLatin1Char('|'));
  // The filter alternates description and pattern, so half its pieces are entries, and entry e's
  // pattern is piece 2e - 1.
  const int entries = int(parts.size() / 2);
  // Without an extension or a valid chosen entry, the choice stands.
  if (suffix.isEmpty() || chosen < 1 || chosen > entries) return {chosen, {}};
  const QString typed = QStringLiteral("*.") + suffix;
  // One pattern piece may list several patterns parted by semicolons.
  for (const QString& pattern : parts[2 * chosen - 1].split(QLatin1Char(';')))
    if (pattern.trimmed().compare(typed, Qt::CaseInsensitive) == 0) return {chosen, {}};
  const TExportFileFormat* told = ExportFileFormatOfFile(fileName);
  // An extension no format claims also leaves the choice as it is.
  if (!told) return {chosen, {}};
  const std::vector<const TExportFileFormat*> formats = ExportEntryFormats(kind, entries, pictureEntries);
  // E.g. the data filter with x.csv and entry 1 (*.dbf) chosen: no pattern matches, the extension
  // tells CSV, entry 2 maps to CSV, so 2 is returned.
  for (int entry = 1; entry <= entries; ++entry)
    if (formats[std::size_t(entry - 1)] == told) return {entry, {}};
  // E.g. contours with x.shp: every entry is the MapInfo table, so the shapefile is refused with
  // entry 0.
  return {0, QStringLiteral("This export does not write %1 files (.%2). Choose one of the file types it offers, or "
                            "a name with the extension of one.")
                 .arg(QLatin1String(told->Name), suffix)};
}

}  // namespace quorvan
