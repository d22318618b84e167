// The Configure operation over the 4000 x 4000 map of patches of bench/controls/OutsideMaps.h
// (eight values with scattered single cells and nulls, so that regions meet, split and pinch
// everywhere; the Clump benchmark's map). Timed with the result map and the report (regions
// counted) and with the result map alone.
//
// PEERS
#include <benchmark/benchmark.h>

#include "bench/controls/OutsideMaps.h"
#include "controls/configure/Configure.h"

namespace quorvan {
namespace {

void RunConfigure(benchmark::State& state, std::int32_t reportMode, std::int32_t mode) {
  bench::MapFolder folder;
  if (!folder.WritePatches("patches.v", 7)) {
    state.SkipWithError("the input map could not be written");
    return;
  }
  for (auto _ : state) {
    ClearModuleErrors();
    Configure op(bench::kRows, bench::kColumns, 30);
    const bool ok = op.SetReport(reportMode, folder.Path("report.txt")) &&
                    op.SetForMap(folder.Path("out.v")) && op.SetConfigureMap(folder.Path("patches.v")) &&
                    op.SetMode(mode) && op.ExecuteConfigure();
    if (!ok) state.SkipWithError("the run failed");
  }
  state.SetItemsProcessed(state.iterations() * bench::kRows * bench::kColumns);
}

void BM_ConfigureMapAndReport(benchmark::State& state) { RunConfigure(state, ConfigureBOTH, ConfigureHOLES); }
BENCHMARK(BM_ConfigureMapAndReport)->Unit(benchmark::kMillisecond);

void BM_ConfigureMapOnly(benchmark::State& state) { RunConfigure(state, ConfigureMAPONLY, ConfigureEDGES); }
BENCHMARK(BM_ConfigureMapOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
