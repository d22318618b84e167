#include "shell/app/FillWindowFactories.h"

#include "mapsets/ui/ExpRasterDlg.h"
#include "mapsets/ui/ExportLayerForm.h"
#include "mapsets/ui/ImportGridDlg.h"
#include "mapsets/ui/SendTo.h"
#include "shell/charts/DefaultTheme.h"
#include "shell/main/ChartWindowAdapter.h"

namespace quorvan {

void FillWindowFactories(TWindowFactories& factories) {
  InstallChartWindows(factories);  // ChartWindow: the layer chart window of shell/charts
  // The grid import and export dialogs of mapsets/ui; layers exported without a theme of
  // their own take the chart window's default.
  factories.ImportGrid = ImportGridFile;
  factories.ExportLayerChoice = ChooseExportLayers;
  factories.RasterExport = ExportRasterLayer;
  factories.ExportContours = [](QWidget* o, TGridSet& s, const QStringList& l, const QString& f) {
    ExportLayerContours(o, s, l, f, DefaultThemeForLayer);
  };
  factories.SendToMapInfo = [](QWidget* o, TGridSet& s, const QStringList& l) {
    SendLayersToMapInfo(o, s, l, DefaultThemeForLayer);
  };
  factories.SendToSurfer = [](QWidget* o, TGridSet& s, const QStringList& l, int k) {
    SendLayersToSurfer(o, s, l, k, DefaultThemeForLayer);
  };
}

}  // namespace quorvan
