#include "mapsets/options/SharedFileDialogs.h"

#include "platform/host/Services.h"

namespace quorvan {
namespace {

using host::FileDialogRequest;
using TKind = TFileDialog::TKind;

const QString kGridSetFilter = QStringLiteral("Palvorin Grid Set (*.ogs)|*.ogs");

FileDialogRequest Request(const QString& title, const QString& filter, const QString& defaultExt) {
  FileDialogRequest request;
  request.title = title;
  request.filter = filter;
  request.defaultExt = defaultExt;
  return request;
}

FileDialogRequest MustExist(FileDialogRequest request) {
  request.mustExist = true;
  return request;
}

FileDialogRequest AskBeforeOverwrite(FileDialogRequest request) {
  request.overwritePrompt = true;
  return request;
}

FileDialogRequest Preselect(FileDialogRequest request, int filterIndex) {
  request.filterIndex = filterIndex;
  return request;
}

FileDialogRequest ManyFiles(FileDialogRequest request) {
  request.multiSelect = true;
  return request;
}

}  // namespace

bool TFileDialog::Execute() {
  const std::optional<host::FileDialogResult> result =
      FKind == TKind::Open ? host::Prompts().OpenFile(Request) : host::Prompts().SaveFile(Request);
  if (!result || result->files.isEmpty()) return false;
  Files = result->files;
  Request.fileName = Files.front();
  Request.filterIndex = result->filterIndex;
  return true;
}

TSharedFileDialogs::TSharedFileDialogs()
    : LoadGridSetOpenDialog(TKind::Open, MustExist(Request("Load a Map Set File", kGridSetFilter, "ogs"))),
      SaveAsGridSetDialog(TKind::Save, AskBeforeOverwrite(Request("Save Map Set", kGridSetFilter, "ogs"))),
      NewGridSetDialog(TKind::Save, AskBeforeOverwrite(Request("New Map Set", kGridSetFilter, "ogs"))),
      OpenBoundaryDialog(TKind::Open,
                         Preselect(Request(QString(),
                                        "MapInfo Table (*.tab)|*.tab|Arc View Shape (*.shp)|*.shp|"
                                        "All Map Types (*.tab, *.shp)|*.tab;*.shp",
                                        QString()),
                                   3)),
      OpenTableDialog(TKind::Open,
                      ManyFiles(Request("Select file to add to Map Set",
                                     "MapInfo Table (*.tab)|*.tab|Arc View Shape (*.shp)|*.shp|"
                                     "Delimited Text (*.csv, *.txt, *.tsv)|*.csv;*.txt;*.tsv",
                                     QString()))),
      ExportFileDialog(TKind::Save,
                       Request("Export Map Set",
                            "Mapinfo (*.tab)|*.tab|Arc View Shape (*.shp)|*.shp|DBase (*.dbf)|*.dbf|"
                            "Comma Separated (*.csv)|*.csv|MapInfo Interchange (*.mif)|*.mif|"
                            "AgLeader 3000 (*.tgt)|*.tgt",
                            "tab")),
      OpenEquationDialog(TKind::Open,
                         Request(QString(), "Equation Files (*.equ)|*.equ|All Files (*.*)|*.*", "equ")),
      SaveAsEquationDialog(TKind::Save, Request(QString(), "Equation Files (*.equ)|*.equ", "equ")),
      SavePictureDialog(TKind::Save,
                        Request(QString(),
                             "JPEG Image File (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp|"
                             "Portable Network Graphics (*.png)|*.png|Metafile (*.wmf)|*.wmf|"
                             "Enhanced Metafile (*.emf)|*.emf|Contoured Tab File (*.tab)|*.tab|"
                             "Virtual Reality Markup Language (*.vrml)|*.vrml",
                             QString())),
      ImportFileDialog(TKind::Open,
                       Request("Import Grid",
                            "Surfer (*.grd)|*.grd|ESRI GridAscii (*.asc)|*.asc|Bare (*.txt)|*.txt|"
                            "Rasters GDAL reads (*.tif *.tiff *.img *.nc *.vrt *.hgt *.dem *.jp2 *.asc *.grd)|"
                            "*.tif;*.tiff;*.img;*.nc;*.vrt;*.hgt;*.dem;*.jp2;*.asc;*.grd|All Files (*.*)|*.*",
                            QString())),
      // The pictures the program can read back (a report logo).
      OpenPictureDialog(TKind::Open,
                        MustExist(Request(QString(),
                                       "All (*.jpg;*.jpeg;*.bmp;*.png)|*.jpg;*.jpeg;*.bmp;*.png|"
                                       "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
                                       "Bitmaps (*.bmp)|*.bmp|Portable Network Graphics (*.png)|*.png",
                                       QString()))) {}

TSharedFileDialogs& SharedFileDialogs() {
  static TSharedFileDialogs dialogs;
  return dialogs;
}

}  // namespace quorvan
