// Correlate of five 4000 x 4000 float32 maps: two passes over all of them and the report.
// Budget: under 2 s.
//
// Peers, as whole processes on the same cells (bench/support/StatisticsMaps.h keeps them with
// QV_BENCH_MAPS set):
//   qv-invoke KLYN.KLYNCorrelateXCtrl.1 Rows=4000 Columns=4000 AddMap(map0.v) ... AddMap(map4.v)
//       ToFile=r.txt Correlate                                   0.46 s,   7 MB
//   r.covar -r map=map0,map1,map2,map3,map4                      1.49 s,  35 MB
//   (/usr/bin/time, best of three on the shared 8-core build machine, load average about 15;
//   GRASS 8.2 over the same cells imported as FCELL, GDAL 3.6 reading map0.vrt over the .v file)

#include <benchmark/benchmark.h>

#include "bench/support/StatisticsMaps.h"
#include "controls/correlate/Correlate.h"

namespace quorvan {
namespace {

void BM_CorrelateFiveMaps(benchmark::State& state) {
  const auto& maps = bench::StatisticsMaps::Get();
  if (!maps.Ok()) return state.SkipWithError("the maps could not be written");
  ClearModuleErrors();
  std::vector<std::string> paths;
  for (int m = 0; m < bench::kMaps; ++m) paths.push_back(maps.Map(m));
  for (auto _ : state) {
    Correlate op(bench::kRows, bench::kColumns);
    if (!op.SetMaps(paths) || !op.SetDependentMap("") || !op.SetToFile(maps.Output("correlate.txt")) ||
        !op.ExecuteCorrelate())
      return state.SkipWithError("the maps could not be correlated");
  }
  state.SetItemsProcessed(state.iterations() * bench::kRows * bench::kColumns);
}
BENCHMARK(BM_CorrelateFiveMaps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
