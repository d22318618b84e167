// The Slope operation over the 4000 x 4000 terrain of SurfaceMaps.h, from opening the surface
// to the committed result, as cells per second (items_per_second), for the fitted plane and
// for the average of the eight neighbour gradients.
// On 1 and on 8 threads (QV_BENCH_THREADS), medians of 3, the shared 8-core machine under a
// load of about 5 (the runs at nice -20): fitted 183 ms and 38 ms (4.9x), average 218 ms and
// 43 ms (5.1x). The surface is read, computed and written in bands on all cores and the
// result's statistics are summed as it is written (before: 261 ms and 150 ms, 1.7x, and 321 ms
// and 161 ms, 2.0x, quiet). Each run writes a new result, as an operation of the program does
// in its own folder; renamed over the last run's result, ext4 writes the new file back and
// frees the old one on the calling thread first: 205 ms and 70 ms (2.9x), 256 ms and 75 ms.
// Quiet 8-core machine, medians of 3: fitted 180 ms and 40 ms (4.5x), average 233 ms and
// 48 ms (4.9x).
//
// Whole processes on the same cells (bench/controls/surface_maps/compare-peers.sh: best of
// three runs, seconds elapsed (user + system), peak memory; on the shared 8-core machine
// under a load of about 25):
//   qv-invoke KLYN.KLYNSlopeXCtrl.1 ... Mode=0 Scale=30 Slope     0.28 s (0.18 + 0.07)    5.5 MB
//   gdaldem slope -p terrain.tif slope.tif                         2.20 s (1.15 + 0.85)  169 MB
//   grass ... --exec r.slope.aspect format=percent (slope and      4.47 s (2.50 + 0.91)  162 MB
//     aspect together; the GRASS session alone takes 0.70 s)
// Our percentages match gdaldem's to within 0.0002.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/controls/surface_maps/SurfaceMaps.h"
#include "controls/slope/Slope.h"

namespace quorvan::bench {
namespace {

const BenchMaps& Maps() {
  static const BenchMaps maps({{"terrain.v", Terrain}});
  return maps;
}

void RunSlope(benchmark::State& state, std::int32_t mode) {
  const BenchMaps& maps = Maps();
  ClearModuleErrors();
  for (auto _ : state) {
    // A new result each run, as an operation of the program writes one in a folder of its own:
    // renamed over the last run's, it would pay for that file's removal too.
    state.PauseTiming();
    std::filesystem::remove(maps.Path("slope.v"));
    state.ResumeTiming();
    Slope op(kSize, kSize);
    if (!op.SetSurfaceMap(maps.Path("terrain.v")) || !op.SetForMap(maps.Path("slope.v")) || !op.SetMode(mode) ||
        !op.SetScale(30) || !op.ExecuteSlope()) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}

void BM_SlopeFitted(benchmark::State& state) { RunSlope(state, SlopeFITTED); }
BENCHMARK(BM_SlopeFitted)->Unit(benchmark::kMillisecond);

void BM_SlopeAverage(benchmark::State& state) { RunSlope(state, SlopeAVERAGE); }
BENCHMARK(BM_SlopeAverage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan::bench
