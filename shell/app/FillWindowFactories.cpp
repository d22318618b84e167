#include "shell/app/FillWindowFactories.h"

#include "shell/layers/ColumnViewForm.h"
#include "shell/main/ChartWindowAdapter.h"
#include "shell/options/OptionsForm.h"

namespace quorvan {

void FillWindowFactories(TWindowFactories& factories) {
  InstallChartWindows(factories);  // ChartWindow: the layer chart window of shell/charts
  InstallLayerManager(factories);  // LayerManager: shell/layers
  InstallOptionsDialog(factories);  // OptionsDialog: shell/options
}

}  // namespace quorvan
