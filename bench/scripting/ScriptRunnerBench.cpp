// What a script run costs beyond its operations: per step, preparing the equation, the
// progress protocol, storing the result as a layer (cells copied, statistics, distinct
// values) and the clean-up of temporary maps. The operation is an evaluator that hands back a
// ready grid; its own time is left out of the figure (manual time).
#include <benchmark/benchmark.h>

#include <chrono>

#include "mapsets/model/LayerWindows.h"
#include "mapsets/model/NullCell.h"
#include "scripting/core/ScriptRunner.h"

namespace quorvan {
namespace {

class THeadlessHost final : public IScriptRunHost, public ITutorialOutput {
 public:
  void SetBusy(bool) override {}
  void ProcessEvents() override {}
  void HideScriptWindow() override {}
  void OpenDocument(const QString&) override {}
  ITutorialOutput& TutorialOutput() override { return *this; }
  void ShowOutput() override {}
  void ClearOutput() override {}
  void AppendOutput(const QString&, std::optional<int>) override {}
  void ShowContinue() override {}
};

constexpr int kSteps = 20;

// A result of Side x Side cells, all different.
TVariable MapOfSide(int side) {
  TMatrixDouble cells(side + 1, side + 1);
  double x = 0;
  for (double& cell : cells.Cells()) cell = (x += 0.37);
  TVariable map;
  map.SetCells(std::move(cells));
  return map;
}

// Arguments: the map's side; every third step's map is temporary.
void BM_RunnerOverheadPerStep(benchmark::State& state) {
  const int side = int(state.range(0));
  TGridSet set;
  set.SetGeometry(0, 0, side, side, set.CellSize());
  const TVariable operationResult = MapOfSide(side);

  TScript script;
  for (int i = 0; i < kSteps; ++i) {
    TScriptRow row;
    row.Command = QStringLiteral("SCAN");
    row.Sentence = QStringLiteral("SCAN Elevation Average FOR Map%1").arg(i % 5);
    row.Equation = QStringLiteral("SCAN(Elevation,AVERAGE,0.0,1,CIRCLE,,Map%1)").arg(i % 5);
    row.Display = QStringLiteral("None");
    script.PlaceNewStep(row);
    if (i % 3 == 0) script.SetCleanUp(script.RowCount(), true);
  }
  THeadlessHost host;
  TScriptRunner runner(script, host);
  runner.SetGridSet(&set);
  double evaluating = 0;
  runner.SetEvaluator([&](const QString&, bool& ok, TVariable& result) {
    const auto start = std::chrono::steady_clock::now();
    result.Assign(operationResult);
    ok = true;
    evaluating += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  });

  for (auto _ : state) {
    evaluating = 0;
    const auto start = std::chrono::steady_clock::now();
    runner.ExecuteScript();
    const double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime((total - evaluating) / kSteps);
  }
  state.counters["layers_left"] = set.LayerCount();
}
BENCHMARK(BM_RunnerOverheadPerStep)->Arg(40)->Arg(500)->Arg(1000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The part of that overhead that is the map set's own: storing one result as a layer.
void BM_StoreResultAsLayer(benchmark::State& state) {
  const int side = int(state.range(0));
  TGridSet set;
  set.SetGeometry(0, 0, side, side, set.CellSize());
  TVariable result = MapOfSide(side);
  const QStringList history{QStringLiteral("SCAN(Elevation,AVERAGE,0.0,1,CIRCLE,,Map)")};
  StoreVariableAsLayer(set, result, QStringLiteral("Map"), history, QStringLiteral("None"));
  for (auto _ : state) StoreVariableAsLayer(set, result, QStringLiteral("Map"), history, QStringLiteral("None"), set.LayerIdAt(1));
}
BENCHMARK(BM_StoreResultAsLayer)->Arg(40)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
