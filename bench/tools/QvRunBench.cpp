// What qv-run costs beyond the operations of a script: the sample script (SCAN, COMPUTE, SLICE
// and two NOTE rows) run by qv-run as a process on a map set of 2000 x 2000 cells, against its
// parts measured in this process on the same set: reading the set, each step's operation
// (the engine's evaluation, with the modules and their .v files), storing each result as a
// layer, and saving the set. What is left, over the three steps that ran, is the tool's own
// cost per step: starting, the runner's bookkeeping, the progress lines, the clean-up.
//   build/bench/tools_bench --benchmark_filter=QvRun
// Counters: process_s, load_s, operations_s, store_s, save_s and overhead_ms_per_step (wall
// clock), and the same overhead in processor time (overhead_cpu_ms_per_step), steadier when
// other work shares the machine.
// Quiet 8-core machine, December 2026, five runs: the process 0.59-0.65 s, an overhead of -3 to
// +9 ms a step against its parts measured here (aim 20 ms; 43-76 ms while GDAL and its hundred
// libraries were loaded at every start). The process starts in 0.03 s (qv-run --help).
//
// BM_QvRunPeakMemory: qv-run's peak resident memory (peak_MiB) against the number of steps of
// a script whose every step writes over one layer of the same set, Args the step count. The
// tools keep no undo, so the peak is what one step needs whatever their number: 119, 131, 127
// and 130 MiB for 1, 15, 30 and 60 steps (December 2026); while a run's one undo step kept
// every layer written over, it grew by the layer's 30.5 MiB a step: 117, 548, 1,005 and
// 1,925 MiB. QV_RUN_PROGRAM (with QUORVAN_CLASS_REGISTRY) runs another
// build's qv-run instead.
//   build/bench/tools_bench --benchmark_filter=PeakMemory
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "engine/GridMath.h"
#include "engine/InputFileCache.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/LayerWindows.h"
#include "mapsets/model/MapSetWindows.h"
#include "scripting/core/ParseEquation.h"
#include "scripting/core/ScrFile.h"
#include "scripting/core/ScriptLayers.h"
#include "tests/support/RunProcess.h"

namespace quorvan {
namespace {

constexpr int kSide = 2000;
// The script's steps and the display each asks for (part of storing its result).
const struct {
  const char* equation;
  const char* display;
} kSteps[] = {{"SCAN(Elevation,AVERAGE,0.0,2,CIRCLE,,Smooth)", "None"},
              {"COMPUTE(Elevation,Smooth,Minus,,100,Times,Relief)", "2D"},
              {"SLICE(Relief,5,,,ZEROFILL,ReliefClasses)", "3D"}};

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "tools_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication* app = new QCoreApplication(argc, argv);
  return *app;
}

// A map set of Side x Side cells of 1 m with a smooth Elevation, written once.
const QString& LargeSet() {
  static QTemporaryDir* folder = new QTemporaryDir;
  static const QString file = [] {
    App();
    THeadlessMapSetWindows windows;
    ScopedMapSetWindows installed(windows);
    TGridSet set;
    set.SetGeometry(41.48, -96.21, kSide, kSide, 1);
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(QStringLiteral("Elevation"));
    layer.SetUnits(QStringLiteral("m"));
    {
      const TGrid::TEdit edit = layer.Edit();
      for (int c = 1; c <= kSide; ++c)
        for (int r = 1; r <= kSide; ++r)
          edit.Cells()[c][r] =
              std::round(100 * (352 + 0.002 * c - 0.001 * r + 0.6 * std::sin(c / 40.0) * std::cos(r / 50.0))) / 100;
    }
    const QString large = QDir(folder->path()).filePath(QStringLiteral("Large.ogs"));
    SaveMapSet(set, large);
    return large;
  }();
  return file;
}

double Seconds(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) * 1e-9; }

// Processor seconds (user and system, every thread) of this process or of its waited-for
// children: on a busy machine a steadier measure of work than the wall clock.
double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Wall and processor seconds of a part.
struct TPartTime {
  double wall = 0, cpu = 0;
};

class TPartClock {
 public:
  TPartClock() { clock_.start(), cpu_ = CpuSeconds(RUSAGE_SELF); }
  void AddTo(TPartTime& part) const {
    part.wall += Seconds(clock_);
    part.cpu += CpuSeconds(RUSAGE_SELF) - cpu_;
  }

 private:
  QElapsedTimer clock_;
  double cpu_ = 0;
};

void BM_QvRunSampleScript(benchmark::State& state) {
  if (!std::getenv("QUORVAN_CLASS_REGISTRY")) setenv("QUORVAN_CLASS_REGISTRY", QV_BUILD_CLASS_REGISTRY, 1);
  const QString source = LargeSet();
  const QString work = QFileInfo(source).dir().filePath(QStringLiteral("Work.ogs"));
  TPartTime process;
  for (auto _ : state) {
    QFile::remove(work);
    QFile::copy(source, work);
    QElapsedTimer clock;
    clock.start();
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    const test::ProcessResult r =
        test::RunProcess({QV_RUN, work.toStdString(), QUORVAN_SOURCE_DIR "/data/sample/Sample.scr"});
    const double seconds = Seconds(clock);
    process.cpu += CpuSeconds(RUSAGE_CHILDREN) - cpu;
    if (r.exitCode != 0) {
      state.SkipWithError(("qv-run failed: " + r.err).c_str());
      return;
    }
    state.SetIterationTime(seconds);
    process.wall += seconds;
    // qv-run's own progress, with each step's time, for reading the figure.
    if (std::getenv("QV_BENCH_PROGRESS")) std::fprintf(stderr, "%s", r.err.c_str());
  }
  process.wall /= double(state.iterations());
  process.cpu /= double(state.iterations());

  // The parts, once, in this process.
  THeadlessMapSetWindows windows;
  ScopedMapSetWindows installed(windows);
  TGridSet set;
  QFile::remove(work);
  QFile::copy(source, work);
  TPartTime load, operations, store, save;
  {
    const TPartClock clock;
    LoadMapSet(set, work);
    clock.AddTo(load);
  }
  TInputFileCache inputs;
  TEvaluationContext context;
  context.GridSet = &set;
  context.InputFiles = &inputs;
  for (const auto& step : kSteps) {
    const char* text = step.equation;
    QString equation = QString::fromLatin1(text), output, command, fileName;
    ParseEquation(equation, output, command, fileName);
    TVariable result;
    bool ok = false;
    {
      const TPartClock clock;
      Evaluate(context, equation, QString(), ok, result, false);
      clock.AddTo(operations);
    }
    if (!ok || !result.IsGrid()) {
      state.SkipWithError(text);
      return;
    }
    const TPartClock clock;
    StoreVariableAsLayer(set, result, output, {QString::fromLatin1(text)}, QString::fromLatin1(step.display), LastLayerNamed(set, output));
    clock.AddTo(store);
  }
  DeleteLayersNamed(set, QStringLiteral("Smooth"));
  {
    const TPartClock clock;
    SaveMapSet(set, work);
    clock.AddTo(save);
  }

  const double steps = double(std::size(kSteps));
  state.counters["process_s"] = process.wall;
  state.counters["load_s"] = load.wall;
  state.counters["operations_s"] = operations.wall;
  state.counters["store_s"] = store.wall;
  state.counters["save_s"] = save.wall;
  state.counters["overhead_ms_per_step"] =
      (process.wall - load.wall - operations.wall - store.wall - save.wall) / steps * 1000;
  state.counters["process_cpu_s"] = process.cpu;
  state.counters["parts_cpu_s"] = load.cpu + operations.cpu + store.cpu + save.cpu;
  state.counters["overhead_cpu_ms_per_step"] =
      (process.cpu - load.cpu - operations.cpu - store.cpu - save.cpu) / steps * 1000;
}
BENCHMARK(BM_QvRunSampleScript)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

// Runs Argv as a process and waits for it; its peak resident memory in MiB, or nothing when it
// did not end with status 0.
std::optional<double> PeakMiBOf(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, args.front(), nullptr, nullptr, args.data(), environ) != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_QvRunPeakMemory(benchmark::State& state) {
  if (!std::getenv("QUORVAN_CLASS_REGISTRY")) setenv("QUORVAN_CLASS_REGISTRY", QV_BUILD_CLASS_REGISTRY, 1);
  const QString source = LargeSet();
  const QDir folder = QFileInfo(source).dir();
  const QString work = folder.filePath(QStringLiteral("Peak.ogs")), scriptFile = folder.filePath(QStringLiteral("Peak.scr"));
  TScript script;
  for (std::int64_t i = 0; i < state.range(0); ++i)
    script.PlaceNewStep({QStringLiteral("COMPUTE"), QStringLiteral("COMPUTE Elevation TIMES 2"), QStringLiteral("None"), false,
                         QStringLiteral("COMPUTE(Elevation,,2,Times,Doubled)")});
  WriteScriptFile(scriptFile, script);
  double peak = 0;
  for (auto _ : state) {
    QFile::remove(work);
    QFile::copy(source, work);
    // QV_RUN_PROGRAM: another build's qv-run, to compare with.
    const char* other = std::getenv("QV_RUN_PROGRAM");
    const std::optional<double> mib = PeakMiBOf({other ? other : QV_RUN, work.toStdString(), scriptFile.toStdString()});
    if (!mib) {
      state.SkipWithError("qv-run failed");
      return;
    }
    peak = std::max(peak, *mib);
  }
  state.counters["steps"] = double(state.range(0));
  state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_QvRunPeakMemory)->Arg(1)->Arg(15)->Arg(30)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quorvan
