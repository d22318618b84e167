#pragma once
// The file formats an export writes, each known by a name (any case) and, where it has one of
// its own, by the extension of the file it writes: the command-line export takes the format
// by name or by the output's extension, the Export menu's dialogs by the extension typed.

#include <QString>
#include <span>

namespace quorvan {

enum class TExportTarget { Raster, Vector, Data, Contours, Vrml };

struct TExportFileFormat {
  const char* Name;
  TExportTarget Target;
  // The raster format (RasterFormat: 1 Surfer ... 7 Cloud-Optimized GeoTIFF) or the vector
  // file kind (TVectorFileKind); 0 for VRML.
  int Number;
  // The extension that tells the format ("" when none is its own: Point and Bare write ".txt"
  // as either, COG ".tif" as GeoTIFF does), with its dot, lower case.
  const char* Extension;
};

std::span<const TExportFileFormat> ExportFileFormats();
// The format of that name, ignoring case; null when none.
const TExportFileFormat* ExportFileFormatNamed(const QString& name);
// The format a file name's extension tells, ignoring case; null when none does.
const TExportFileFormat* ExportFileFormatOfFile(const QString& fileName);

}  // namespace quorvan
