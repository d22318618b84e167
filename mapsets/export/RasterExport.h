#pragma once
// A layer exported as a raster file of another program through the engine's EXPORT operation:
// the formats of the raster export, and the equation that exports a layer in one of them.

#include <QString>
#include <optional>

namespace quorvan {

struct TRasterFormat {
  int Number;               // 1 to 7, the file filter index of the raster export
  const char* Keyword;      // EXPORT's format argument
  const char* Extension;    // with its dot, added to a file name without one
  const char* Description;  // "Export <layer> as <description>"
};

// The formats' numbers.
enum TRasterFormatNumber : int {
  kSurferRaster = 1,     // Surfer ASCII grid
  kEsriRaster = 2,       // ESRI ASCII grid
  kMapInfoGridRaster = 3,
  kPointsRaster = 4,
  kBareRaster = 5,       // bare values
  kGeoTiffRaster = 6,
  kCogRaster = 7,        // Cloud-Optimized GeoTIFF
};

// The format of a number; nothing for any other number (0 is none).
std::optional<TRasterFormat> RasterFormat(int number);

// What a user is told when a MapInfo grid (.mig) is to be read or written: the format has no
// open description, so neither direction is supported.
QString MapInfoGridRefusal();

// Why an ESRI ASCII grid is not written with commas between its values: no reader takes it.
QString EsriGridCommasRefusal();

// FileName with the format's extension when it has none.
QString WithFormatExtension(const QString& fileName, const TRasterFormat& format);

// A file name as an equation's text slot: in single quotes, or in double quotes when it holds
// a single quote; nothing when it holds both (no quoting keeps it whole).
std::optional<QString> QuotedFileSlot(const QString& fileName);

// The options of the "Export Raster Options" dialog, as the user left them.
struct TRasterExportOptions {
  bool WithCommas = false;
  bool Origin = false;  // lower-left (Cartesian) origin
  QString NullText;     // "KLYN_NULL", "SURFER_NULL", a number, or empty
  QString ColumnsText;  // values per output line, or empty
};

// Which options of the dialog a format leaves to the user; the others hold the format's own.
struct TRasterExportChoices {
  bool WithCommas = false, Origin = false, NullText = false, ColumnsText = false;
};
TRasterExportChoices RasterExportChoices(int format);

// The options the dialog opens with for Format on a map set of Columns columns: a Surfer grid
// has its lower-left origin and SURFER_NULL, an ESRI grid -9999, the others KLYN_NULL; the
// values per line are the set's columns.
TRasterExportOptions RasterExportDefaults(int format, int columns);

// Why Options cannot be exported in Format (the dialog's own message), or empty: a null that
// is neither KLYN_NULL, SURFER_NULL nor a number, values per line that are not a number, an
// ESRI grid with commas. Only the options the format leaves to the user are checked.
QString RasterExportOptionsProblem(int format, const TRasterExportOptions& options);

// EXPORT('<layer>',,'<keyword>',<commas>,<origin>,<null>,<columns>,<file>): commas
// 'WITHCOMMAS' or empty; origin 'Origin Cartesian' or 'Origin Matrix'; the null text quoted
// unless it is a plain number (digits, "." and "-"); the file quoted by QuotedFileSlot, which
// the caller has checked.
QString RasterExportEquation(const QString& layer, const TRasterFormat& format, const TRasterExportOptions& options,
                             const QString& fileName);

}  // namespace quorvan
