// The Profile operation over the 4000 x 4000 terrain of SurfaceMaps.h, from opening the surface
// to the committed result, as cells per second (items_per_second), seen from the north and
// from the northeast. No peer computes this classification.
//
// Whole process (bench/controls/surface_maps/compare-peers.sh, best of three, shared machine
// under a load of about 25):
//   qv-invoke KLYN.KLYNProfileXCtrl.1 ... Direction=4 At=5 Scale=30 Profile
//                                                                  0.33 s (0.15 + 0.04)    5.6 MB
#include <benchmark/benchmark.h>

#include "bench/controls/surface_maps/SurfaceMaps.h"
#include "controls/profile/Profile.h"

namespace quorvan::bench {
namespace {

const BenchMaps& Maps() {
  static const BenchMaps maps({{"terrain.v", Terrain}});
  return maps;
}

void RunProfile(benchmark::State& state, std::int32_t direction) {
  const BenchMaps& maps = Maps();
  ClearModuleErrors();
  for (auto _ : state) {
    Profile op(kSize, kSize);
    if (!op.SetSurfaceMap(maps.Path("terrain.v")) || !op.SetForMap(maps.Path("profile.v")) ||
        !op.SetDirection(direction) || !op.SetAt(5) || !op.SetScale(30) || !op.ExecuteProfile()) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_ProfileFromNorth(benchmark::State& state) { RunProfile(state, ProfileNORTH); }
BENCHMARK(BM_ProfileFromNorth)->Unit(benchmark::kMillisecond);

void BM_ProfileFromNortheast(benchmark::State& state) { RunProfile(state, ProfileNORTHEAST); }
BENCHMARK(BM_ProfileFromNortheast)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan::bench
