// Gridding measures a distance per candidate point and cell; layers copy whole 4000 x 4000
// matrices.
#include <benchmark/benchmark.h>

#include <vector>

#include "mapsets/model/CellMatrix.h"
#include "mapsets/model/Distances.h"
#include "mapsets/model/XYZRecord.h"

namespace quorvan {
namespace {

// Arg 0: neighbours within the planar window; arg 1: far apart (great circle).
void BM_DistanceInMeters(benchmark::State& state) {
  const double spread = state.range(0) == 0 ? 0.15 : 20;
  std::vector<double> xs(4096), ys(4096);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    xs[i] = -96 + spread * double(i % 64) / 64;
    ys[i] = 41 + spread * double(i / 64) / 64;
  }
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 0; i < xs.size(); ++i) sum += DistanceInMeters(-96, 41, xs[i], ys[i], 0.7547);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(xs.size()));
}
BENCHMARK(BM_DistanceInMeters)->Arg(0)->Arg(1);

void BM_CopyMatrixDouble4000(benchmark::State& state) {
  TMatrixDouble source(4001, 4001);
  TMatrixDouble dest;
  for (auto _ : state) {
    CopyMatrixDouble(dest, source);
    benchmark::DoNotOptimize(dest[4000][4000]);
  }
  state.SetBytesProcessed(state.iterations() * std::int64_t(4001) * 4001 * sizeof(double));
}
BENCHMARK(BM_CopyMatrixDouble4000)->Unit(benchmark::kMillisecond);

// Buckets for a 4000 x 4000 map set with 100 000 points.
void BM_FillMatrixList(benchmark::State& state) {
  TXYZRecord p;
  p.SetValue(1, 5);
  for (auto _ : state) {
    TMatrixList buckets(4001, 4001);
    for (int i = 0; i < 100000; ++i) buckets.AddToFront(1 + (i * 37) % 4000, 1 + (i * 91) % 4000, p);
    benchmark::DoNotOptimize(buckets.IsEmpty(1, 1));
  }
}
BENCHMARK(BM_FillMatrixList)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
