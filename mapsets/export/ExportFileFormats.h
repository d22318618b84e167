#pragma once
// The file formats an export writes, each known by a name (any case) and, where it has one of
// its own, by the extension of the file it writes: the command-line export takes the format
// by name or by the output's extension, the Export menu's dialogs by the extension typed.

#include <QString>
#include <span>
#include <vector>

#include "mapsets/export/ExportKind.h"
#include "mapsets/model/VectorFileKind.h"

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

// --- The Export menu's file dialogs, entry by entry (entries count from 1) ---

// The file types the dialog of an export command offers ("Name (*.ext)|*.ext|..."); empty for
// the send-to commands. A picture's are PictureFilter's (the chart windows' own picture
// dialog's), then VRML.
QString ExportCommandFilter(TExportKind kind, const QString& pictureFilter);
// The raster format (RasterFormat: 1 Surfer ... 7 Cloud-Optimized GeoTIFF) of an entry of the
// raster filter, which leaves the MapInfo grid out: the format cannot be written here.
int RasterFormatOfEntry(int entry);
// The file kinds of the entries of the points and regions filter, and of the data filter.
TVectorFileKind VectorKindOfEntry(int entry);
TVectorFileKind DataKindOfEntry(int entry);
// The formats of the command's first Entries entries, as the format table names them;
// entries it does not know (the pictures' first PictureEntries, prescriptions) are null.
std::vector<const TExportFileFormat*> ExportEntryFormats(TExportKind kind, int entries, int pictureEntries);
// The entry that writes FileName: the one Chosen where the name's extension is that entry's
// own or tells no format; else the entry of the format the extension tells, as the
// command-line export takes it. A format the command does not write is refused: Entry 0 and
// the message for the user.
struct TExportEntry {
  int Entry = 0;
  QString Refusal;
};
TExportEntry ExportEntryOfName(TExportKind kind, const QString& filter, int pictureEntries, const QString& fileName,
                               int chosen);

}  // namespace quorvan
