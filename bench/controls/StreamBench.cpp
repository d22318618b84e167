// The Stream operation over 4000 x 4000 surfaces, from the hand-over of the maps to the written
// result. Throughput is reported as cells of the map per second (items_per_second).
//   FromEveryCell: rolling hills, every cell a starter, Completely (flow from everywhere).
//   AcrossFlat: one start in the middle of flat ground crossed with Across, numbered.
//   LowestStarters: hills rounded to whole metres (terraces), a starter every 50 cells,
//   descending Across from the lowest ones.
//
// Whole processes on bench/controls/surface_maps' terrain (compare-peers.sh; GRASS 8.2),
// /usr/bin/time, best of three, wall (user + sys) and peak memory, on the shared 8-core
// machine under a load of about 30 (so wall times run long):
//   qv-invoke KLYN.KLYNStreamXCtrl.1 Rows=4000 Columns=4000 SurfaceMap=terrain.v ForMap=out.v
//       Scale=30 "AddStarterCell(2000,2000,1)" Stream  before 8.52 s (1.03 + 0.96) 187.8 MiB
//                                                      after  2.31 s (0.47 + 0.27)  71.6 MiB
//   the same numbered (Type=1)                         before 4.36 s (0.85 + 0.58) 187.9 MiB
//                                                      after  2.50 s (0.44 + 0.26)  71.9 MiB
//   r.drain input=terrain output=out start_coordinates=60015,59985
//                                                            23.70 s (3.49 + 1.64)  36.1 MiB
// The surface stays whole (a path may go anywhere): 61 MiB of the 72.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "controls/common/ModuleErrors.h"
#include "controls/common/Varray.h"
#include "controls/stream/Stream.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

constexpr int kSize = 4000;

using Folder = test::TempFolder;

template <class Cell>
void WriteMap(const std::string& path, Cell cell) {
  Varray map(kSize, kSize);
  map.OpenVFile(path, V_CREATE);
  for (int row = 0; row < kSize; ++row)
    for (int column = 0; column < kSize; ++column) map.SetCell(cell(row, column), row, column);
  map.CloseVFile();
}

double Hills(int row, int column) {
  return 500 + 100 * std::sin(row * 0.01) * std::cos(column * 0.013) +
         30 * std::sin(row * 0.05 + column * 0.03) - 0.02 * (row + column);
}

struct Setup {
  std::int32_t type = StreamSIMPLY;
  std::int32_t mode = StreamSTEEPEST;
  std::int32_t across = 0;
  std::int32_t completely = 0;
  bool startInTheMiddle = false;  // else the starter map
};

void RunStream(benchmark::State& state, const Folder& folder, const Setup& setup) {
  ClearModuleErrors();
  for (auto _ : state) {
    Stream stream(kSize, kSize, 30);
    bool ok = stream.SetSurfaceMap((folder / "surface.v").string()) &&
              stream.SetForMap((folder / "result.v").string()) && stream.SetType(setup.type) &&
              stream.SetMode(setup.mode) && stream.SetAcross(setup.across) &&
              stream.SetCompletely(setup.completely);
    ok = ok && (setup.startInTheMiddle ? stream.PushStartCell(kSize / 2, kSize / 2, 1)
                                       : stream.SetStarterMap((folder / "starter.v").string()));
    if (!ok || !stream.ExecuteStream() || HasErrors()) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kSize} * kSize);
}

void BM_FromEveryCell(benchmark::State& state) {
  Folder folder;
  WriteMap(folder / "surface.v", Hills);
  WriteMap(folder / "starter.v", [](int, int) { return 1.0; });
  RunStream(state, folder, {.type = StreamINCREMENTALLY, .completely = 1});
}
BENCHMARK(BM_FromEveryCell)->Unit(benchmark::kMillisecond);

void BM_AcrossFlat(benchmark::State& state) {
  Folder folder;
  WriteMap(folder / "surface.v", [](int, int) { return 7.0; });
  RunStream(state, folder,
            {.type = StreamINCREMENTALLY, .mode = StreamABSOLUTELY, .across = 1, .startInTheMiddle = true});
}
BENCHMARK(BM_AcrossFlat)->Unit(benchmark::kMillisecond);

void BM_LowestStarters(benchmark::State& state) {
  Folder folder;
  WriteMap(folder / "surface.v", [](int row, int column) { return std::round(Hills(row, column)); });
  WriteMap(folder / "starter.v",
           [](int row, int column) { return row % 50 == 0 && column % 50 == 0 ? 1.0 : 0.0; });
  RunStream(state, folder, {.across = 1});
}
BENCHMARK(BM_LowestStarters)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
