// qv-run [options] <map set.ogs> <script.scr>
// Runs a script on a map set as the script window's Run Script does (the same runner: layers
// stored under the steps' output names, reports written, the Clean Up rows' layers deleted
// when the run passes the script's last row), with nobody at the screen: tutorial rows
// (PAUSE, NOTE, HELP, REMOVE) are passed over, and a failed step stops the run unless
// --keep-going is given. The set is read once and saved once, with the results of the steps
// that ran, even after a failed one, so a later run can go on --from the next row, with the
// windows it has. The set is locked from the read to the save (TMapSetDocument) as qv-eval and
// the main window's save lock it: a set another program is changing is waited for --wait
// seconds, then refused. A file a step writes (a report, an export) that exists is replaced
// only with --overwrite; without it that step fails before it writes anything.
// Progress per step on standard error. Exit status: 0 every step ran, 1 a step failed,
// 2 bad arguments, an unreadable script (or one with a row that has an equation but no
// operation) or an unreadable or unwritable map set.
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <exception>

#include "engine/GridMath.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/LayerWindows.h"
#include "platform/host/Services.h"
#include "scripting/core/ScrFile.h"
#include "scripting/core/Script.h"
#include "scripting/core/ScriptLayers.h"
#include "scripting/core/ScriptRunner.h"
#include "tools/common/ToolCommandLine.h"
#include "tools/common/ToolMapSet.h"
#include "tools/common/ToolConsole.h"

namespace quorvan {
namespace {

using tools::ExitBadInput;
using tools::ExitDone;
using tools::ExitFailed;

const QString kProgram = QStringLiteral("qv-run");

const tools::TToolDescription& Description() {
  static const tools::TToolDescription tool{
      kProgram,
      QStringLiteral("<map set.ogs> <script.scr>"),
      QStringLiteral("Runs the steps of a script on a map set as the script window's Run Script does and saves the set.\n"
                     "Tutorial rows (PAUSE, NOTE, HELP, REMOVE) are passed over. The layers of the rows marked Clean Up\n"
                     "are deleted when the run reaches the script's last row. The set is saved with the results of the\n"
                     "steps that ran, also after a failed step. Progress goes to standard error.\n"
                     "A failed step stops the run unless --keep-going is given; so does a row that is no step (its\n"
                     "parentheses do not balance, or its result has no layer name), naming the row.\n"
                     "\n"
                     "The script (.scr) is the script window's grid as text, one line per item, lines ended by CR LF:\n"
                     "  5,<rows>                 the columns (always 5) and the rows, the header row 0 included\n"
                     "  cw <column>,<width>      the width of a column in pixels, one line per column\n"
                     "  <column>,<row>,<text>    a cell that is not empty, rows from 1 (row 0 is the header)\n"
                     "The columns of a row: 0 the operation (SCAN, COMPUTE, ..., or PAUSE, NOTE, HELP, REMOVE), 1 the\n"
                     "step as a sentence, 2 the display (2D, 3D or None), 3 Y when the result is a temporary map deleted\n"
                     "after the last row (Clean Up), 4 the equation, such as SCAN(Elevation,AVERAGE,0.0,2,CIRCLE,,Smooth).\n"
                     "A row with an equation needs its operation in column 0: such a row without one is refused.\n"
                     "A line break inside a cell is written as TAB followed by the byte 8. Text is UTF-8."),
      {
          {QStringLiteral("dry-run"), {}, {}, QStringLiteral("list the steps that would run and change nothing")},
          {QStringLiteral("from"), QStringLiteral("N"), QStringLiteral("1"), QStringLiteral("first row of the script to run")},
          {QStringLiteral("to"), QStringLiteral("N"), QStringLiteral("the last row"), QStringLiteral("last row of the script to run")},
          {QStringLiteral("keep-going"), {}, {},
           QStringLiteral("after a failed step run the remaining ones (the exit status is still 1)")},
          {QStringLiteral("wait"), QStringLiteral("SECONDS"), QStringLiteral("10"),
           QStringLiteral("how long to wait for another program that is changing the map set")},
          {QStringLiteral("overwrite"), {}, {}, QStringLiteral("replace the files the steps write when they exist")},
      },
      2,
      2,
      {QStringLiteral("qv-run Field.ogs analysis.scr"), QStringLiteral("qv-run --from=3 --to=5 Field.ogs analysis.scr"),
       QStringLiteral("qv-run --options=job.txt Field.ogs analysis.scr")},
  };
  return tool;
}

// The windows around a run, none of them shown: a report is named on standard error.
class TConsoleRunHost final : public IScriptRunHost, private ITutorialOutput {
 public:
  void SetBusy(bool) override {}
  void ProcessEvents() override {}
  void HideScriptWindow() override {}
  void OpenDocument(const QString& fileName) override {
    tools::Message(kProgram, QStringLiteral("report written to %1").arg(fileName));
  }
  ITutorialOutput& TutorialOutput() override { return *this; }

 private:
  void ShowOutput() override {}
  void ClearOutput() override {}
  void AppendOutput(const QString&, std::optional<int>) override {}
  void ShowContinue() override {}
};

QString RowText(const TScriptRow& row) {
  const QString equation = row.Equation.simplified();
  return equation.isEmpty() ? row.Command : equation;
}

int Run(const tools::TCommandLine& line) {
  const QString setFile = line.Arguments().at(0);
  const QString scriptFile = line.Arguments().at(1);
  TScript script;
  try {
    script = ReadScriptFile(scriptFile);
  } catch (const std::exception& e) {
    tools::Message(kProgram, QString::fromUtf8(e.what()));
    return ExitBadInput;
  }
  const int rows = script.RowCount();
  QString error;
  const std::optional<int> from = line.IntValue(QStringLiteral("from"), error);
  const std::optional<int> to = line.Has(QStringLiteral("to")) ? line.IntValue(QStringLiteral("to"), error) : rows;
  if (!from || !to) {
    tools::Message(kProgram, error);
    return ExitBadInput;
  }
  if (rows == 0 || *from < 1 || *to > rows || *from > *to) {
    tools::Message(kProgram, QStringLiteral("the script %1 has rows 1 to %2; --from=%3 --to=%4 is not a range of them")
                                 .arg(scriptFile)
                                 .arg(rows)
                                 .arg(*from)
                                 .arg(*to));
    return ExitBadInput;
  }

  if (const int row = script.RowWithoutCommand(*from, *to)) {
    tools::Message(kProgram, ScriptRowWithoutCommandMessage(script, row));
    return ExitBadInput;
  }
  if (!script.HasSteps()) {
    tools::Message(kProgram, QStringLiteral("the script %1 has no steps: no row names an operation").arg(scriptFile));
    return ExitBadInput;
  }

  if (line.Has(QStringLiteral("dry-run"))) {
    if (!QFileInfo(setFile).isReadable()) {
      tools::Message(kProgram, QStringLiteral("cannot read the map set %1").arg(setFile));
      return ExitBadInput;
    }
    for (int row = *from; row <= *to; ++row) {
      const TScriptRow& cells = script.Row(row);
      QString note;
      if (cells.IsBlank()) note = QStringLiteral("  (blank, passed over)");
      else if (cells.IsTutorialStep()) note = QStringLiteral("  (tutorial row, passed over)");
      else if (cells.CleanUp) note = QStringLiteral("  (clean up)");
      std::printf("%d\t%s%s\n", row, qUtf8Printable(RowText(cells)), qUtf8Printable(note));
    }
    return ExitDone;
  }

  const std::optional<int> wait = line.WaitSeconds(error);
  if (!wait) {
    tools::Message(kProgram, error);
    return ExitBadInput;
  }
  const bool keepGoing = line.Has(QStringLiteral("keep-going"));
  // The reader's messages and the runner's go out under the tool's name.
  tools::TConsolePrompts prompts(kProgram, [&](const QString& text, host::Buttons) {
    // The only question of an unattended run: abort after a failed step? Its last line is
    // that question.
    tools::Message(kProgram, text.section(QLatin1Char('\n'), 0, -2));
    return keepGoing ? host::Answer::No : host::Answer::Yes;
  });
  host::ScopedServices services(host::Services{&prompts, nullptr, nullptr, nullptr});

  // Locked from the read to the save, so a run and another program's change of the set never
  // lose one another's layers.
  tools::TToolMapSet document(kProgram);
  if (!document.Lock(setFile, *wait) || !document.Open(setFile)) return ExitBadInput;
  TGridSet& set = document.Set();

  TConsoleRunHost runHost;
  TScriptRunner runner(script, runHost);
  runner.SetGridSet(&set);
  runner.SetStartRow(*from);
  runner.SetLastRow(*to);
  runner.SetSkipTutorialRows(true);
  runner.SetReplaceRefusal(tools::StepFilesRule(line));
  const int steps = *to - *from + 1;
  int failures = 0;
  QElapsedTimer clock;
  runner.SetStepObserver([&](const TStepEvent& event) {
    const int step = event.Row - *from + 1;
    const TScriptRow& cells = script.Row(event.Row);
    if (event.Skipped) {
      if (!event.Finished && !cells.IsBlank())
        tools::Message(kProgram, QStringLiteral("step %1 of %2 (row %3): %4 passed over").arg(step).arg(steps).arg(event.Row).arg(cells.Command));
      return;
    }
    if (!event.Finished) {
      tools::Message(kProgram, QStringLiteral("step %1 of %2 (row %3): %4").arg(step).arg(steps).arg(event.Row).arg(RowText(cells)));
      clock.start();
      return;
    }
    if (event.Failed) {
      ++failures;
      tools::Message(kProgram, QStringLiteral("step %1 of %2 (row %3) failed").arg(step).arg(steps).arg(event.Row));
    } else {
      tools::Message(kProgram, QStringLiteral("step %1 of %2 done in %3 s")
                                   .arg(step)
                                   .arg(steps)
                                   .arg(QString::number(clock.elapsed() / 1000.0, 'f', 2)));
    }
  });

  const TRunEnd end = runner.ExecuteScript();
  if (!document.Save()) return ExitBadInput;
  if (end == TRunEnd::Aborted)
    tools::Message(kProgram, QStringLiteral("the run stopped after the failed step; --keep-going runs the remaining steps"));
  if (failures > 0) return ExitFailed;
  tools::Message(kProgram, QStringLiteral("%1 saved").arg(setFile));
  return ExitDone;
}

}  // namespace
}  // namespace quorvan

int main(int argc, char** argv) { return quorvan::tools::RunTool(argc, argv, quorvan::Description(), quorvan::Run); }
