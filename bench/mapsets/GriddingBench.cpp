// Gridding a yield file and a sample file onto a 1000 x 1000 map: inverse distance from
// 100 000 points with the program's defaults (power 2, six nearest points, zeros skipped), and
// ordinary kriging from 10 000 points with each cell's 16 nearest (spherical model). The
// comparison with gstat as whole processes is bench/mapsets/compare-gstat.sh.
#include <benchmark/benchmark.h>

#include <memory>

#include "mapsets/model/GridSet.h"

namespace quorvan {
namespace {

// A map set of 1000 x 1000 cells of 2 m at 41 N with Count points of a fixed pseudo-random
// scatter (linear congruential, so every run grids the same points) and one layer of them.
void MakeSet(TGridSet& set, int count) {
  set.SetFixedGeometry(true);
  set.SetGeometry(41, -96, 1000, 1000, 2);

  set.AddFile("yield.shp", 2);  // no such file: its column is made here
  TFileInfo& file = set.GetFile(1);
  file.FGeometry = 0;
  file.AddColumn().FName = "YIELD";
  file.FFirstLayer = 1;
  file.FFirstPoint = 0;
  std::uint64_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return double(seed >> 11) / double(1ULL << 53);
  };
  for (int i = 0; i < count; ++i) {
    TXYZRecord& p = set.FPoints.emplace_back();
    p.X = set.OriginLon() + next() * 1000 * set.CellWidthDeg();
    p.Y = set.OriginLat() + next() * 1000 * set.CellHeightDeg();
    p.SetValue(1, 100 + 50 * next());
  }
  file.FLastPoint = int(set.FPoints.size()) - 1;
  TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
  layer.SetSourceFile(1);
  layer.SetSourceColumn(1);
}

void BM_InverseDistance100kOnto1000x1000(benchmark::State& state) {
  TGridSet set;
  MakeSet(set, 100000);
  TGrid& layer = set.GetLayer(1);
  for (auto _ : state) {
    set.GridInverseDistance(layer);
    benchmark::DoNotOptimize(layer.Cells()[500][500]);
  }
  state.SetItemsProcessed(state.iterations() * 1000 * 1000);
}
BENCHMARK(BM_InverseDistance100kOnto1000x1000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Kriging10kOnto1000x1000(benchmark::State& state) {
  TGridSet set;
  MakeSet(set, 10000);
  TColumnInfo& column = set.GetFile(1).GetColumn(1);
  column.FGridType = 1;
  column.FNumPoints = 16;
  column.FModelType = 0;
  column.FNugget = 20;
  column.FSill = 180;
  column.FRange = 600;
  TGrid& layer = set.GetLayer(1);
  for (auto _ : state) {
    set.GridKriging(layer);
    benchmark::DoNotOptimize(layer.Cells()[500][500]);
  }
  state.SetItemsProcessed(state.iterations() * 1000 * 1000);
}
BENCHMARK(BM_Kriging10kOnto1000x1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvan
