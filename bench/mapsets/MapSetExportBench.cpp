// A 2000 x 2000 map set exported cell by cell to dBase and CSV, and its layer's class
// boundaries traced (the contour export without the table library's writing).
#include <benchmark/benchmark.h>

#include <QStringList>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

#include "mapsets/export/Contours.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/model/NullCell.h"

namespace quorvan {
namespace {

constexpr int kSide = 2000;

// Two numeric layers and a categorical one; one cell in a hundred null in all of them. The
// surface rises and falls in waves, so every level rings many hills.
TGridSet& MapSet() {
  static const std::unique_ptr<TGridSet> set = [] {
    auto s = std::make_unique<TGridSet>();
    s->RestoreGeometry(
        {.Cells = {.West = -96, .South = 41, .CellWidth = 1e-4, .CellHeight = 1e-4, .Columns = kSide, .Rows = kSide}});
    const char* names[] = {"Yield", "Moisture", "Soil"};
    for (int l = 0; l < 3; ++l) {
      TGrid& layer = s->AddLayer(std::make_unique<TGrid>(*s));
      layer.SetName(names[l]);
      layer.SetNumeric(l < 2);
      if (l == 2) layer.SetLabels({"loam", "clay", "sand"});
      const TGrid::TEdit edit = layer.Edit();
      for (int c = 1; c <= kSide; ++c)
        for (int r = 1; r <= kSide; ++r) {
          const double wave = 50 + 20 * std::sin(c * 0.05) * std::cos(r * 0.04) + l;
          edit.Cells()[c][static_cast<std::size_t>(r)] =
              (c * 31 + r * 17) % 100 == 0 ? NullCellValue : l == 2 ? double((c / 100 + r / 100) % 3) : wave;
        }
    }
    return s;
  }();
  return *set;
}

void BM_ExportMapSet(benchmark::State& state) {
  TGridSet& set = MapSet();
  const auto kind = static_cast<TVectorFileKind>(state.range(0));
  QTemporaryDir dir;
  for (auto _ : state)
    set.ExportToMapFile(dir.filePath(kind == TMapFile::kDBase ? "Set.dbf" : "Set.csv"), kind,
                        {"Yield", "Moisture", "Soil"}, "Quorvan", nullptr, false);
  state.SetItemsProcessed(state.iterations() * std::int64_t(kSide) * kSide);
}
BENCHMARK(BM_ExportMapSet)->Arg(TMapFile::kDBase)->Arg(TMapFile::kCommaSeparated)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TraceContours(benchmark::State& state) {
  const TGrid& layer = MapSet().GetLayer(1);
  TGridTheme theme;
  for (int i = 0; i < 8; ++i) {
    theme.AddRange();
    theme.SetRangeBounds(i, 30 + 5 * i, 35 + 5 * i);
  }
  std::size_t chains = 0;
  for (auto _ : state) {
    const auto levels = TraceContours(layer, theme);
    for (const auto& level : levels) chains += level.size();
  }
  state.counters["chains"] = static_cast<double>(chains) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * std::int64_t(kSide) * kSide * 9);
}
BENCHMARK(BM_TraceContours)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quorvan
