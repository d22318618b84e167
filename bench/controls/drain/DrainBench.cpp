// The Drain operation over the 4000 x 4000 terrain of SurfaceMaps.h, from reading the maps to
// the committed result, as cells per second (items_per_second):
//   FromEveryCell  every cell a source (the full flow accumulation), steepest descent;
//   FromSeeds      one cell in 2000 a source, the lowest neighbours thinned.
// No peer was named for this operation.
//
// Whole process (bench/controls/surface_maps/compare-peers.sh, best of three, shared machine
// under a load of about 25):
//   qv-invoke KLYN.KLYNDrainXCtrl.1 ... SourceMap=terrain.v OverMap=terrain.v Scale=30 Drain
//                                                                  3.39 s (2.38 + 0.25)  290 MB
#include <benchmark/benchmark.h>

#include "bench/controls/surface_maps/SurfaceMaps.h"
#include "controls/drain/Drain.h"

namespace quorvan::bench {
namespace {

const BenchMaps& Maps() {
  static const BenchMaps maps({{"terrain.v", Terrain}, {"seeds.v", Seeds}});
  return maps;
}

void RunDrain(benchmark::State& state, const char* sources, std::int32_t mode) {
  const BenchMaps& maps = Maps();
  ClearModuleErrors();
  for (auto _ : state) {
    Drain op(kSize, kSize);
    if (!op.SetSourceMap(maps.Path(sources)) || !op.SetOverMap(maps.Path("terrain.v")) ||
        !op.SetForMap(maps.Path("drain.v")) || !op.SetMode(mode) || !op.SetWeight(DrainSIMPLY) || !op.SetScale(30) ||
        !op.ExecuteDrain()) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_FromEveryCell(benchmark::State& state) { RunDrain(state, "terrain.v", StreamSTEEPEST); }
BENCHMARK(BM_FromEveryCell)->Unit(benchmark::kMillisecond);

void BM_RoutedFromEveryCell(benchmark::State& state) { RunDrain(state, "terrain.v", DrainROUTED); }
BENCHMARK(BM_RoutedFromEveryCell)->Unit(benchmark::kMillisecond);

void BM_FromSeeds(benchmark::State& state) { RunDrain(state, "seeds.v", StreamTHINNED); }
BENCHMARK(BM_FromSeeds)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan::bench
