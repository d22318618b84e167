// The Radiate operation over the 4000 x 4000 terrain of SurfaceMaps.h, from reading the maps to
// the committed result, as result cells per second (items_per_second):
//   OneViewer       the viewer in the middle, eye 2 above the ground, To_ 1000 (3.1 million
//                   cells within reach);
//   ScatteredViewers  the 8000 cells of the seeds map, To_ 30, counting the viewers.
//
// Whole processes on the same cells (as bench/controls/surface_maps/compare-peers.sh: one run
// each, side by side, seconds elapsed (user + system), peak memory; shared machine, load about
// 3, so the figures are to be compared with each other only):
//   qv-invoke KLYN.KLYNRadiateXCtrl.1 ... ViewersMap=viewer.v OverMap=terrain.v To_=1000 At=2
//     Scale=30 Radiate                                             0.13 s (0.34 + 0.17)   40 MB
//       before the maps were read and written, the sectors swept and the viewers looked from
//       on all cores                                               0.44 s (0.47 + 0.09)   39 MB
//   gdal_viewshed -ox 60015 -oy 59985 -oz 2 -md 30000 -cc 0        0.30 s (0.14 + 0.15)   76 MB
//     terrain.tif seen.tif
//   the same with To_=2000 and -md 60000                 ours      0.32 s (1.06 + 0.34)  132 MB
//                                                        before    1.43 s (1.24 + 0.27)  130 MB
//                                                        peer      1.07 s (0.41 + 0.39)  118 MB
//   ViewersMap=seeds.v To_=30 Mode=1 (ScatteredViewers)  ours      0.48 s (1.73 + 0.20)  132 MB
//                                                        before    2.05 s (1.98 + 0.14)  130 MB
//   grass ... --exec r.viewshed coordinates=60015,59985           18.82 s (10.46 + 5.79) 545 MB
//     observer_elevation=2 max_distance=30000 (an earlier run; the session alone takes 0.70 s)
// With To_ 2000 we find 278,363 cells seen, gdal_viewshed (Wang's reference planes, -cc 0 for
// no curvature) 275,217 and the R2 sight lines before 294,594. Against R3 worked cell by cell
// on rough ground (RadiateTest; 801 x 801, To_ 400) the cells seen differ in 44 of 502,625.
#include <benchmark/benchmark.h>

#include "bench/controls/surface_maps/SurfaceMaps.h"
#include "controls/radiate/Radiate.h"

namespace quorvan::bench {
namespace {

const BenchMaps& Maps() {
  static const BenchMaps maps({{"terrain.v", Terrain}, {"viewer.v", Viewer},
                              {"seeds.v", Seeds}});
  return maps;
}

void RunRadiate(benchmark::State& state, const char* viewers, std::int32_t to, std::int32_t mode) {
  const BenchMaps& maps = Maps();
  ClearModuleErrors();
  for (auto _ : state) {
    Radiate op(kSize, kSize);
    if (!op.SetTo(to) || !op.SetViewersMap(maps.Path(viewers)) || !op.SetOverMap(maps.Path("terrain.v")) ||
        !op.SetForMap(maps.Path("seen.v")) || !op.SetAt(2) || !op.SetMode(mode) || !op.SetScale(30) ||
        !op.ExecuteRadiate()) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_OneViewer(benchmark::State& state) { RunRadiate(state, "viewer.v", 1000, RadiateSIMPLY); }
BENCHMARK(BM_OneViewer)->Unit(benchmark::kMillisecond);

void BM_ScatteredViewers(benchmark::State& state) { RunRadiate(state, "seeds.v", 30, RadiateCOMPLETELY); }
BENCHMARK(BM_ScatteredViewers)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan::bench
