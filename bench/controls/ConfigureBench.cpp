// The Configure operation over the 4000 x 4000 map of patches of bench/controls/OutsideMaps.h
// (eight values with scattered single cells and nulls, so that regions meet, split and pinch
// everywhere; the Clump benchmark's map). Timed with the result map and the report (regions
// counted) and with the result map alone.
//
// Whole processes on bench/controls/surface_maps' patches (compare-peers.sh; GRASS 8.2 on the
// imported whole-number map), /usr/bin/time, best of three, wall (user + sys) and peak memory,
// on the shared 8-core machine under a load of about 30 (so wall times run long):
//   qv-invoke KLYN.KLYNConfigureXCtrl.1 Rows=4000 Columns=4000 ConfigureMap=patches.v
//       ForMap=out.v Scale=1 Configure                 before 3.79 s (0.51 + 0.31) 126 MiB
//                                                      after  0.92 s (0.43 + 0.19)   9 MiB
//   the same with Mode=5 ReportMode=2 ToFile=...        before 3.25 s (0.65 + 0.13) 126 MiB
//                                                      after  1.08 s (0.63 + 0.11)   9 MiB
//   r.clump -d input=patches_c output=out                     11.02 s (1.92 + 0.56)  41 MiB
// After: 0.08 x r.clump -d's wall time, 0.25 x its processor time. The map is swept three
// times in bands of 64 rows (values, measures, result), each band worked on all cores.
#include <benchmark/benchmark.h>

#include "bench/controls/OutsideMaps.h"
#include "controls/configure/Configure.h"

namespace quorvan {
namespace {

void RunConfigure(benchmark::State& state, std::int32_t reportMode, std::int32_t mode) {
  bench::MapFolder folder;
  if (!folder.WritePatches("patches.v", 7)) {
    state.SkipWithError("the input map could not be written");
    return;
  }
  for (auto _ : state) {
    ClearModuleErrors();
    Configure op(bench::kRows, bench::kColumns, 30);
    const bool ok = op.SetReport(reportMode, folder.Path("report.txt")) &&
                    op.SetForMap(folder.Path("out.v")) && op.SetConfigureMap(folder.Path("patches.v")) &&
                    op.SetMode(mode) && op.ExecuteConfigure();
    if (!ok) state.SkipWithError("the run failed");
  }
  state.SetItemsProcessed(state.iterations() * bench::kRows * bench::kColumns);
}

void BM_ConfigureMapAndReport(benchmark::State& state) { RunConfigure(state, ConfigureBOTH, ConfigureHOLES); }
BENCHMARK(BM_ConfigureMapAndReport)->Unit(benchmark::kMillisecond);

void BM_ConfigureMapOnly(benchmark::State& state) { RunConfigure(state, ConfigureMAPONLY, ConfigureEDGES); }
BENCHMARK(BM_ConfigureMapOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
