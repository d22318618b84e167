// The Interpolate operation over the holed 4000 x 4000 terrain of SurfaceMaps.h (one cell in
// ten null and 60 round holes 50 across), from reading the map to the committed result, as
// cells per second (items_per_second):
//   Idw4        inverse distance from the 4 nearest data cells within 100;
//   Nearest12   the nearest value, where at least 12 data cells lie within 100;
//   SparseIdw4  the whole map from the 8000 scattered samples of the seeds map (the zeros
//               ignored), 4 nearest within 100: the k-d tree's case.
//
// Whole processes on the same cells (bench/controls/surface_maps/compare-peers.sh: best of
// three runs, seconds elapsed (user + system), peak memory; shared machine, load about 25):
//   qv-invoke KLYN.KLYNInterpolateXCtrl.1 ... Within=100 Using=4 Continuously=True Interpolate
//                                                                  0.64 s (0.46 + 0.09)  148 MB
//   gdal_fillnodata.py -md 100 holes.tif filled.tif                3.27 s (1.83 + 1.24)  296 MB
// The two fill with different estimates (gdal_fillnodata.py searches four directions and
// smooths); over the filled cells they differ by 0.8 on average on terrain 160 to 770 high.
#include <benchmark/benchmark.h>

#include "bench/controls/surface_maps/SurfaceMaps.h"
#include "controls/interpolate/Interpolate.h"

namespace quorvan::bench {
namespace {

const BenchMaps& Maps() {
  static const BenchMaps maps({{"holes.v", Holes}, {"seeds.v", Seeds}});
  return maps;
}

void RunInterpolate(benchmark::State& state, std::int32_t using_, bool continuously, bool maximum,
                    const char* data = "holes.v") {
  const BenchMaps& maps = Maps();
  ClearModuleErrors();
  for (auto _ : state) {
    Interpolate op(kSize, kSize);
    if (!op.SetDataMap(maps.Path(data)) || !op.SetForMap(maps.Path("filled.v")) || !op.SetWithin(100) ||
        !op.SetUsing(using_) || !op.SetContinuously(continuously) || !op.SetMaximum(maximum) ||
        !op.ExecuteInterpolate()) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_Idw4(benchmark::State& state) { RunInterpolate(state, 4, true, true); }
BENCHMARK(BM_Idw4)->Unit(benchmark::kMillisecond);

void BM_Nearest12(benchmark::State& state) { RunInterpolate(state, 12, false, false); }
BENCHMARK(BM_Nearest12)->Unit(benchmark::kMillisecond);

void BM_SparseIdw4(benchmark::State& state) { RunInterpolate(state, 4, true, true, "seeds.v"); }
BENCHMARK(BM_SparseIdw4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan::bench
