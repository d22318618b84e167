// Inverse-distance gridding of a yield file: 100 000 points onto a 1000 x 1000 map, buckets
// built afresh each time, with the program's defaults (power 2, six points, zeros skipped).
#include <benchmark/benchmark.h>

#include <memory>

#include "mapsets/model/GridSet.h"

namespace quorvan {
namespace {

void BM_InverseDistance100kOnto1000x1000(benchmark::State& state) {
  TGridSet set;
  set.SetFixedGeometry(true);
  set.SetGeometry(41, -96, 1000, 1000, 2);

  set.AddFile("yield.shp", 2);  // no such file: its column is made here
  TFileInfo& file = set.GetFile(1);
  file.FGeometry = 0;
  file.AddColumn().FName = "YIELD";
  file.FFirstLayer = 1;
  file.FFirstPoint = 0;
  // A fixed pseudo-random scatter over the whole map (linear congruential, so every run
  // grids the same points).
  std::uint64_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return double(seed >> 11) / double(1ULL << 53);
  };
  for (int i = 0; i < 100000; ++i) {
    TXYZRecord& p = set.FPoints.emplace_back();
    p.X = set.OriginLon() + next() * 1000 * set.CellWidthDeg();
    p.Y = set.OriginLat() + next() * 1000 * set.CellHeightDeg();
    p.SetValue(1, 100 + 50 * next());
  }
  file.FLastPoint = int(set.FPoints.size()) - 1;
  TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
  layer.SetSourceFile(1);
  layer.SetSourceColumn(1);

  for (auto _ : state) {
    set.FBucketFile = -1;
    set.GridInverseDistance(layer);
    benchmark::DoNotOptimize(layer.Cells()[500][500]);
  }
  state.SetItemsProcessed(state.iterations() * 1000 * 1000);
}
BENCHMARK(BM_InverseDistance100kOnto1000x1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
