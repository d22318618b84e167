/*
 * Maps the raster export's format numbers to their EXPORT keywords and extensions, tells which
 * dialog options each format leaves open and with what values the dialog opens, checks the user's
 * options, and assembles the EXPORT equation text. The functions share no state.
 * RasterExportChoices decides which options RasterExportOptionsProblem checks, and QuotedFileSlot
 * supplies the file argument of RasterExportEquation.
 */
#include "mapsets/export/RasterExport.h"

#include <QFileInfo>

#include "mapsets/io/TextHelpers.h"

namespace quorvan {
namespace {

// Numbers follow TRasterFormatNumber. Both GeoTIFF kinds share .tif, and POINT and BARE share
// .txt, so the extension alone does not tell a format.
constexpr TRasterFormat kFormats[] = {
    {1, "SURFER", ".grd", "Surfer Ascii"}, {2, "GRID", ".asc", "ESRI GridAscii"}, {3, "MIG", ".mig", "Mapinfo Grid"},
    {4, "POINT", ".txt", "Point"},         {5, "BARE", ".txt", "Bare"},
    {6, "GEOTIFF", ".tif", "GeoTIFF"},     {7, "COG", ".tif", "Cloud-Optimized GeoTIFF"}};

// Only digits, '-' and '.' count, in any order: "-9999" is plain, while "1e-5" is not and gets
// quoted. An empty text counts as plain.
bool IsPlainNumber(const QString& text) {
  for (const QChar c : text)
    if (!(c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.'))) return false;
  return true;
}

}  // namespace

std::optional<TRasterFormat> RasterFormat(int number) {
  for (const TRasterFormat& f : kFormats)
    if (f.Number == number) return f;
  return std::nullopt;
}

QString MapInfoGridRefusal() {
  return QStringLiteral("MapInfo grid files (.mig) are not supported: the format has no open description, "
                        "so such grids can be neither read nor written.");
}

QString EsriGridCommasRefusal() {
  return QStringLiteral("An ESRI ASCII grid separates its values with blanks: GDAL and other GIS programs cannot "
                        "read one written with commas. Clear \"With Commas\" or choose another format.");
}

QString WithFormatExtension(const QString& fileName, const TRasterFormat& format) {
  // Any suffix counts: "yield" gets ".grd" for Surfer, while "yield.v2" stays as it is.
  return QFileInfo(fileName).suffix().isEmpty() ? fileName + QLatin1String(format.Extension) : fileName;
}

// Example: O'Neil.asc holds a single quote, so it is wrapped in double quotes as "O'Neil.asc".
std::optional<QString> QuotedFileSlot(const QString& fileName) {
  if (!fileName.contains(QLatin1Char('\''))) return QLatin1Char('\'') + fileName + QLatin1Char('\'');
  if (!fileName.contains(QLatin1Char('"'))) return QLatin1Char('"') + fileName + QLatin1Char('"');
  return std::nullopt;
}

TRasterExportChoices RasterExportChoices(int format) {
  switch (format) {
    // The fields are WithCommas, Origin, NullText and ColumnsText in that order. Surfer leaves
    // only the values per line open. ESRI's commas option is open, but RasterExportOptionsProblem
    // refuses it when set.
    case 1: return {false, false, false, true};
    case 2: return {true, false, true, true};
    case 4:
    case 5: return {true, true, true, true};
    default: return {};  // a MapInfo grid and a GeoTIFF carry the program's null and their own layout
  }
}

TRasterExportOptions RasterExportDefaults(int format, int columns) {
  TRasterExportOptions options;
  options.Origin = format == 1;
  options.NullText = format == 1 ? QStringLiteral("SURFER_NULL") : format == 2 ? QStringLiteral("-9999") : QStringLiteral("KLYN_NULL");
  options.ColumnsText = QString::number(columns);
  return options;
}

QString RasterExportOptionsProblem(int format, const TRasterExportOptions& options) {
  const TRasterExportChoices open = RasterExportChoices(format);
  const QString null = options.NullText.trimmed();
  // Checked on the trimmed text, so surrounding blanks pass. The two null keywords are accepted as
  // they stand.
  if (open.NullText && null != QLatin1String("KLYN_NULL") && null != QLatin1String("SURFER_NULL") && !IsFloat(null))
    return QStringLiteral("Invalid floating point number.");
  const QString columns = options.ColumnsText.trimmed();
  // An empty values-per-line text passes.
  if (open.ColumnsText && !columns.isEmpty() && !IsFloat(columns)) return QStringLiteral("Please enter a numeric value");
  if (format == 2 && options.WithCommas) return EsriGridCommasRefusal();
  return {};
}

QString RasterExportEquation(const QString& layer, const TRasterFormat& format, const TRasterExportOptions& options,
                             const QString& fileName) {
  // Each part carries its own trailing comma, so an unset part leaves an empty argument. Example:
  // layer Yield, Surfer defaults, 40 columns and file a.grd give EXPORT('Yield',,'SURFER',,'Origin
  // Cartesian','SURFER_NULL',40,'a.grd').
  const QString commas = options.WithCommas ? QStringLiteral("'WITHCOMMAS',") : QStringLiteral(",");
  const QString origin = options.Origin ? QStringLiteral("'Origin Cartesian',") : QStringLiteral("'Origin Matrix',");
  QString null = QStringLiteral(",");
  if (!options.NullText.isEmpty())
    null = (IsPlainNumber(options.NullText) ? options.NullText : QLatin1Char('\'') + options.NullText + QLatin1Char('\'')) +
           QLatin1Char(',');
  const QString columns = options.ColumnsText + QLatin1Char(',');
  // A file name holding both quote kinds gives an empty file argument here.
  return QStringLiteral("EXPORT('") + layer + QStringLiteral("',,'") + QLatin1String(format.Keyword) +
         QStringLiteral("',") + commas + origin + null + columns + QuotedFileSlot(fileName).value_or(QString()) +
         QLatin1Char(')');
}

}  // namespace quorvan
