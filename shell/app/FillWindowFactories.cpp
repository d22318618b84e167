#include "shell/app/FillWindowFactories.h"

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
}

}  // namespace quorvan
