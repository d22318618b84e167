// The program's start-up to an idle main window on the sample map set, and the Open command on
// a map set of five 2000 x 2000 layers, both through the main window as the user runs them.
// Opening the five layers: 140 ms on a quiet 8-core machine, median of 3, with statistics
// taken when first shown (207-231 ms before that; 1.4 s before the work on speed; aim 0.5 s).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "mapsets/io/MapSetFile.h"
#include "mapsets/options/ProgramOptions.h"
#include "platform/settings/Registry.h"
#include "shell/app/FillWindowFactories.h"
#include "shell/main/MainForm.h"
#include "tests/support/BigMapSet.h"
#include "tests/support/WidgetTests.h"

namespace quorvan {
namespace {

void EnsureApplication() {
  if (QApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  test::EnsureApplication();
  Registry().DeleteKey(QString());
  TGeneralOptions general;
  general.DispSplashScreen = false;
  general.DispQuickStart = false;
  general.SaveToRegistry();
}

// Runs the events that are waiting, and those they post.
void RunUntilIdle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void BM_StartUpToIdleMainWindow(benchmark::State& state) {
  EnsureApplication();
  const QString sample = QStringLiteral(QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs");
  for (auto _ : state) {
    TWindowFactories factories;
    FillWindowFactories(factories);
    TMainForm form(std::move(factories));
    bool started = false;
    QObject::connect(&form, &TMainForm::StartUpFinished, [&started] { started = true; });
    form.SetStartUpParameters({sample});
    form.show();
    while (!started) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    RunUntilIdle();
    if (!form.GridSet() || form.GridSet()->LayerCount() != 4) state.SkipWithError("the sample did not open");
    state.PauseTiming();
    form.CloseMapSet(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToIdleMainWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

constexpr int kSide = 2000;
constexpr int kLayers = 5;

const QString& BigFile() {
  static QTemporaryDir dir;
  static const QString path = [] {
    TGridSet set;
    test::FillBigMapSet(set, kSide, kLayers);
    const QString file = dir.filePath("Five.ogs");
    SaveMapSet(set, file);
    return file;
  }();
  return path;
}

void BM_OpenFiveLayers2000(benchmark::State& state) {
  EnsureApplication();
  const QString& file = BigFile();
  TWindowFactories factories;
  FillWindowFactories(factories);
  TMainForm form(std::move(factories));
  form.WMStartUp();
  for (auto _ : state) {
    form.OpenMapSet(file);
    if (!form.GridSet() || form.GridSet()->LayerCount() != kLayers) state.SkipWithError("the set did not open");
    state.PauseTiming();
    form.CloseMapSet(true);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide * kLayers);
}
BENCHMARK(BM_OpenFiveLayers2000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quorvan
