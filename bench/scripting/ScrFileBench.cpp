// Saving and loading a script of 1000 steps, as text and through the file (temporary file
// and rename). Each step holds every cell, a long sentence and a multi-line equation.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "scripting/core/ScrFile.h"

namespace quorvan {
namespace {

// Builds the 1000-row script afresh on each call; the benchmarks call it outside their timed
// loops, so its cost stays out of the figures.
TScript ThousandSteps() {
  std::vector<TScriptRow> rows;
  for (int i = 0; i < 1000; ++i) {
    TScriptRow row;
    row.Command = QStringLiteral("SPREAD");
    row.Sentence = QStringLiteral("SPREAD Roads NULLVALUE KLYN_NULL TO %1 OVER Elevation Uphill Only Simply FOR Map %1")
                       .arg(i);
    // Rows 0, 3, 6 and so on (334 of the 1000) get the "None" display and clean-up set, so both
    // values of each field appear.
    row.Display = i % 3 == 0 ? QStringLiteral("None") : QStringLiteral("2D");
    row.CleanUp = i % 3 == 0;
    // Both %1 markers take i; the CR LF pair puts a line break inside one field.
    row.Equation = QStringLiteral("SPREAD(Roads,KLYN_NULL,%1,,Elevation,UPHILL,ONLY,SIMPLY,\r\nMap %1)").arg(i);
    rows.push_back(row);
  }
  TScript script;
  script.SetRows(std::move(rows));
  return script;
}

void BM_FormatScript(benchmark::State& state) {
  const TScript script = ThousandSteps();
  // Using the size keeps the formatted text from being dropped.
  for (auto _ : state) benchmark::DoNotOptimize(FormatScriptText(script).size());
}
BENCHMARK(BM_FormatScript)->Unit(benchmark::kMillisecond);

void BM_ParseScript(benchmark::State& state) {
  // Formatted once, outside the timing, so only parsing is measured.
  const QByteArray bytes = FormatScriptText(ThousandSteps());
  for (auto _ : state) benchmark::DoNotOptimize(ParseScriptText(bytes, QStringLiteral("x.scr")).RowCount());
  state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseScript)->Unit(benchmark::kMillisecond);

void BM_SaveAndLoadScriptFile(benchmark::State& state) {
  const TScript script = ThousandSteps();
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath(QStringLiteral("Thousand.scr"));
  for (auto _ : state) {
    // Each iteration writes over the same path and reads it back.
    WriteScriptFile(path, script);
    benchmark::DoNotOptimize(ReadScriptFile(path).RowCount());
  }
}
BENCHMARK(BM_SaveAndLoadScriptFile)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
