// Layer statistics: two passes over the cells and the sort behind the median.
#include <benchmark/benchmark.h>

#include <random>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"

namespace quorvan {
namespace {

// A 4000 x 4000 layer of random values with one cell in ten null.
void BM_LayerStatistics4000(benchmark::State& state) {
  TGridSet set;
  set.SetGeometry(0, 0, 4000, 4000, set.CellSize());
  TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-50, 250);
  std::uniform_int_distribution<int> tenth(0, 9);
  const TGrid::TEdit fill = layer.Edit();
  for (int c = 1; c <= set.Columns(); ++c)
    for (int r = 1; r <= set.Rows(); ++r)
      fill.Cells()[c][r] = tenth(random) == 0 ? NullCellValue : value(random);

  for (auto _ : state) {
    (void)layer.Edit().Cells();  // the cells changed: everything is found anew
    benchmark::DoNotOptimize(layer.Statistics().Mean);
    benchmark::DoNotOptimize(layer.Median());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(4000) * 4000);
}
BENCHMARK(BM_LayerStatistics4000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
