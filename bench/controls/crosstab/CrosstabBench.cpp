// The Crosstab operation over two 4000 x 4000 maps of eight categories (patches, scattered
// cells, nulls; bench/controls/OutsideMaps.h): both passes over the maps and the report of
// every table written and renamed into place.
//
// Here on 1 and on 8 threads (QV_BENCH_THREADS), quiet 8-core machine: 172 ms and 30 ms.
// Whole processes (bench/controls/surface_maps/compare-peers.sh: the categories of patches.v
// against the 100 zones of zones.v, best of two, /usr/bin/time, wall and peak memory):
//   qv-invoke KLYN.KLYNCrosstabXCtrl.1 Rows=4000 Columns=4000 Map1=patches.v Map2=zones.v
//       ToFile=crosstab.txt Crosstab                              0.06 s,   9 MB
//   r.stats -c input=patches_c,zones_c                            0.72 s,  35 MB   (ratio 0.08)
#include <benchmark/benchmark.h>

#include "bench/controls/OutsideMaps.h"
#include "controls/crosstab/Crosstab.h"

namespace quorvan {
namespace {

void BM_CrosstabTwo(benchmark::State& state) {
  bench::MapFolder folder;
  if (!folder.WritePatches("cross1.v", 1) || !folder.WritePatches("cross2.v", 2)) {
    state.SkipWithError("the input maps could not be written");
    return;
  }
  for (auto _ : state) {
    ClearModuleErrors();
    Crosstab op(bench::kRows, bench::kColumns);
    if (!(op.SetMap1(folder.Path("cross1.v")) && op.SetMap2(folder.Path("cross2.v")) &&
          op.SetMode(CrosstabSIMPLY) && op.SetToFile(folder.Path("cross.txt")) && op.ExecuteCrosstab()))
      state.SkipWithError("the run failed");
  }
  state.SetItemsProcessed(state.iterations() * bench::kRows * bench::kColumns);
}
BENCHMARK(BM_CrosstabTwo)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
