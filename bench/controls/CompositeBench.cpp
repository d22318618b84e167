// Zone statistics over 4000 x 4000 maps by the Composite operation: 400 zones of 200 x 200
// cells, over three kinds of data: 50 distinct values (a few pairs a zone); a smooth surface
// of continuous values, as a yield map gives (neighbours close, a few thousand pairs a zone
// once nearly equal values merge); and 16 M distinct values scattered over [1, 4) (some 13 M
// pairs, every cell a search of a list too big for any cache: the worst case). Throughput is
// cells per second (items_per_second); each run copies the template, counts the pairs (sums
// per zone for the statistics that need no distinct values) and writes the result.
//
// BM_CompositeFiveZones is the comparison with GRASS: a continuous 4000 x 4000 DEM over five
// zones, AVERAGE against r.stats.zonal method=average and MEDIAN against method=median, each
// timed as a whole process against qv-invoke.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "controls/common/ModuleErrors.h"
#include "controls/common/Varray.h"
#include "controls/composite/Composite.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

constexpr int kRows = 4000;
constexpr int kColumns = 4000;
enum DataKind { kClasses, kSurface, kScattered, kDemFiveZones };

template <class Cell>
bool WriteMap(const std::string& path, Cell cell) {
  Varray grid(kRows, kColumns);
  if (!grid.OpenVFile(path, V_CREATE)) return false;
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) grid.SetCell(cell(row, column), row, column);
  grid.CloseVFile();
  return !HasErrors();
}

void BM_Composite(benchmark::State& state) {
  const auto kind = state.range(0);
  const auto command = static_cast<std::int32_t>(state.range(1));
  ClearModuleErrors();
  test::TempFolder folder;
  const std::string zones = (folder / "zones.v").string();
  const std::string data = (folder / "data.v").string();
  const std::string result = (folder / "result.v").string();
  const bool written =
      WriteMap(zones, [kind](int row, int column) {
        return kind == kDemFiveZones ? (row / 800) : (row / 200) * 20 + column / 200;
      }) &&
      WriteMap(data, [kind](int row, int column) {
        if (kind == kClasses) return double((row * 7 + column * 3) % 50);
        if (kind == kSurface || kind == kDemFiveZones)
          return 150 + 60 * std::sin(row / 310.0) * std::cos(column / 470.0) + column * 0.001;
        // An odd multiplier permutes the 24-bit cell numbers; each names one float from 1 up.
        const std::uint32_t index = (std::uint32_t(row * kColumns + column) * 2654435761u) & 0xFFFFFFu;
        return double(std::bit_cast<float>(0x3F800000u + index));
      });
  if (!written) {
    state.SkipWithError("the input maps could not be written");
    return;
  }
  for (auto _ : state) {
    Composite op(kRows, kColumns);
    const bool ok = op.SetForMap(result) && op.SetTemplateMap(zones) && op.SetDataMap(data) &&
                    op.SetCommand(command) && op.SetIgnoring(NullCellValue) && op.ExecuteComposite();
    if (!ok) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kRows} * kColumns);
}
BENCHMARK(BM_Composite)
    ->ArgNames({"data", "command"})
    ->Args({kClasses, CompositeAVERAGE})
    ->Args({kClasses, CompositeMAJORITY})
    ->Args({kSurface, CompositeAVERAGE})
    ->Args({kSurface, CompositeMEDIAN})
    ->Args({kScattered, CompositeAVERAGE})
    ->Args({kScattered, CompositeMEDIAN})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CompositeFiveZones(benchmark::State& state) { BM_Composite(state); }
BENCHMARK(BM_CompositeFiveZones)
    ->ArgNames({"data", "command"})
    ->Args({kDemFiveZones, CompositeAVERAGE})
    ->Args({kDemFiveZones, CompositeMEDIAN})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace quorvan
