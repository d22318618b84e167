#include "shell/gridio/SendTo.h"

#include <QDir>
#include <QFileInfo>
#include <exception>

#include "mapsets/export/RasterExport.h"
#include "mapsets/io/StagedFileSet.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/options/ErrorBox.h"
#include "mapsets/options/RegistryValues.h"
#include "shell/gridio/ExpRasterDlg.h"
#include "platform/host/Services.h"

namespace quorvan {
namespace {

const QString kMapInfoCaption = QStringLiteral("Send to MapInfo");
const QString kSurferCaption = QStringLiteral("Send to Surfer");
const QString kGeoTiffCaption = QStringLiteral("Send to GIS (GeoTIFF)");
const QString kExportDataPath = QStringLiteral("ExportDataPath");

// A layer without a theme takes the one its chart window would show it in, as a window hands
// its own back: the exports colour by it, and the set's content is not changed.
void GiveDefaultTheme(TGrid& layer, const TDefaultTheme& defaultTheme) {
  if (layer.Theme().GetRangeCount() > 0 || !defaultTheme) return;
  TGridTheme theme;
  defaultTheme(layer, theme);
  layer.TakeWindowView(theme, layer.ChartOptions());
}

// EXPORT(<layer>,,<format>,,,,,<file>). False, with the reason shown under Caption.
bool ExportGrid(TGridSet& set, const QString& layer, const char* format, const QString& file, const QString& caption,
                const QString& failurePrefix = QString()) {
  const std::optional<QString> slot = QuotedFileSlot(file);
  QString failure;
  if (!slot) {
    failure = QStringLiteral("The file name %1 holds both kinds of quotation marks.").arg(file);
  } else if (RunExportEquation(set,
                               QStringLiteral("EXPORT('%1',,'%2',,,,,%3)").arg(layer, QLatin1String(format), *slot),
                               failure)) {
    return true;
  }
  if (!failure.isEmpty()) ShowErrorBox(failurePrefix + failure, caption);
  return false;
}

// The folder the files of a send go to; nothing when the user cancels.
std::optional<QString> ChooseSendFolder(const QString& caption) {
  const std::optional<QString> folder =
      host::Prompts().SelectFolder(caption + QStringLiteral(": choose the folder for the files"),
                                   ReadAppRegString(kExportDataPath, QString()));
  if (folder && !folder->isEmpty()) WriteAppRegString(kExportDataPath, *folder);
  return folder && !folder->isEmpty() ? folder : std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TSendToMapInfo::TSendToMapInfo(TGridSet& set, const QStringList& layerNames, TDefaultTheme defaultTheme,
                               host::IMapInfoProgram& program)
    : FGridSet(set), FLayerNames(layerNames), FDefaultTheme(std::move(defaultTheme)), FProgram(program) {}

QString TSendToMapInfo::WorkspaceFile(const QString& folder) {
  return QDir(folder).filePath(QStringLiteral("MiWorkspace.wor"));
}

bool TSendToMapInfo::SendTo(const QString& folder) {
  const std::optional<QStringList> running = FProgram.RunningTables();
  const QString workspace = WorkspaceFile(folder);
  try {
    TStagedFileSet staged(workspace);
    const QString staging = QFileInfo(staged.Path()).path();
    const std::optional<std::vector<TSendEntry>> entries =
        ExportLayers(staging, QFileInfo(workspace).absolutePath(), running.value_or(QStringList()));
    if (!entries) return false;
    WriteMapInfoWorkspace(staged.Path(), *entries);
    staged.Commit();
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromStdString(e.what()), kMapInfoCaption);
    return false;
  }
  if (running) {
    FProgram.Do(QStringLiteral("Run Application \"%1\"").arg(workspace));
    host::Prompts().ShowInfo(QStringLiteral("SendTo completed. Check the running instance of MapInfo"), kMapInfoCaption);
  } else if (!FProgram.OpenWorkspace(workspace)) {
    host::Prompts().ShowInfo(QStringLiteral("MapInfo is not available on this system. The workspace %1 and its "
                                            "tables and grids have been written to %2.")
                                 .arg(QFileInfo(workspace).fileName(), QDir::toNativeSeparators(folder)),
                             kMapInfoCaption);
  }
  return true;
}

std::optional<std::vector<TSendEntry>> TSendToMapInfo::ExportLayers(const QString& staging, const QString& folder,
                                                                     const QStringList& openTables) {
  std::vector<TSendEntry> entries;
  for (int i = 1; i <= FGridSet.LayerCount(); ++i) {
    TGrid& layer = FGridSet.GetLayer(i);
    if (!FLayerNames.contains(layer.Name())) continue;
    GiveDefaultTheme(layer, FDefaultTheme);
    QString base = MakeSafeName(layer.Name());
    if (openTables.contains(QDir(folder).filePath(base + QStringLiteral(".tab")).toLower())) base += QLatin1Char('2');
    if (!ExportGrid(FGridSet, layer.Name(), "MIG", QDir(staging).filePath(base + QStringLiteral(".mig")),
                    kMapInfoCaption,
                    QStringLiteral("TSendToMapInfo.exportMIG: Problem with performing conversion using "
                                   "TKLynVconvertX\n")))
      return std::nullopt;
    entries.push_back({QDir(folder).filePath(base + QStringLiteral(".tab")), MapInfoLegend(layer, layer.Theme())});
  }
  return entries;
}

void TSendToMapInfo::ExportContours(const QString& fileName) {
  const QString file = QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".tab") : fileName;
  for (int i = 1; i <= FGridSet.LayerCount(); ++i) {
    TGrid& layer = FGridSet.GetLayer(i);
    if (!FLayerNames.contains(layer.Name())) continue;
    GiveDefaultTheme(layer, FDefaultTheme);
    layer.SaveContours(file, layer.Theme());
  }
}

// ---------------------------------------------------------------------------------------------

TSendToSurfer::TSendToSurfer(TGridSet& set, const QStringList& layerNames, host::TSurferMap view, TDefaultTheme defaultTheme,
                             host::ISurferProgram& program)
    : FGridSet(set),
      FLayerNames(layerNames),
      FView(view),
      FDefaultTheme(std::move(defaultTheme)),
      FProgram(program) {}

bool TSendToSurfer::SendTo(const QString& folder) {
  if (FLayerNames.isEmpty()) return false;
  for (int i = 1; i <= FGridSet.LayerCount(); ++i) GiveDefaultTheme(FGridSet.GetLayer(i), FDefaultTheme);
  QStringList grids;
  try {
    TStagedFileSet staged(QDir(folder).filePath(SurferGridName(FLayerNames.front())));
    const QDir staging = QFileInfo(staged.Path()).dir();
    for (const QString& name : FLayerNames) {
      if (!ExportGrid(FGridSet, name, "SURFER", staging.filePath(SurferGridName(name)), kSurferCaption)) return false;
      grids << QDir(folder).filePath(SurferGridName(name));
    }
    staged.Commit();
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromStdString(e.what()), kSurferCaption);
    return false;
  }
  if (!FProgram.Start()) {
    host::Prompts().ShowInfo(QStringLiteral("Surfer is not available on this system. The grid files have been "
                                            "written to %1.")
                                 .arg(QDir::toNativeSeparators(folder)),
                             kSurferCaption);
    return true;
  }
  for (qsizetype i = 0; i < grids.size(); ++i) {
    try {
      FProgram.AddMap(FView, grids[i], FLayerNames[i]);
    } catch (const std::exception&) {
      // A plot Surfer cannot make is left out; the others still come.
    }
  }
  FProgram.Show();
  return true;
}

// ---------------------------------------------------------------------------------------------

TSendToGeoTiff::TSendToGeoTiff(TGridSet& set, const QStringList& layerNames, TDefaultTheme defaultTheme)
    : FGridSet(set), FLayerNames(layerNames), FDefaultTheme(std::move(defaultTheme)) {}

QString TSendToGeoTiff::FileName(const QString& layerName) {
  return QString(layerName).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral(".tif");
}

bool TSendToGeoTiff::SendTo(const QString& folder) {
  if (FLayerNames.isEmpty()) return false;
  for (int i = 1; i <= FGridSet.LayerCount(); ++i)
    if (FLayerNames.contains(FGridSet.GetLayer(i).Name())) GiveDefaultTheme(FGridSet.GetLayer(i), FDefaultTheme);
  QStringList withoutTable;
  try {
    TStagedFileSet staged(QDir(folder).filePath(FileName(FLayerNames.front())));
    const QDir staging = QFileInfo(staged.Path()).dir();
    for (const QString& name : FLayerNames) {
      if (!ExportGrid(FGridSet, name, "GEOTIFF", staging.filePath(FileName(name)), kGeoTiffCaption)) return false;
      if (!staging.exists(FileName(name) + QStringLiteral(".aux.xml"))) withoutTable << FileName(name);
    }
    staged.Commit();
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromStdString(e.what()), kGeoTiffCaption);
    return false;
  }
  // An attribute table left from an earlier send would describe the new file wrongly.
  for (const QString& file : withoutTable) QFile::remove(QDir(folder).filePath(file + QStringLiteral(".aux.xml")));
  host::Prompts().ShowInfo(QStringLiteral("The GeoTIFF files have been written to %1; any GIS opens them in place.")
                               .arg(QDir::toNativeSeparators(folder)),
                           kGeoTiffCaption);
  return true;
}

// ---------------------------------------------------------------------------------------------

void SendLayersToMapInfo(QWidget*, TGridSet&, const QStringList&, const TDefaultTheme&) {
  // MapInfo takes the layers only as MapInfo grids, which cannot be written here: say so
  // before a folder is chosen rather than leave tables and a workspace without their grids.
  ShowErrorBox(MapInfoGridRefusal() + QStringLiteral("\nNothing was sent to MapInfo."), kMapInfoCaption);
}

void SendLayersToSurfer(QWidget*, TGridSet& set, const QStringList& layers, host::TSurferMap view,
                        const TDefaultTheme& defaultTheme) {
  if (const std::optional<QString> folder = ChooseSendFolder(kSurferCaption))
    TSendToSurfer(set, layers, view, defaultTheme).SendTo(*folder);
}

void SendLayersToGeoTiff(QWidget*, TGridSet& set, const QStringList& layers, const TDefaultTheme& defaultTheme) {
  if (const std::optional<QString> folder = ChooseSendFolder(kGeoTiffCaption))
    TSendToGeoTiff(set, layers, defaultTheme).SendTo(*folder);
}

bool ExportLayerContours(QWidget*, TGridSet& set, const QStringList& layers, const QString& fileName,
                         const TDefaultTheme& defaultTheme) {
  try {
    TSendToMapInfo(set, layers, defaultTheme).ExportContours(fileName);
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromStdString(e.what()), QStringLiteral("Export Contours"));
    return false;
  }
  return true;
}

}  // namespace quorvan
