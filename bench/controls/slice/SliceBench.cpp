// The Slice operation over a 4000 x 4000 continuous surface with nulls: the pass for the
// map's range, the slicing into ten levels and writing the result.
//
// Whole processes on the same map (QV_BENCH_MAPS=/tmp/maps writes it with a .vrt beside it;
// GRASS 8.2 imports that with r.in.gdal), /usr/bin/time, median of 5 runs, wall (user + sys)
// and peak memory, measured on the shared 8-core machine under a load average of about 20:
//   qv-invoke KLYN.KLYNSliceXCtrl.1 Rows=4000 Columns=4000 SliceMap=/tmp/maps/surface.v
//       ForMap=/tmp/maps/out.v Levels=10 Slice                 0.32 s (0.26 s), 5 MB
//   r.recode input=surface output=sliced rules=slice.recode (ten equal intervals between the
//       map's minimum and maximum, written out beforehand)     1.24 s (1.09 s), 35 MB
#include <benchmark/benchmark.h>

#include "bench/controls/OutsideMaps.h"
#include "controls/slice/Slice.h"

namespace quorvan {
namespace {

void BM_SliceSurface(benchmark::State& state) {
  bench::MapFolder folder;
  if (!folder.WriteSurface("surface.v", 3)) {
    state.SkipWithError("the input map could not be written");
    return;
  }
  for (auto _ : state) {
    ClearModuleErrors();
    Slice op(bench::kRows, bench::kColumns);
    if (!(op.SetSliceMap(folder.Path("surface.v")) && op.SetForMap(folder.Path("out.v")) && op.SetLevels(10) &&
          op.ExecuteSlice()))
      state.SkipWithError("the run failed");
  }
  state.SetItemsProcessed(state.iterations() * bench::kRows * bench::kColumns);
}
BENCHMARK(BM_SliceSurface)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
