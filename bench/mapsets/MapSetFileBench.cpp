// A map set of five layers of 2000 x 2000 cells saved to and loaded from its ".ogs" file:
// twenty million numbers through the text writer and the token reader.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/NullCell.h"

namespace quorvan {
namespace {

constexpr int kSide = 2000;
constexpr int kLayers = 5;

// Values of two decimals, as surveys and most results hold them, with a few null cells.
void FillSet(TGridSet& set) {
  set.FOriginLat = 41.5;
  set.FOriginLon = -96.2;
  set.FColumns = kSide;
  set.FRows = kSide;
  set.FCellSize = 2;
  for (int i = 1; i <= kLayers; ++i) {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(QStringLiteral("Layer %1").arg(i));
    for (int c = 1; c <= kSide; ++c)
      for (int r = 1; r <= kSide; ++r)
        layer.Cells()[c][r] = (c * 7 + r * 13 + i) % 997 == 0
                                  ? NullCellValue
                                  : std::round((100 * i + 50 * std::sin(c * 0.01) * std::cos(r * 0.013)) * 100) / 100;
  }
}

const QString& SavedFile() {
  static QTemporaryDir dir;
  static const QString path = [] {
    TGridSet set;
    FillSet(set);
    set.FFileName = dir.filePath("Big.ogs");
    SaveMapSet(set);
    return set.FFileName;
  }();
  return path;
}

void BM_SaveMapSet(benchmark::State& state) {
  QTemporaryDir dir;
  TGridSet set;
  FillSet(set);
  set.FFileName = dir.filePath("Saved.ogs");
  for (auto _ : state) benchmark::DoNotOptimize(SaveMapSet(set));
  state.SetItemsProcessed(state.iterations() * kSide * kSide * kLayers);
  state.SetBytesProcessed(state.iterations() * QFile(set.FFileName).size());
}
BENCHMARK(BM_SaveMapSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadMapSet(benchmark::State& state) {
  const QString& path = SavedFile();
  for (auto _ : state) {
    TGridSet set;
    set.FFileName = path;
    LoadMapSet(set);
    benchmark::DoNotOptimize(set.GetLayer(kLayers).Cells()[kSide][kSide]);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide * kLayers);
  state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_LoadMapSet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quorvan
