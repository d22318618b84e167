// The Orient operation over the 4000 x 4000 terrain of SurfaceMaps.h, from opening the surface
// to the committed result, as cells per second (items_per_second), in degrees and in octants.
//
// Whole processes on the same cells (bench/controls/surface_maps/compare-peers.sh: best of
// three runs, seconds elapsed (user + system), peak memory; shared machine, load about 25):
//   qv-invoke KLYN.KLYNOrientXCtrl.1 ... Mode=1 Scale=30 Orient    0.53 s (0.38 + 0.05)    5.7 MB
//   gdaldem aspect terrain.tif aspect.tif                          2.37 s (1.22 + 0.67)  169 MB
//   grass ... --exec r.slope.aspect (slope and aspect together;    4.47 s (2.50 + 0.91)  162 MB
//     the GRASS session alone takes 0.70 s)
// Our degrees match gdaldem's to within 0.03 (where the ground is nearly level).
#include <benchmark/benchmark.h>

#include "bench/controls/surface_maps/SurfaceMaps.h"
#include "controls/orient/Orient.h"

namespace quorvan::bench {
namespace {

const BenchMaps& Maps() {
  static const BenchMaps maps({{"terrain.v", Terrain}});
  return maps;
}

void RunOrient(benchmark::State& state, std::int32_t mode) {
  const BenchMaps& maps = Maps();
  ClearModuleErrors();
  for (auto _ : state) {
    Orient op(kSize, kSize);
    if (!op.SetSurfaceMap(maps.Path("terrain.v")) || !op.SetForMap(maps.Path("aspect.v")) || !op.SetMode(mode) ||
        !op.SetScale(30) || !op.ExecuteOrient()) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_OrientPrecisely(benchmark::State& state) { RunOrient(state, OrientPRECISELY); }
BENCHMARK(BM_OrientPrecisely)->Unit(benchmark::kMillisecond);

void BM_OrientOctants(benchmark::State& state) { RunOrient(state, OrientOCTANTS); }
BENCHMARK(BM_OrientOctants)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan::bench
