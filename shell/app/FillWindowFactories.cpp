#include "shell/app/FillWindowFactories.h"

namespace quorvan {

void FillWindowFactories(TWindowFactories& factories) {
  // One line per owner, e.g.:
  //   InstallChartWindows(factories);  // shell/charts: ChartWindow
  (void)factories;
}

}  // namespace quorvan
