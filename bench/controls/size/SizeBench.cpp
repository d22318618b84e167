// The Size operation over a 4000 x 4000 map of eight categories in joining patches with
// scattered cells and nulls (bench/controls/OutsideMaps.h): opening, labelling, counting and
// writing the result.
//
// Whole processes on the same map (QV_BENCH_MAPS=/tmp/maps writes it with a .vrt beside it;
// GRASS 8.2 imports that with r.in.gdal), /usr/bin/time, median of 5 runs, wall (user + sys)
// and peak memory, measured on the shared 8-core machine under a load average of about 20:
//   qv-invoke KLYN.KLYNSizeXCtrl.1 Rows=4000 Columns=4000 OldMap=/tmp/maps/patches.v
//       ForMap=/tmp/maps/out.v Size                            0.73 s (0.63 s), 30 MB
//   r.clump -d input=patches output=clumps, then r.stats.zonal base=clumps cover=clumps
//       method=count output=sizes (the two processes together) 4.87 s (4.44 s), 50 MB
#include <benchmark/benchmark.h>

#include "bench/controls/OutsideMaps.h"
#include "controls/size/Size.h"

namespace quorvan {
namespace {

void BM_Size(benchmark::State& state) {
  bench::MapFolder folder;
  if (!folder.WritePatches("patches.v", 7)) {
    state.SkipWithError("the input map could not be written");
    return;
  }
  for (auto _ : state) {
    ClearModuleErrors();
    Size op(bench::kRows, bench::kColumns);
    if (!(op.SetOldMap(folder.Path("patches.v")) && op.SetForMap(folder.Path("out.v")) && op.ExecuteSize()))
      state.SkipWithError("the run failed");
  }
  state.SetItemsProcessed(state.iterations() * bench::kRows * bench::kColumns);
}
BENCHMARK(BM_Size)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
