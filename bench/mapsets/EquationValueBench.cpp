// Statistics of a grid value, and label look-up of every cell of a categorical layer (what
// export and the data page do per cell).
#include <benchmark/benchmark.h>

#include <random>

#include "mapsets/model/Categories.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/model/Variable.h"

namespace quorvan {
namespace {

constexpr int kSide = 4000;

void BM_VariableStatistics4000(benchmark::State& state) {
  TVariable v;
  // Sized kSide + 1 each way because the loops below fill cells from index 1 to kSide; index 0 is
  // never written here.
  v.SetCells(TMatrixDouble(kSide + 1, kSide + 1));
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-50, 250);
  std::uniform_int_distribution<int> tenth(0, 9);
  // Seed 7 makes every run fill the same cells. A zero from tenth, about one draw in ten, gives a
  // null cell; the rest fall in [-50, 250).
  for (int c = 1; c <= kSide; ++c)
    for (int r = 1; r <= kSide; ++r) v.MutableCells()[c][r] = tenth(random) == 0 ? NullCellValue : value(random);

  for (auto _ : state) {
    // Recomputed on the unchanged cells each iteration, so each iteration times the statistics of
    // the same 16 000 000 cells.
    v.CalculateStatistics();
    benchmark::DoNotOptimize(v.GetVariance());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(kSide) * kSide);
}
BENCHMARK(BM_VariableStatistics4000)->Unit(benchmark::kMillisecond);

// 30 categories labelled by value (2, 4, ..., 60), one cell in ten null.
void BM_LabelOfValueEveryCell4000(benchmark::State& state) {
  TGridSet set;
  // Keeps the set's own cell size and sets only the origin and the 4000 x 4000 extent.
  set.SetGeometry(0, 0, kSide, kSide, set.CellSize());
  TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
  std::mt19937 random(7);
  std::uniform_int_distribution<int> category(0, 29);
  std::uniform_int_distribution<int> tenth(0, 9);
  {
    const TGrid::TEdit edit = layer.Edit();
    for (int c = 1; c <= kSide; ++c)
      for (int r = 1; r <= kSide; ++r)
        edit.Cells()[c][r] = tenth(random) == 0 ? NullCellValue : 2.0 * (category(random) + 1);
  }
  layer.SetNumeric(false);
  QStringList labels;
  std::vector<double> values;
  // Labels come from the layer's distinct values: at most 30, from 2 (category 0) to 60 (category
  // 29).
  LabelByValue(layer.DistinctValues(), labels, values);
  layer.SetLabels(std::move(labels), std::move(values));

  for (auto _ : state) {
    long long sum = 0;
    for (int c = 1; c <= kSide; ++c)
      for (int r = 1; r <= kSide; ++r) sum += LabelIndexOfValue(CategoriesOf(layer), layer.Cells()[c][r]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(kSide) * kSide);
}
BENCHMARK(BM_LabelOfValueEveryCell4000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
