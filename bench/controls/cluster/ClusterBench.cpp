// Cluster of five 4000 x 4000 float32 maps into 10 clusters: a sweep standardising the maps and
// drawing a sample, eight k-means++ seedings with Lloyd's iterations (Hamerly's bounds) over
// 50,000 points, the best run on over 250,000, and a second sweep giving every cell its
// cluster, written and renamed into place. Budget: under 10 s.
//
// Peers, as whole processes on the same cells (bench/controls/cluster/compare-peers.sh, over the
// maps bench/support/StatisticsMaps.h keeps with QV_BENCH_MAPS set; best of three on the shared
// 8-core machine under a load of about 55, GRASS 8.2 over the cells imported as FCELL):
//   qv-invoke KLYN.KLYNClusterXCtrl.1 Rows=4000 Columns=4000 AddMap(map0.v) ... AddMap(map4.v)
//       NumberOfClusters=10 ForMap=clusters.v Cluster           1.75 s (1.23 + 0.20)   16 MB
//     the same before (maps held whole, iterations over all cells)  3.68 s              462 MB
//   i.cluster group=g subgroup=g signaturefile=sig classes=10    0.96 s (0.31 + 0.33)   37 MB
//   i.maxlik group=g subgroup=g signaturefile=sig output=cls     3.97 s (2.80 + 0.50)   38 MB
//   (each GRASS command in a session of its own, which alone takes 0.37 s)
//   a quiet run, December 2026: ours 1.60 s (1.47 + 0.20) 16 MB, i.cluster 0.39 s, i.maxlik 3.00 s
//   (0.47 x their sum; the session alone 0.23 s)
// Ours 0.35 x i.cluster + i.maxlik (4.93 s) under that load. GRASS derives its classes from a
// sample of the cells with a 98 % stability rule and then classifies every cell by maximum
// likelihood.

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
