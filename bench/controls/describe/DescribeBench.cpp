// Describe of one 4000 x 4000 float32 map: reading it whole, the moments, the quartiles and
// the histogram, and the report written and renamed into place. Budget: under 0.5 s.
//
// Peers, as whole processes on the same cells (bench/support/StatisticsMaps.h keeps them with
// QV_BENCH_MAPS set):
//   qv-invoke KLYN.KLYNDescribeXCtrl.1 Rows=4000 Columns=4000 DescribeMap=map0.v ReportFile=r.txt
//       Describe                                                 0.25 s,  65 MB
//   r.univar -e map=map0   (extended: quartiles and median too)  6.95 s,  92 MB
//   r.univar map=map0      (moments only)                        0.66 s,  35 MB
//   (/usr/bin/time, best of three on the shared 8-core build machine, load average about 15;
//   GRASS 8.2 over the same cells imported as FCELL, GDAL 3.6 reading map0.vrt over the .v file)

#include <benchmark/benchmark.h>

#include "bench/support/StatisticsMaps.h"
#include "controls/describe/Describe.h"

namespace quorvan {
namespace {

void BM_Describe(benchmark::State& state) {
  const auto& maps = bench::StatisticsMaps::Get();
  if (!maps.Ok()) return state.SkipWithError("the maps could not be written");
  ClearModuleErrors();
  for (auto _ : state) {
    Describe op(bench::kRows, bench::kColumns);
    if (!op.SetDescribeMap(maps.Map(0)) || !op.SetReportFile(maps.Output("describe.txt")) || !op.ExecuteDescribe())
      return state.SkipWithError("the map could not be described");
  }
  state.SetItemsProcessed(state.iterations() * bench::kRows * bench::kColumns);
}
BENCHMARK(BM_Describe)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
