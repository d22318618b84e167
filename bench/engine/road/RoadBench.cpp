// One COMPUTE step, a + b * 2, on a map set of three layers as qv-eval runs it: the ".ogs"
// file read, the operation through the dispatch (inputs written as .v files, the module run,
// the result read back), the result stored as a layer and the file written in place. Counters
// give each stage's seconds; peak_MB is the process's high-water mark of resident memory.
// BM_ReadMapSet and BM_WriteMapSet time the file alone on 1 and on 8 threads.
//
// Whole processes on the same files (bench/engine/road/compare-steps.sh: qv-eval against the
// control alone through qv-invoke, /usr/bin/time, best of three on the shared 8-core machine):
//   side    qv-eval step            qv-invoke control   ratio   peak of the step
//   before (issue figures):
//   1000²   1.01 s                  0.027 s             37×     96 MiB
//   2000²   3.90 s                  0.077 s             53×     256 MiB
//   4000²   17.8 s                  0.245 s             66×     840 MiB
//   8000²   117 s                   0.876 s             134×    3.0 GiB
//   after (reader pieces reused, layers taken together from the row block, the result's cells
//   moved into the layer; the machine at a load of 25-40, 4000² beside the sanitizer suite):
//   1000²   1.91 s                  0.07 s              27×     132 MiB
//   2000²   4.45 s                  0.43 s              10×     257 MiB
//   4000²   40.9 s                  0.64 s              64×     851 MiB
//   8000²   74.1 s                  0.64 s              116×    3.0 GiB
//   The aims (3× at 4000², time in proportion to cells, peak at most twice the cells as
//   float32 plus a layer) are not met: layers are held as doubles, and the dispatch's share
//   of the step is not measured apart from it here.
//
// With QV_ROAD_SETS=<folder> the program writes road<side>.ogs (layers a, b, c of float
// values, as operations leave them) and road<side>-a.v, road<side>-b.v there for the sides in
// QV_ROAD_SIDES (default "1000 2000 4000"), and runs no benchmark.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <tbb/global_control.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "engine/GridMath.h"
#include "engine/VFileTransfer.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/LayerWindows.h"
#include "mapsets/model/NullCell.h"
#include "scripting/core/ParseEquation.h"

namespace quorvan {
namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

long StatusKb(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
  return -1;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Layers a, b and c of float values over a smooth surface with a few null cells.
void FillRoadSet(TGridSet& set, int side) {
  set.SetGeometry(41.5, -96.2, side, side, 2);
  const char* names[] = {"a", "b", "c"};
  for (int i = 0; i < 3; ++i) {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(QString::fromLatin1(names[i]));
    const TGrid::TEdit edit = layer.Edit();
    for (int c = 1; c <= side; ++c)
      for (int r = 1; r <= side; ++r)
        edit.Cells()[c][r] = (c * 7 + r * 13 + i) % 997 == 0
                                 ? NullCellValue
                                 : double(float(100 * (i + 1) + 50 * std::sin(c * 0.0123 + i) * std::cos(r * 0.0137)));
    layer.SetFloatCells(true);
  }
}

QString WriteRoadSet(const QString& folder, int side, bool vFiles) {
  TGridSet set;
  FillRoadSet(set, side);
  const QString file = QStringLiteral("%1/road%2.ogs").arg(folder).arg(side);
  SaveMapSet(set, file);
  if (vFiles)
    for (int i = 1; i <= 2; ++i) {
      TVariable value;
      TMatrixDouble cells;
      CopyMatrixDouble(cells, set.GetLayer(i).Cells());
      value.SetCells(std::move(cells));
      value.FName = set.GetLayer(i).Name();
      WriteVariableToVFile(value, QStringLiteral("%1/road%2-%3.v").arg(folder).arg(side).arg(value.FName), &set);
    }
  return file;
}

const QString& RoadFile(int side) {
  static QTemporaryDir folder;
  static std::map<int, QString> files;
  auto& file = files[side];
  if (file.isEmpty()) file = WriteRoadSet(folder.path(), side, false);
  return file;
}

void BM_ComputeStep(benchmark::State& state) {
  const int side = int(state.range(0));
  const QString source = RoadFile(side);
  const QString work = source + QStringLiteral(".work.ogs");
  double load = 0, step = 0, store = 0, save = 0, peakMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(work);
    QFile::copy(source, work);
    ResetPeak();
    state.ResumeTiming();
    auto t = Clock::now();
    TGridSet set;
    LoadMapSet(set, work);
    load += Seconds(t);
    t = Clock::now();
    QString equation = QStringLiteral("COMPUTE(a,b,,2,Times,Plus,Result)"), output, command, fileName;
    ParseEquation(equation, output, command, fileName);
    TEvaluationContext context;
    context.GridSet = &set;
    TVariable result;
    bool ok = false;
    Evaluate(context, equation, QString(), ok, result, false);
    step += Seconds(t);
    if (!ok || !result.IsGrid()) return state.SkipWithError("the step failed");
    t = Clock::now();
    StoreVariableAsLayer(set, std::move(result), output, {equation}, QStringLiteral("None"));
    store += Seconds(t);
    t = Clock::now();
    SaveMapSet(set, work);
    save += Seconds(t);
    peakMb = std::max(peakMb, StatusKb("VmHWM:") / 1024.0);
  }
  const double n = double(state.iterations());
  state.counters["load_s"] = load / n;
  state.counters["step_s"] = step / n;
  state.counters["store_s"] = store / n;
  state.counters["save_s"] = save / n;
  state.counters["peak_MB"] = peakMb;
  state.SetItemsProcessed(state.iterations() * std::int64_t(side) * side);
}
BENCHMARK(BM_ComputeStep)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(2);

// The file of a 2000 x 2000 set of three layers, read and written on range(0) threads.
void BM_ReadMapSet(benchmark::State& state) {
  tbb::global_control threads(tbb::global_control::max_allowed_parallelism, std::size_t(state.range(0)));
  const QString& file = RoadFile(2000);
  for (auto _ : state) {
    TGridSet set;
    LoadMapSet(set, file);
  }
  state.SetBytesProcessed(state.iterations() * QFile(file).size());
}
BENCHMARK(BM_ReadMapSet)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteMapSet(benchmark::State& state) {
  tbb::global_control threads(tbb::global_control::max_allowed_parallelism, std::size_t(state.range(0)));
  TGridSet set;
  LoadMapSet(set, RoadFile(2000));
  QTemporaryDir folder;
  const QString written = folder.filePath("written.ogs");
  for (auto _ : state) SaveMapSet(set, written);
  state.SetBytesProcessed(state.iterations() * QFile(written).size());
}
BENCHMARK(BM_WriteMapSet)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace quorvan

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (!getenv("QUORVAN_CLASS_REGISTRY")) setenv("QUORVAN_CLASS_REGISTRY", QV_BUILD_CLASS_REGISTRY, 1);
  if (const char* folder = getenv("QV_ROAD_SETS")) {
    std::istringstream sides(getenv("QV_ROAD_SIDES") ? getenv("QV_ROAD_SIDES") : "1000 2000 4000");
    for (int side; sides >> side;)
      std::printf("%s\n", qPrintable(quorvan::WriteRoadSet(QString::fromLocal8Bit(folder), side, true)));
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
