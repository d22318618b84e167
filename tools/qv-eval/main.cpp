// qv-eval [--help] [--options=FILE] [--wait=SECONDS] [--overwrite] <map set.ogs> <equation>
// Runs one script step on a map set as the script window runs it, for tests and benchmarks:
// the equation is prepared the same way (its last argument, the output name, taken off and
// every argument that is not a plain number quoted; EXPORT, CROSSTAB, COMPARE, CORRELATE and
// DESCRIBE keep theirs, a file name), evaluated, and a map result is stored as the layer of
// the output name (replacing the last layer of that name) before the set is saved in place.
// A report operation writes its file; EXPORT writes its file and stores nothing; a file named
// without a folder is the map set's, wherever qv-eval is started, and what was written is
// printed with its full path. A file that exists is replaced only with --overwrite: without
// it the step stops before it writes anything or changes the set (exit 1). The set is
// locked from the read to the save (TMapSetDocument), so runs on one set at once lose nothing;
// a set another program is changing is waited for --wait seconds, then refused. The windows
// the set has are kept.
//   qv-eval Sample.ogs 'SLOPE(Elevation,FITTED,NewMap)'
// Prints what was stored or written on standard output; a failed step prints its text on
// standard error. Exit status: 0 done, 1 the step failed, 2 bad arguments or an unreadable
// or unwritable map set.
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

#include "engine/GridMath.h"
#include "engine/InputFileCache.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/LayerWindows.h"
#include "platform/text/NumberText.h"
#include "scripting/core/ParseEquation.h"
#include "scripting/core/ScriptLayers.h"
#include "tools/common/ToolCommandLine.h"
#include "tools/common/ToolMapSet.h"

namespace quorvan {
namespace {

int Run(const QString& fileName, const QString& equation, int waitSeconds, std::function<QString(const QString&)> stepFiles) {
  // Locked from the read to the save: a second run on the same set waits, then reads this
  // one's layer, so neither is lost.
  tools::TToolMapSet document(QStringLiteral("qv-eval"));
  if (!document.Lock(fileName, waitSeconds) || !document.Open(fileName)) return 2;
  TGridSet& set = document.Set();

  struct {
    QString equation, output, command, fileName;
  } step;
  step.equation = equation;
  QString problem = ParseEquation(step.equation, step.output, step.command, step.fileName);
  // A map result needs a name: the five file commands and REGRESS and CONFIGURE may write a
  // file instead.
  if (problem.isEmpty() && step.output.isEmpty() && !IsFileResultCommand(step.command))
    problem = NoResultNameProblem(equation);
  if (!problem.isEmpty()) {
    std::fprintf(stderr, "qv-eval: %s\n", qPrintable(problem));
    return 2;
  }
  // One step: no input files kept, a layer's would never serve again.
  TEvaluationContext context;
  context.GridSet = &set;
  context.ReplaceRefusal = std::move(stepFiles);
  TVariable result;
  bool ok = false;
  try {
    Evaluate(context, step.equation, QString(), ok, result, false);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(step.command), e.what());
    return 1;
  }
  if (!ok) return 1;  // "Invalid Equation" has been shown
  if (!result.IsGrid()) {
    if (const QString* text = std::get_if<QString>(&result.FValue)) {
      std::fprintf(stderr, "%s: %s\n", qPrintable(step.command), qPrintable(*text));
      return 1;
    }
    if (const double* x = std::get_if<double>(&result.FValue)) std::printf("%s\n", FormatShortest(*x).c_str());
    if (const int* n = std::get_if<int>(&result.FValue)) std::printf("%d\n", *n);
    return 0;
  }
  if (!result.FReportFile.isEmpty()) std::printf("Report written to %s\n", qPrintable(result.FReportFile));
  if (step.command == QLatin1String("EXPORT")) {
    std::printf("%s Exported.\n", qPrintable(StepFilePath(set, step.fileName)));
    return 0;
  }
  const bool keepsLayer = step.command == QLatin1String("REGRESS") || step.command == QLatin1String("CONFIGURE");
  if (IsFileResultCommand(step.command) && !step.fileName.isEmpty() && !(keepsLayer && !step.output.isEmpty()))
    return 0;

  if (step.output.isEmpty()) {
    std::fprintf(stderr, "qv-eval: %s\n", qPrintable(NoResultNameProblem(equation)));
    return 2;
  }
  const TLayerId target = LastLayerNamed(set, step.output);
  // What is told after the store, which takes the result's cells and leaves the rest moved from.
  const QString message = result.FMessage;
  try {
    // The layer takes the result's cells: the step holds one matrix for it, not two.
    StoreVariableAsLayer(set, std::move(result), step.output, {equation}, QStringLiteral("None"), target);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qv-eval: %s\n", e.what());
    return 2;
  }
  if (!document.Save()) return 2;
  std::printf("%s stored: %d columns by %d rows\n", qPrintable(step.output), set.Columns(), set.Rows());
  if (!message.isEmpty())
    std::fprintf(stderr, "%s:%s%s\n", qPrintable(step.command), qPrintable(message),
                 step.command == QLatin1String("IMPORT") && !ImportsRaster(step.equation)
                     ? "  Data has been imported, but it may not be suitable for use with the current grid set."
                     : "");
  return 0;
}

}  // namespace
}  // namespace quorvan

namespace {

const quorvan::tools::TToolDescription& EvalDescription() {
  static const quorvan::tools::TToolDescription tool{
      QStringLiteral("qv-eval"),
      QStringLiteral("<map set.ogs> <equation>"),
      QStringLiteral("Runs one script step on a map set as the script window runs it: a map result is stored as the\n"
                     "layer of the step's output name and the set saved; a report or export writes its file (replacing\n"
                     "one only with --overwrite); a number is printed."),
      {
          {QStringLiteral("wait"), QStringLiteral("SECONDS"), QStringLiteral("10"),
           QStringLiteral("how long to wait for another program that is changing the map set")},
          {QStringLiteral("overwrite"), {}, {}, QStringLiteral("replace the file the step writes when it exists")},
      },
      2,
      2,
      {QStringLiteral("qv-eval Sample.ogs 'SLOPE(Elevation,FITTED,NewMap)'")},
  };
  return tool;
}

}  // namespace

int main(int argc, char** argv) {
  return quorvan::tools::RunTool(argc, argv, EvalDescription(), [](const quorvan::tools::TCommandLine& line) {
    QString error;
    const std::optional<int> wait = line.WaitSeconds(error);
    if (!wait) {
      std::fprintf(stderr, "qv-eval: %s\n", qPrintable(error));
      return 2;
    }
    return quorvan::Run(line.Arguments().at(0), line.Arguments().at(1), *wait, quorvan::tools::StepFilesRule(line));
  });
}
