#include "shell/app/FillWindowFactories.h"

#include "shell/main/ChartWindowAdapter.h"
#include "shell/main/ScriptWindowAdapter.h"

namespace quorvan {

void FillWindowFactories(TWindowFactories& factories) {
  InstallChartWindows(factories);  // ChartWindow: the layer chart window of shell/charts
  InstallScriptWindow(factories);  // ScriptWindow: the Map Analysis window of scripting/ui
}

}  // namespace quorvan
