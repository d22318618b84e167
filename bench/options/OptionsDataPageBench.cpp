// The options dialog on a chart window of a 4000 x 4000 layer, opened on its Data page and
// painted once, as the user opens it from the window's Properties. The window is bound once,
// outside the timing. Target: under 0.5 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTabWidget>
#include <QTableView>
#include <memory>

#include "mapsets/options/ProgramOptions.h"
#include "platform/settings/Registry.h"
#include "shell/charts/SurfaceChartForm.h"
#include "shell/options/OptionsForm.h"
#include "tests/support/BigMapSet.h"
#include "tests/support/WidgetTests.h"

namespace quorvan {
namespace {

constexpr int kSide = 4000;

void EnsureApplication() {
  if (QApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  test::EnsureApplication();
  Registry().DeleteKey(QString());
}

void BM_OptionsDialogDataPage(benchmark::State& state) {
  EnsureApplication();
  TProgramOptions options;
  TGridSet set;
  test::FillBigMapSet(set, kSide, 1);
  TSurfaceChartForm window;
  window.SetGridSet(&set);
  window.ShowLayer(set.LayerIdAt(1));
  window.ShowChart();

  for (auto _ : state) {
    auto form = std::make_unique<TOptionsForm>(nullptr, options, TDisplayWindows{});
    form->ShowForChart(window);
    form->ChartPageControl->setCurrentWidget(form->DataPage);
    form->show();
    QCoreApplication::processEvents();
    form->DataGrid->viewport()->repaint();
    if (form->DataGrid->model()->rowCount() != kSide) state.SkipWithError("the Data page shows no cells");
    state.PauseTiming();
    form.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OptionsDialogDataPage)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace quorvan
