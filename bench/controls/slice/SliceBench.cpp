// The Slice operation over a 4000 x 4000 continuous surface with nulls: the pass for the
// map's range, the slicing into ten levels and writing the result.
//
// Whole processes on the same map (QV_BENCH_MAPS=/tmp/maps, then /usr/bin/time -v), median of
// 5 runs on the shared 8-core machine:
//   qv-invoke KLYN.KLYNSliceXCtrl.1 Rows=4000 Columns=4000 SliceMap=/tmp/maps/surface.v
//       ForMap=/tmp/maps/out.v Levels=10 Slice                              PEER_SLICE_OURS
//   r.recode input=surface output=sliced rules=slice.recode  (ten equal intervals between the
//       map's minimum and maximum, written out beforehand; GRASS 8.2)      PEER_SLICE_GRASS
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
