// The Crosstab operation over two 4000 x 4000 maps of eight categories (patches, scattered
// cells, nulls; bench/controls/OutsideMaps.h): both passes over the maps and the report of
// every table written and renamed into place.
//
// Whole processes on the same maps (QV_BENCH_MAPS=/tmp/maps writes them, each with a .vrt
// beside it; GRASS 8.2 imports those with r.in.gdal), /usr/bin/time, median of 5 runs, wall
// (user + sys), measured side by side on the shared 8-core machine:
//   qv-invoke KLYN.KLYNCrosstabXCtrl.1 Rows=4000 Columns=4000 Map1=/tmp/maps/cross1.v
//       Map2=/tmp/maps/cross2.v ToFile=/tmp/maps/cross.txt Crosstab      PENDING
//   r.stats -c input=cross1,cross2 output=cross.txt               PENDING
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
