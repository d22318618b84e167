// Regress of one 4000 x 4000 float32 map on four others: three passes, the fitted map written
// and renamed into place, and the report. Budget: under 2 s.
//
// Peers, as whole processes on the same cells (bench/support/StatisticsMaps.h keeps them with
// QV_BENCH_MAPS set):
//   qv-invoke KLYN.KLYNRegressXCtrl.1 Rows=4000 Columns=4000 DependentMap=map0.v
//       AddIndependentMap(map1.v,A) ... AddIndependentMap(map4.v,D) ForMap=fit.v ToFile=r.txt
//       Regress                                                  0.91 s,   8 MB
//   r.regression.multi mapx=map1,map2,map3,map4 mapy=map0 estimates=fit
//                                                                7.38 s,  36 MB
//   (/usr/bin/time, best of three on the shared 8-core build machine, load average about 15;
//   GRASS 8.2 over the same cells imported as FCELL, GDAL 3.6 reading map0.vrt over the .v file)

#include <benchmark/benchmark.h>

#include "bench/support/StatisticsMaps.h"
#include "controls/regress/Regress.h"

namespace quorvan {
namespace {

void BM_RegressOnFourMaps(benchmark::State& state) {
  const auto& maps = bench::StatisticsMaps::Get();
  if (!maps.Ok()) return state.SkipWithError("the maps could not be written");
  ClearModuleErrors();
  std::vector<std::pair<std::string, std::string>> independents;
  for (int m = 1; m < bench::kMaps; ++m) independents.emplace_back(maps.Map(m), "map" + std::to_string(m));
  for (auto _ : state) {
    Regress op(bench::kRows, bench::kColumns);
    if (!op.SetDependentMap(maps.Map(0)) || !op.SetIndependentMaps(independents) ||
        !op.SetForMap(maps.Output("fit.v")) || !op.SetToFile(maps.Output("regress.txt")) || !op.ExecuteRegress())
      return state.SkipWithError("the regression could not run");
  }
  state.SetItemsProcessed(state.iterations() * bench::kRows * bench::kColumns);
}
BENCHMARK(BM_RegressOnFourMaps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
