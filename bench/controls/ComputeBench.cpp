// Lists over 4000 x 4000 maps through the KLYNCOMPUTEX module as a host drives it: created by
// ProgID, properties put by name, the list pushed item by item, the run method called. The
// whole list is evaluated row by row, with no intermediate file. Throughput is
// result cells per second (items_per_second).
// On 1 and on 8 threads (QV_BENCH_THREADS), medians of 3, the shared 8-core machine under a
// load of about 5 (the runs at nice -20): through the module 169 ms and 39 ms (4.4x),
// a + b * 2 126 ms and 35 ms (3.6x), ten operands 400 ms and 81 ms (4.9x). The rows are read,
// computed and written in bands on all cores and the result's statistics are summed as it is
// written (before: 313 ms and 139 ms, 2.3x, 229 ms and 120 ms, 1.9x, 761 ms and 364 ms, 2.1x,
// quiet). Each run writes a new result, as an operation of the program does in its own
// folder; renamed over the last run's result, ext4 writes the new file back and frees the old
// one on the calling thread first: through the module 188 ms and 70 ms (2.7x), a + b * 2
// 148 ms and 62 ms (2.4x). Quiet 8-core machine, medians of 3: through the module 171 ms and
// 42 ms (4.0x), a + b * 2 127 ms and 36 ms (3.5x), ten operands 404 ms and 80 ms (5.0x).
//
// BM_ComputeOperands is the comparison with GRASS: "A B 2 TIMES PLUS" (a + b * 2) against
// r.mapcalc "out = a + b * 2", and ten maps all on the stack before nine PLUS against the sum
// of ten rasters in r.mapcalc, timed (and their peak memory taken) as whole processes against
// qv-invoke.
// Whole processes on the same maps (written as .v files and as raw float rows that GRASS 8.2
// imports with r.in.bin), /usr/bin/time, wall (user + sys) and peak memory, on the shared
// 8-core machine under a load average of about 46:
//   qv-invoke KLYN.KLYNComputeXCtrl.1 Rows=4000 Columns=4000 ForMap=out.v DatabasePath=.
//       OperandMap=a.v OperandMap=b.v Constant=2 Operation=2 Operation=0 Compute
//                                                               0.54 s (0.35 s), 8 MB
//   r.mapcalc "out = a + b * 2"                                 1.63 s (0.83 s), 37 MB
//   ten OperandMap, nine Operation=0 (PLUS)                     1.37 s (0.92 s), 23 MB
//   r.mapcalc "out = m0 + m1 + ... + m9"                        4.08 s (3.36 s), 38 MB
// Before the blocks of rows, a + b * 2 held every map whole: 187 MB.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "controls/common/ModuleErrors.h"
#include "controls/common/Varray.h"
#include "platform/automation/ClassLoader.h"
#include "platform/automation/DispatchDriver.h"

namespace quorvan {
namespace {

using namespace automation;

constexpr int kRows = 4000;
constexpr int kColumns = 4000;

class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

bool WriteMap(const std::string& path, double scale) {
  Varray grid(kRows, kColumns);
  if (!grid.OpenVFile(path, V_CREATE)) return false;
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      grid.SetCell((row % 100 + column % 37) * scale, row, column);
  grid.CloseVFile();
  return !HasErrors();
}

// The control by ProgID with the grid and ForMap set; none (the benchmark skipped) when it
// cannot be made.
DispatchDriver MakeControl(benchmark::State& state, const Folder& folder) {
  setenv("QUORVAN_CLASS_REGISTRY", QV_BUILD_CLASS_REGISTRY, 1);
  SCODE created = kOk;
  DispatchDriver control(CreateDispatch("KLYN.KLYNComputeXCtrl.1", &created));
  if (!control) {
    state.SkipWithError(("the Compute control could not be created: " + LastLoadError()).c_str());
    return control;
  }
  control.Put("Rows", Variant(std::int16_t{kRows}));
  control.Put("Columns", Variant(std::int16_t{kColumns}));
  control.Put("ForMap", Variant(folder.Path("out.v")));
  return control;
}

// A new result each run, as an operation of the program writes one in a folder of its own:
// renamed over the last run's, it would pay for that file's removal too.
void NewResult(benchmark::State& state, const Folder& folder) {
  state.PauseTiming();
  std::filesystem::remove(folder.Path("out.v"));
  state.ResumeTiming();
}

void BM_ComputeThroughModule(benchmark::State& state) {
  Folder folder;
  for (const char* name : {"A.v", "B.v", "C.v"})
    if (!WriteMap(folder.Path(name), name[0] == 'C' ? 0.01 : 1)) {
      state.SkipWithError("the input maps could not be written");
      return;
    }
  DispatchDriver control = MakeControl(state, folder);
  if (!control) return;
  control.Put("OperandMap", Variant(folder.Path("A.v")));
  control.Put("OperandMap", Variant(folder.Path("B.v")));
  control.Put("Operation", Variant(std::int32_t{0}));  // PLUS
  control.Put("OperandMap", Variant(folder.Path("C.v")));
  control.Put("Operation", Variant(std::int32_t{2}));  // TIMES
  control.Put("Constant", Variant(2.0f));
  control.Put("Operation", Variant(std::int32_t{4}));  // RAISEDTO

  for (auto _ : state) {
    NewResult(state, folder);
    const std::int32_t result = control.Call("Compute").ToInt32();
    if (result != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kRows} * kColumns);
}
BENCHMARK(BM_ComputeThroughModule)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ComputeOperands(benchmark::State& state) {
  const auto operands = static_cast<int>(state.range(0));
  Folder folder;
  std::vector<std::string> maps;
  for (int i = 0; i < operands; ++i) {
    maps.push_back(folder.Path(("M" + std::to_string(i) + ".v").c_str()));
    if (!WriteMap(maps.back(), 1.0 + i)) {
      state.SkipWithError("the input maps could not be written");
      return;
    }
  }
  DispatchDriver control = MakeControl(state, folder);
  if (!control) return;
  if (operands == 2) {  // a + b * 2
    control.Put("OperandMap", Variant(maps[0]));
    control.Put("OperandMap", Variant(maps[1]));
    control.Put("Constant", Variant(2.0f));
    control.Put("Operation", Variant(std::int32_t{2}));  // TIMES
    control.Put("Operation", Variant(std::int32_t{0}));  // PLUS
  } else {  // every map on the stack, then the sums
    for (const std::string& map : maps) control.Put("OperandMap", Variant(map));
    for (int i = 1; i < operands; ++i) control.Put("Operation", Variant(std::int32_t{0}));
  }
  for (auto _ : state) {
    NewResult(state, folder);
    if (control.Call("Compute").ToInt32() != 0) {
      state.SkipWithError("the run failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t{kRows} * kColumns);
}
BENCHMARK(BM_ComputeOperands)->ArgName("operands")->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quorvan
