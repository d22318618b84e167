// A map set of five layers of 2000 x 2000 cells saved to and loaded from its ".ogs" file:
// twenty million numbers through the text writer and the token reader.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include "mapsets/io/MapSetFile.h"
#include "tests/support/BigMapSet.h"

namespace quorvan {
namespace {

constexpr int kSide = 2000;
constexpr int kLayers = 5;

void FillSet(TGridSet& set) { test::FillBigMapSet(set, kSide, kLayers); }

const QString& SavedFile() {
  static QTemporaryDir dir;
  static const QString path = [] {
    TGridSet set;
    FillSet(set);
    const QString file = dir.filePath("Big.ogs");
    SaveMapSet(set, file);
    return file;
  }();
  return path;
}

void BM_SaveMapSet(benchmark::State& state) {
  QTemporaryDir dir;
  TGridSet set;
  FillSet(set);
  for (auto _ : state) benchmark::DoNotOptimize(SaveMapSet(set, dir.filePath("Saved.ogs")));
  state.SetItemsProcessed(state.iterations() * kSide * kSide * kLayers);
  state.SetBytesProcessed(state.iterations() * QFile(dir.filePath("Saved.ogs")).size());
}
BENCHMARK(BM_SaveMapSet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadMapSet(benchmark::State& state) {
  const QString& path = SavedFile();
  for (auto _ : state) {
    TGridSet set;
    LoadMapSet(set, path);
    benchmark::DoNotOptimize(set.GetLayer(kLayers).Cells()[kSide][kSide]);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide * kLayers);
  state.SetBytesProcessed(state.iterations() * QFile(path).size());
}
BENCHMARK(BM_LoadMapSet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quorvan
