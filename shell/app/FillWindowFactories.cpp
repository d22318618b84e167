#include "shell/app/FillWindowFactories.h"

#include "shell/main/ChartWindowAdapter.h"

namespace quorvan {

void FillWindowFactories(TWindowFactories& factories) {
  InstallChartWindows(factories);  // ChartWindow: the layer chart window of shell/charts
}

}  // namespace quorvan
