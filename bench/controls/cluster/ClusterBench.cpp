// Cluster of five 4000 x 4000 float32 maps into 10 clusters: the maps read whole and
// standardised, k-means++ seeding, Lloyd's iterations with Hamerly's bounds, the result map
// written and renamed into place. Budget: under 10 s.
//
// Peers, as whole processes on the same cells (bench/support/StatisticsMaps.h keeps them with
// QV_BENCH_MAPS set):
//   qv-invoke KLYN.KLYNClusterXCtrl.1 Rows=4000 Columns=4000 AddMap(map0.v) ... AddMap(map4.v)
//       NumberOfClusters=10 ForMap=clusters.v Cluster            4.10 s, 462 MB
//   i.cluster group=g subgroup=g signaturefile=sig classes=10    0.40 s,  36 MB
//   i.maxlik group=g subgroup=g signaturefile=sig output=cls     4.45 s,  36 MB
//   (GRASS derives its classes from a sample of the cells with a 98 % stability rule and then
//   classifies every cell by maximum likelihood; ours runs Lloyd's iterations to the end over
//   all cells, with the maps held in memory)
//   (/usr/bin/time, best of three on the shared 8-core build machine, load average about 15;
//   GRASS 8.2 over the same cells imported as FCELL, GDAL 3.6 reading map0.vrt over the .v file)

#include <benchmark/benchmark.h>

#include "bench/support/StatisticsMaps.h"
#include "controls/cluster/Cluster.h"

namespace quorvan {
namespace {

void BM_ClusterFiveMapsIntoTen(benchmark::State& state) {
  const auto& maps = bench::StatisticsMaps::Get();
  if (!maps.Ok()) return state.SkipWithError("the maps could not be written");
  ClearModuleErrors();
  std::vector<std::string> paths;
  for (int m = 0; m < bench::kMaps; ++m) paths.push_back(maps.Map(m));
  int iterations = 0;
  for (auto _ : state) {
    Cluster op(bench::kRows, bench::kColumns);
    if (!op.SetMaps(paths) || !op.SetNumberOfClusters(10) || !op.SetForMap(maps.Output("clusters.v")) ||
        !op.ExecuteCluster())
      return state.SkipWithError("the maps could not be clustered");
    iterations = op.Iterations();
  }
  state.counters["iterations"] = iterations;
  state.SetItemsProcessed(state.iterations() * bench::kRows * bench::kColumns);
}
BENCHMARK(BM_ClusterFiveMapsIntoTen)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace quorvan
