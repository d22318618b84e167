// Export of one 4000 x 4000 float32 map as an ESRI ASCII grid (every value in its shortest
// exact text), written beside the file and renamed into place. Budget: under 3 s.
//
// Peers, as whole processes on the same cells (bench/support/StatisticsMaps.h keeps them with
// QV_BENCH_MAPS set):
//   qv-invoke KLYN.KLYNExportXCtrl.1 Rows=4000 Columns=4000 ExportMap=map0.v Format=3
//       NullValue=-9999 OutFile=map0.asc Export                  0.71 s,   5 MB
//   gdal_translate -of AAIGrid -a_nodata -9999 map0.vrt map0.asc 8.33 s, 102 MB
//   (/usr/bin/time, best of three on the shared 8-core build machine, load average about 15;
//   GRASS 8.2 over the same cells imported as FCELL, GDAL 3.6 reading map0.vrt over the .v file)

#include <benchmark/benchmark.h>

#include "bench/support/StatisticsMaps.h"
#include "controls/export/Export.h"

namespace quorvan {
namespace {

void BM_ExportEsriGrid(benchmark::State& state) {
  const auto& maps = bench::StatisticsMaps::Get();
  if (!maps.Ok()) return state.SkipWithError("the maps could not be written");
  ClearModuleErrors();
  for (auto _ : state) {
    Export op(bench::kRows, bench::kColumns);
    if (!op.SetExportMap(maps.Map(0)) || !op.SetOutFile(maps.Output("map0.asc")) || !op.SetFormat(ExportGRID) ||
        !op.SetNullValue(-9999) || !op.ExecuteExport())
      return state.SkipWithError("the map could not be exported");
  }
  state.SetItemsProcessed(state.iterations() * bench::kRows * bench::kColumns);
}
BENCHMARK(BM_ExportEsriGrid)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
