// The Cover operation over three 4000 x 4000 maps of eight categories (patches, scattered
// cells, nulls), 0 transparent: opening, the sweep and writing the result.
// On 1 and on 8 threads (QV_BENCH_THREADS), quiet 8-core machine, medians of 3, a new result
// file each run: 239 ms and 45 ms (5.3x) (342 ms and 112 ms, 3.1x, when each run still
// replaced the last one's file and the rows were not yet read on all cores).
//
// Whole processes on the same maps (QV_BENCH_MAPS=/tmp/maps writes them, each with a .vrt
// beside it; GRASS 8.2 imports those with r.in.gdal), /usr/bin/time, median of 5 runs, wall
// (user + sys) and peak memory, measured on the shared 8-core machine under a load average of
// about 20:
//   qv-invoke KLYN.KLYNCoverXCtrl.1 Rows=4000 Columns=4000 ForMap=/tmp/maps/out.v
//       "AddMap(/tmp/maps/cover1.v)" "AddMap(/tmp/maps/cover2.v)" "AddMap(/tmp/maps/cover3.v)"
//       Cover                                                  0.41 s (0.35 s), 6 MB
//   r.patch -z input=cover3,cover2,cover1 output=covered (the first map lies on top; 0
//       transparent)                                           2.84 s (2.57 s), 97 MB
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/controls/OutsideMaps.h"
#include "controls/cover/Cover.h"

namespace quorvan {
namespace {

void BM_CoverThree(benchmark::State& state) {
  bench::MapFolder folder;
  for (unsigned m = 1; m <= 3; ++m)
    if (!folder.WritePatches("cover" + std::to_string(m) + ".v", m)) {
      state.SkipWithError("the input maps could not be written");
      return;
    }
  for (auto _ : state) {
    // A new result each run, as an operation of the program writes one in a folder of its own:
    // renamed over the last run's, it would pay for that file's removal too.
    state.PauseTiming();
    std::filesystem::remove(folder.Path("out.v"));
    state.ResumeTiming();
    ClearModuleErrors();
    Cover op(bench::kRows, bench::kColumns);
    if (!(op.AddMap(folder.Path("cover1.v")) && op.AddMap(folder.Path("cover2.v")) &&
          op.AddMap(folder.Path("cover3.v")) && op.SetForMap(folder.Path("out.v")) && op.SetIgnoring(0) &&
          op.ExecuteCover()))
      state.SkipWithError("the run failed");
  }
  state.SetItemsProcessed(state.iterations() * bench::kRows * bench::kColumns);
}
BENCHMARK(BM_CoverThree)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
