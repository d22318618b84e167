// Shading a 4000 x 4000 layer: each of the seven calculation modes with the counts of the
// shading grid, and the histogram, on a layer whose statistics and sorted values are built
// (the sort is the layer's, made once on first use and kept).
#include <benchmark/benchmark.h>

#include <random>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"
#include "shell/charts/Histogram.h"
#include "shell/charts/ThemeRanges.h"

namespace quorvan {
namespace {

TGrid& BigLayer() {
  static TGridSet set;
  static TGrid* layer = [] {
    set.SetGeometry(0, 0, 4000, 4000, set.CellSize());
    TGrid& l = set.AddLayer(std::make_unique<TGrid>(set));
    std::mt19937 random(11);
    std::normal_distribution<double> value(120, 35);
    std::uniform_int_distribution<int> tenth(0, 9);
    {
      const TGrid::TEdit edit = l.Edit();
      for (int c = 1; c <= set.Columns(); ++c)
        for (int r = 1; r <= set.Rows(); ++r) edit.Cells()[c][r] = tenth(random) == 0 ? NullCellValue : value(random);
    }
    l.SortedValues();
    return &l;
  }();
  return *layer;
}

void BM_CalculationMode(benchmark::State& state) {
  TGrid& layer = BigLayer();
  TGridTheme theme;
  for (int i = 0; i < 10; ++i) theme.AddRange();
  theme.SetRoundBy(0.01);
  theme.SetCalculationMode(TCalculationMode(state.range(0)));
  const double min = layer.Statistics().Minimum + 10, max = layer.Statistics().Maximum - 10;
  for (auto _ : state) {
    TRangeExtrema e;
    if (CalculateRangeExtrema(layer, theme, min, max, e)) PopulateRanges(layer, theme, e);
    CalculateColors(theme);
    for (int i = 0; i < theme.GetRangeCount(); ++i)
      benchmark::DoNotOptimize(CountValuesInRange(layer, theme.GetRangeMin(i), theme.GetRangeMax(i), i == 9));
  }
  state.SetLabel(GetCalculationModeNames()[int(state.range(0))].toStdString());
}
BENCHMARK(BM_CalculationMode)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

void BM_Histogram(benchmark::State& state) {
  TGrid& layer = BigLayer();
  THistogramItems items;
  for (auto _ : state) benchmark::DoNotOptimize(GenerateHistogramData(&layer, &items, int(state.range(0))));
}
BENCHMARK(BM_Histogram)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
