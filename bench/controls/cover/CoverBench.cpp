// The Cover operation over three 4000 x 4000 maps of eight categories (patches, scattered
// cells, nulls), 0 transparent: opening, the sweep and writing the result.
//
// Whole processes on the same maps (QV_BENCH_MAPS=/tmp/maps, then /usr/bin/time -v), median of
// 5 runs on the shared 8-core machine:
//   qv-invoke KLYN.KLYNCoverXCtrl.1 Rows=4000 Columns=4000 ForMap=/tmp/maps/out.v
//       "AddMap(/tmp/maps/cover1.v)" "AddMap(/tmp/maps/cover2.v)" "AddMap(/tmp/maps/cover3.v)"
//       Cover                                                               PEER_COVER_OURS
//   r.patch -z input=cover3,cover2,cover1 output=covered   (the first map lies on top;
//       0 transparent, GRASS 8.2)                                           PEER_COVER_GRASS
#include <benchmark/benchmark.h>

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
