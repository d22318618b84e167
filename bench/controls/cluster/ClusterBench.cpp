// Cluster of five 4000 x 4000 float32 maps into 10 clusters: the maps read whole and
// standardised, k-means++ seeding, Lloyd's iterations with Hamerly's bounds, the result map
// written and renamed into place. Budget: under 10 s.
//
// Peer, as whole processes on the same cells (figures: PEER_FIGURES_CLUSTER):
//   qv-invoke KLYN.KLYNClusterXCtrl.1 Rows=4000 Columns=4000 AddMap(map0.v) ... AddMap(map4.v)
//       NumberOfClusters=10 ForMap=clusters.v Cluster
//   i.cluster group=maps subgroup=maps signaturefile=sig classes=10 (GRASS; its own seeding
//   and stopping rule) and i.maxlik to classify the cells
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
