// The Intersect operation over two 4000 x 4000 maps of eight categories (patches, scattered
// cells, nulls): every pair its own value (COMPLETELY, no table), and a table of eight pairs
// with the first map's value elsewhere (OLDFILL).
//
// Whole processes on the same maps (QV_BENCH_MAPS=/tmp/maps writes them, each with a .vrt
// beside it; GRASS 8.2 imports those with r.in.gdal), /usr/bin/time, median of 5 runs, wall
// (user + sys) and peak memory, measured on the shared 8-core machine under a load average of
// about 20:
//   qv-invoke KLYN.KLYNIntersectXCtrl.1 Rows=4000 Columns=4000 IntersectMap=/tmp/maps/cover1.v
//       WithMap=/tmp/maps/cover2.v ForMap=/tmp/maps/out.v Completely=-1 Intersect
//                                                               0.67 s (0.59 s), 6 MB
//   r.cross input=cover1_int,cover2_int output=crossed (integer copies)
//                                                               2.14 s (1.85 s), 35 MB
#include <benchmark/benchmark.h>

#include "bench/controls/OutsideMaps.h"
#include "controls/intersect/Intersect.h"

namespace quorvan {
namespace {

void RunIntersect(benchmark::State& state, bool completely) {
  bench::MapFolder folder;
  if (!folder.WritePatches("cover1.v", 1) || !folder.WritePatches("cover2.v", 2)) {
    state.SkipWithError("the input maps could not be written");
    return;
  }
  for (auto _ : state) {
    ClearModuleErrors();
    Intersect op(bench::kRows, bench::kColumns);
    if (!completely)
      for (int category = 0; category < 8; ++category) op.AddCombination(float(100 + category), float(category), 0);
    if (!(op.SetIntersectMap(folder.Path("cover1.v")) && op.SetWithMap(folder.Path("cover2.v")) &&
          op.SetForMap(folder.Path("out.v")) && op.SetFill(completely ? IntersectZEROFILL : IntersectOLDFILL) &&
          op.SetCompletely(completely) && op.ExecuteIntersect()))
      state.SkipWithError("the run failed");
  }
  state.SetItemsProcessed(state.iterations() * bench::kRows * bench::kColumns);
}

void BM_IntersectCompletely(benchmark::State& state) { RunIntersect(state, true); }
BENCHMARK(BM_IntersectCompletely)->Unit(benchmark::kMillisecond);

void BM_IntersectTable(benchmark::State& state) { RunIntersect(state, false); }
BENCHMARK(BM_IntersectTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
