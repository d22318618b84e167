// The Span operation from the 8000 scattered seeds of SurfaceMaps.h over 4000 x 4000 cells,
// from reading the map to the committed result, as cells per second (items_per_second), with
// the exact Euclidean transform and with the chamfer distance, reach unlimited.
//
// Whole processes on the same cells (bench/controls/surface_maps/compare-peers.sh: best of
// three runs, seconds elapsed (user + system), peak memory; shared machine, load about 25):
//   qv-invoke KLYN.KLYNSpanXCtrl.1 ... Within=32767 Precisely=True Scale=30 Span
//                                                                  0.72 s (0.30 + 0.19)  147 MB
//   gdal_proximity.py seeds.tif span.tif -values 1 -distunits GEO  2.93 s (1.42 + 1.13)  181 MB
//     -ot Float32
// Ours are exact; gdal_proximity.py's differ by 0.37 at the most (mean 0.00001).
//
// Memory, before and after the sweeps that keep their first pass's rows in the result file
// (same script, load about 30, so wall times run long):
//   Precisely=True    before 2.52 s (0.35 + 0.27) 141.5 MiB   after 1.73 s (0.37 + 0.11) 10.6 MiB
//   Precisely=False   before 2.57 s (0.44 + 0.14)  80.4 MiB   after 2.66 s (0.43 + 0.17) 10.4 MiB
//   r.grow.distance input=seeds_n distance=out  15.14 s (2.44 + 1.01) 36.1 MiB  (GRASS 8.2)
#include <benchmark/benchmark.h>

#include "bench/controls/surface_maps/SurfaceMaps.h"
#include "controls/span/Span.h"

namespace quorvan::bench {
namespace {

const BenchMaps& Maps() {
  static const BenchMaps maps({{"seeds.v", Seeds}});
  return maps;
}

void RunSpan(benchmark::State& state, bool precisely) {
  const BenchMaps& maps = Maps();
  ClearModuleErrors();
  for (auto _ : state) {
    Span op(kSize, kSize);
    if (!op.SetSpanMap(maps.Path("seeds.v")) || !op.SetForMap(maps.Path("span.v")) || !op.SetWithin(32767) ||
        !op.SetPrecisely(precisely) || !op.SetScale(30) || !op.ExecuteSpan()) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_SpanPrecisely(benchmark::State& state) { RunSpan(state, true); }
BENCHMARK(BM_SpanPrecisely)->Unit(benchmark::kMillisecond);

void BM_SpanChamfer(benchmark::State& state) { RunSpan(state, false); }
BENCHMARK(BM_SpanChamfer)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan::bench
