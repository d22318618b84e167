// The Clump operation over a 4000 x 4000 map of eight categories in joining patches with
// scattered cells and nulls (bench/controls/OutsideMaps.h): opening, labelling, numbering and
// writing the result, in both connections.
//
// Whole processes on the same map (QV_BENCH_MAPS=/tmp/maps writes it with a .vrt beside it;
// GRASS 8.2 imports that with r.in.gdal), /usr/bin/time, median of 5 runs, wall (user + sys)
// and peak memory, measured on the shared 8-core machine under a load average of about 20:
//   qv-invoke KLYN.KLYNClumpXCtrl.1 Rows=4000 Columns=4000 OldMap=/tmp/maps/patches.v
//       ForMap=/tmp/maps/out.v Clump                           0.61 s (0.48 s), 22 MB
//   r.clump -d input=patches output=clumps                      2.82 s (2.54 s), 40 MB
//   the same with Mode=1 (orthogonally)                         0.72 s (0.53 s), 23 MB
//   r.clump input=patches output=clumps                         2.43 s (1.95 s), 42 MB
#include <benchmark/benchmark.h>

#include "bench/controls/OutsideMaps.h"
#include "controls/clump/Clump.h"

namespace quorvan {
namespace {

void RunClump(benchmark::State& state, std::int32_t mode) {
  bench::MapFolder folder;
  if (!folder.WritePatches("patches.v", 7)) {
    state.SkipWithError("the input map could not be written");
    return;
  }
  for (auto _ : state) {
    ClearModuleErrors();
    Clump op(bench::kRows, bench::kColumns);
    const bool ok = op.SetOldMap(folder.Path("patches.v")) && op.SetForMap(folder.Path("out.v")) &&
                    op.SetAt(1) && op.SetMode(mode) && op.ExecuteClump();
    if (!ok) state.SkipWithError("the run failed");
  }
  state.SetItemsProcessed(state.iterations() * bench::kRows * bench::kColumns);
}

void BM_ClumpDiagonally(benchmark::State& state) { RunClump(state, ClumpDIAGONALLY); }
BENCHMARK(BM_ClumpDiagonally)->Unit(benchmark::kMillisecond);

void BM_ClumpOrthogonally(benchmark::State& state) { RunClump(state, ClumpORTHOGONALLY); }
BENCHMARK(BM_ClumpOrthogonally)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
