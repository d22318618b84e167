// The Renumber operation over 4000 x 4000 maps: a map of eight categories (patches, scattered
// cells, nulls) through a table of values and ranges, and a continuous surface through a table
// of ranges, where nearly every cell is a value of its own.
// On 1 and on 8 threads (QV_BENCH_THREADS), quiet 8-core machine, medians of 3, a new result
// file each run: categories 131 ms and 34 ms (3.9x), the surface 422 ms and 61 ms (7.0x).
// Replacing the last run's file instead costs some 20 ms of the system's on one thread
// (categories 117 ms and 52 ms).
//
// Whole processes on the same maps (QV_BENCH_MAPS=/tmp/maps writes them, each with a .vrt
// beside it; GRASS 8.2 imports those with r.in.gdal), /usr/bin/time, median of 5 runs, wall
// (user + sys) and peak memory, measured on the shared 8-core machine under a load average of
// about 20:
//   qv-invoke KLYN.KLYNRenumberXCtrl.1 Rows=4000 Columns=4000 RenumberMap=/tmp/maps/patches.v
//       ForMap=/tmp/maps/out.v "AddAssignment(10,0)" ... "AddAssignment(17,7)"
//       "AddRangeAssignment(1,2,3)" Renumber                   0.25 s (0.21 s), 5 MB
//   r.reclass input=patches_int output=renumbered rules=cat.rules (0 = 10, 1 = 11,
//       2 thru 3 = 1, 4 = 14 ... 7 = 17; an integer copy of patches; writes only a table)
//                                                               0.39 s (0.31 s), 35 MB
//     followed by r.mapcalc "out = renumbered" to write the cells: 1.14 s (1.05 s), 36 MB
//   r.recode input=patches output=recoded rules=cat.recode      1.06 s (0.94 s), 35 MB
//   qv-invoke ... RenumberMap=/tmp/maps/surface.v with the ten ranges of the surface table
//                                                               0.44 s (0.41 s), 5 MB
//   r.recode input=surface output=recoded rules=surface.recode  0.97 s (0.85 s), 35 MB
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/controls/OutsideMaps.h"
#include "controls/renumber/Renumber.h"

namespace quorvan {
namespace {

void RunRenumber(benchmark::State& state, bool surface) {
  bench::MapFolder folder;
  const char* input = surface ? "surface.v" : "patches.v";
  if (!(surface ? folder.WriteSurface(input, 3) : folder.WritePatches(input, 7))) {
    state.SkipWithError("the input map could not be written");
    return;
  }
  for (auto _ : state) {
    // A new result each run, as an operation of the program writes one in a folder of its own:
    // renamed over the last run's, it would pay for that file's removal too.
    state.PauseTiming();
    std::filesystem::remove(folder.Path("out.v"));
    state.ResumeTiming();
    ClearModuleErrors();
    Renumber op(bench::kRows, bench::kColumns);
    if (surface) {
      for (int level = 0; level < 10; ++level)
        op.AddRangeAssignment(float(level + 1), float(100 + 80 * level), float(180 + 80 * level));
    } else {
      for (int category = 0; category < 8; ++category) op.AddAssignment(float(10 + category), float(category));
      op.AddRangeAssignment(1, 2, 3);
    }
    if (!(op.SetRenumberMap(folder.Path(input)) && op.SetForMap(folder.Path("out.v")) && op.ExecuteRenumber()))
      state.SkipWithError("the run failed");
  }
  state.SetItemsProcessed(state.iterations() * bench::kRows * bench::kColumns);
}

void BM_RenumberCategories(benchmark::State& state) { RunRenumber(state, false); }
BENCHMARK(BM_RenumberCategories)->Unit(benchmark::kMillisecond);

void BM_RenumberSurfaceRanges(benchmark::State& state) { RunRenumber(state, true); }
BENCHMARK(BM_RenumberSurfaceRanges)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
