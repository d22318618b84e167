// Spread over a 4000 x 4000 map from one start point in the middle, with the limit beyond
// every distance (To 32767) so that the whole map is reached: without a friction map, with a
// friction map of 1 everywhere, and with one that varies from 1 to 5 from cell to cell. The
// whole run is timed (creating the result, reading the inputs, spreading, writing);
// throughput is cells per second (items_per_second).
//
// The peer is GRASS's r.cost over the same friction as a raster (r.cost -k input=friction
// output=cost start_coordinates=... max_cost=0), timed as a whole process against qv-invoke.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/common/ModuleErrors.h"
#include "controls/common/Varray.h"
#include "controls/spread/Spread.h"

namespace quorvan {
namespace {

constexpr int kRows = 4000;
constexpr int kColumns = 4000;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

enum Friction { kNone, kOne, kOneToFive };

void WriteFriction(const std::string& path, Friction friction) {
  Varray grid(kRows, kColumns);
  grid.OpenVFile(path, V_CREATE);
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      grid.SetCell(friction == kOne ? 1.0 : 1.0 + (row * 7 + column * 13) % 5, row, column);
  grid.CloseVFile();
}

void RunSpread(benchmark::State& state, Friction friction) {
  TempFolder folder;
  const bool withFriction = friction != kNone;
  if (withFriction) WriteFriction(folder.Path("friction.v"), friction);
  ClearModuleErrors();
  for (auto _ : state) {
    Spread spread(kRows, kColumns);
    std::vector<SpreadPoint> starts = {{kRows / 2, kColumns / 2, 1, 0}};
    spread.SetForFile(folder.Path("out.v"));
    spread.SetMapName("bench");
    spread.SetScale(30);
    spread.SetMode(SpreadSIMPLY);
    spread.SetSpreadTo(32767);
    spread.SetStartList(&starts);
    if (withFriction) spread.SetThruFile(folder.Path("friction.v"));
    if (!spread.ExecuteSpread()) state.SkipWithError("the spread failed");
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
  if (HasErrors()) state.SkipWithError("the spread reported errors");
}

void BM_SpreadOpenMap(benchmark::State& state) { RunSpread(state, kNone); }
BENCHMARK(BM_SpreadOpenMap)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SpreadFrictionOne(benchmark::State& state) { RunSpread(state, kOne); }
BENCHMARK(BM_SpreadFrictionOne)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SpreadFrictionOneToFive(benchmark::State& state) { RunSpread(state, kOneToFive); }
BENCHMARK(BM_SpreadFrictionOneToFive)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace quorvan
