// The Drain operation over the 4000 x 4000 terrain of SurfaceMaps.h, from reading the maps to
// the committed result, as cells per second (items_per_second):
//   FromEveryCell        every cell a source (the full flow accumulation), steepest descent;
//   RoutedFromEveryCell  the same routed across pits and flats (ROUTED);
//   FromSeeds            one cell in 2000 a source, the lowest neighbours thinned.
// No peer was named for this operation; GRASS's routed accumulation is given for scale.
//
// Whole processes (bench/controls/surface_maps/compare-peers.sh, one run each, shared machine
// under a load of about 57, so user time is the steadier figure):
//   qv-invoke KLYN.KLYNDrainXCtrl.1 ... SourceMap=terrain.v OverMap=terrain.v Scale=30 Drain
//                                                       Mode=0     5.31 s (2.18 + 2.30)  286 MB
//                                                       Mode=3    16.11 s (11.53 + 1.33) 324 MB
//   grass ... --exec r.watershed -s elevation=terrain accumulation=acc
//                                                                242.84 s (31.43 + 1.94) 351 MB
//   grass ... --exec r.fill.dir input=terrain output=filled direction=dir (filling alone)
//                                                                 25.44 s (10.52 + 1.89)  38 MB
// Routed, the mean flow a cell passes on is 1238 cells against 57 when the flow stops in the
// terrain's pits and flats. Of the routed run, the filling takes about 40 %, the flats' keys 20 %.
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
