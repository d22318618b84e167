#include "shell/app/FillWindowFactories.h"

#include "shell/gridio/ExpRasterDlg.h"
#include "mapsets/ui/ExportLayerForm.h"
#include "shell/gridio/ImportGridDlg.h"
#include "shell/gridio/SendTo.h"
#include "shell/charts/DefaultTheme.h"
#include "shell/graphs/GraphWindows.h"
#include "shell/layers/ColumnViewForm.h"
#include "shell/main/ChartWindowAdapter.h"
#include "shell/main/ScriptWindowAdapter.h"
#include "shell/options/OptionsForm.h"
#include "shell/reports/ReportSelectForm.h"

namespace quorvan {

void FillWindowFactories(TWindowFactories& factories) {
  InstallChartWindows(factories);  // ChartWindow: the layer chart window of shell/charts
  InstallGraphWindows(factories);  // GraphWindow, GraphParameters: shell/graphs
  InstallReports(factories);       // ReportForm: the report dialog of shell/reports
  InstallLayerManager(factories);  // LayerManager: shell/layers
  InstallOptionsDialog(factories);  // OptionsDialog: shell/options
  InstallScriptWindow(factories);  // ScriptWindow: the Map Analysis window of scripting/ui
  // The grid import and export dialogs of mapsets/ui; layers exported without a theme of
  // their own take the chart window's default.
  factories.ImportGrid = ImportGridFile;
  factories.ExportLayerChoice = ChooseExportLayers;
  factories.RasterExport = ExportRasterLayer;
  factories.ExportContours = [](QWidget* o, TGridSet& s, const QStringList& l, const QString& f) {
    return ExportLayerContours(o, s, l, f, DefaultThemeForLayer);
  };
  factories.SendToMapInfo = [](QWidget* o, TGridSet& s, const QStringList& l) {
    SendLayersToMapInfo(o, s, l, DefaultThemeForLayer);
  };
  factories.SendToSurfer = [](QWidget* o, TGridSet& s, const QStringList& l, host::TSurferMap view) {
    SendLayersToSurfer(o, s, l, view, DefaultThemeForLayer);
  };
  factories.SendToGeoTiff = [](QWidget* o, TGridSet& s, const QStringList& l) {
    SendLayersToGeoTiff(o, s, l, DefaultThemeForLayer);
  };
}

}  // namespace quorvan
