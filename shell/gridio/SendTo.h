#pragma once
// Layers handed to MapInfo, Surfer and any GIS, and the contour tables of layers. Every grid
// is written by the engine's EXPORT operation (a MapInfo grid with its raster table, a Surfer
// ASCII grid, or a GeoTIFF); the files of one send go to a private folder inside the chosen one and are
// moved into place together once all are written, so a failure leaves the folder as it was.
// Then the program is driven through its automation, or, where it is not available (always
// on this system), the user is told so and where the files are.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "mapsets/export/SendToFiles.h"
#include "platform/host/OutsidePrograms.h"

class QWidget;

namespace quorvan {

class TGrid;
class TGridSet;
class TGridTheme;

// Fills Theme with the theme a layer is shown with until the user shades it (the chart
// window's default); send-to gives it to every layer it exports whose theme has no ranges.
using TDefaultTheme = std::function<void(const TGrid& layer, TGridTheme& theme)>;

class TSendToMapInfo {
 public:
  TSendToMapInfo(TGridSet& set, const QStringList& layerNames, TDefaultTheme defaultTheme,
                 host::IMapInfoProgram& program = host::MapInfoProgram());

  // The workspace of a send into Folder.
  static QString WorkspaceFile(const QString& folder);

  // Every listed layer (in layer order) as a MapInfo grid with its raster table, and the
  // workspace "MiWorkspace.wor" opening them, in Folder; then MapInfo loads the workspace.
  // A table MapInfo has open already gets a new name (Elev2.tab). False, with the reason
  // shown and nothing written, when a grid could not be made.
  bool SendTo(const QString& folder);

  // The contour table FileName (".tab" added to a name without extension) of each listed
  // layer, under its theme. Errors pass to the caller; the table's old files then stay.
  void ExportContours(const QString& fileName);

 private:
  // The grids and tables, written into Staging; the entries name the tables in Folder.
  std::optional<std::vector<TSendEntry>> ExportLayers(const QString& staging, const QString& folder,
                                                       const QStringList& openTables);

  TGridSet& FGridSet;
  QStringList FLayerNames;
  TDefaultTheme FDefaultTheme;
  host::IMapInfoProgram& FProgram;
};

class TSendToSurfer {
 public:
  TSendToSurfer(TGridSet& set, const QStringList& layerNames, host::TSurferMap view, TDefaultTheme defaultTheme,
                host::ISurferProgram& program = host::SurferProgram());

  // Every listed layer (in list order) as the Surfer grid "<name>.grd" in Folder; then one
  // plot of the view per grid in Surfer (a plot that fails is left out). False, with the
  // reason shown and nothing written, when a grid could not be made.
  bool SendTo(const QString& folder);

 private:
  TGridSet& FGridSet;
  QStringList FLayerNames;
  host::TSurferMap FView;
  TDefaultTheme FDefaultTheme;
  host::ISurferProgram& FProgram;
};

// Send to GIS: every listed layer as a GeoTIFF that any GIS places where the map set lies.
class TSendToGeoTiff {
 public:
  TSendToGeoTiff(TGridSet& set, const QStringList& layerNames, TDefaultTheme defaultTheme);

  // The GeoTIFF of a layer: its name with "/" made "_", and ".tif".
  static QString FileName(const QString& layerName);
  // Every listed layer (in list order) as FileName in Folder, together or not at all (a
  // categorical layer with its attribute table, coloured by its theme); then the user is
  // told where they are. False, with the reason shown and nothing written, when one failed.
  bool SendTo(const QString& folder);

 private:
  TGridSet& FGridSet;
  QStringList FLayerNames;
  TDefaultTheme FDefaultTheme;
};

// The commands: ask for the folder (starting in the last export folder, which the choice
// becomes), then send. MapInfo grids cannot be written here, so the MapInfo command only
// tells the user so and writes nothing.
void SendLayersToMapInfo(QWidget* owner, TGridSet& set, const QStringList& layers, const TDefaultTheme& defaultTheme);
void SendLayersToSurfer(QWidget* owner, TGridSet& set, const QStringList& layers, host::TSurferMap view,
                        const TDefaultTheme& defaultTheme);
void SendLayersToGeoTiff(QWidget* owner, TGridSet& set, const QStringList& layers, const TDefaultTheme& defaultTheme);
// The contours command: false, the error shown, when the table was not written.
bool ExportLayerContours(QWidget* owner, TGridSet& set, const QStringList& layers, const QString& fileName,
                         const TDefaultTheme& defaultTheme);

}  // namespace quorvan
