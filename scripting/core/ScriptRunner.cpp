#include "scripting/core/ScriptRunner.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/GridMath.h"
#include "mapsets/model/LayerWindows.h"
#include "platform/host/Services.h"
#include "scripting/core/CommandHelp.h"
#include "mapsets/model/UndoHistory.h"
#include "scripting/core/ComputeSplit.h"
#include "scripting/core/ParseEquation.h"
#include "scripting/core/ScriptLayers.h"
#include "scripting/core/TutorialSteps.h"

namespace quorvan {
namespace {

const QString kAbortQuestion = QStringLiteral("An Error has occured while running this Script!  Do you wish to abort?");
const QString kImportWarning =
    QStringLiteral("  Data has been imported, but it may not be suitable for use with the current grid set.");

QString TextOf(const TScalar& value) {
  if (const QString* text = std::get_if<QString>(&value)) return *text;
  return {};
}

}  // namespace

// One row made ready for the engine.
struct TScriptRunner::TStep {
  TStep(const TScriptRow& row, int number) : Row(row), Number(number) {
    Equation = EquationOfCell(row.Equation, Lines);
    Problem = ParseEquation(Equation, Output, Command, FileName);
    // A grid result with nowhere to go would be stored under no name, or not at all.
    if (Problem.isEmpty() && Output.isEmpty() && !IsFileResultCommand(Command))
      Problem = NoResultNameProblem(row.Equation);
  }
  // The message of a failure of this step, naming its row.
  QString Failure(const QString& message) const { return QStringLiteral("Row %1: %2").arg(Number).arg(message); }
  TScriptRow Row;
  int Number = 0;
  QString Problem;  // why the row is no step that can run; empty when it is
  QStringList Lines;
  QString Equation;
  QString Output;
  QString Command;
  QString FileName;
};

QString ScriptRowWithoutCommandMessage(const TScript& script, int row) {
  return QStringLiteral("Row %1 has an equation but no operation in its first column: %2")
      .arg(row)
      .arg(script.Row(row).Equation.simplified());
}

TScriptRunner::TScriptRunner(TScript& script, IScriptRunHost& host) : FScript(script), FHost(host) {
  FReplaceRefusal = [this](const QString& path) {
    if (Ask(QStringLiteral("%1 exists. Do you want to replace it?").arg(path), host::MessageIcon::Question,
            host::Buttons::YesNo) == host::Answer::Yes)
      return QString();
    return QStringLiteral("%1 exists; not replaced").arg(path);
  };
}

void TScriptRunner::SetEvaluator(TEvaluator evaluator) { FEvaluator = std::move(evaluator); }

// The busy cursor for the life of the object; nested uses share one.
class TScriptRunner::TBusy {
 public:
  explicit TBusy(TScriptRunner& runner) : runner_(runner) {
    if (runner_.FBusyDepth++ == 0) runner_.FHost.SetBusy(true);
  }
  ~TBusy() {
    if (--runner_.FBusyDepth == 0) runner_.FHost.SetBusy(false);
  }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

 private:
  TScriptRunner& runner_;
};

host::Answer TScriptRunner::Ask(const QString& text, host::MessageIcon icon, host::Buttons buttons) {
  // A question is answered with the normal cursor.
  if (FBusyDepth > 0) FHost.SetBusy(false);
  const host::Answer answer = host::Prompts().Message(text, QString(), icon, buttons);
  if (FBusyDepth > 0) FHost.SetBusy(true);
  return answer;
}

bool TScriptRunner::Refused() {
  if (!FRunning) return false;
  host::Prompts().ShowInfo(QStringLiteral("The script is still running. Wait until it ends, or cancel it."));
  return true;
}

bool TScriptRunner::AskAbort(const QString& text) {
  return Ask(text + QLatin1Char('\n') + kAbortQuestion, host::MessageIcon::Information, host::Buttons::YesNo) ==
         host::Answer::Yes;
}

void TScriptRunner::ExecuteStep(int row) {
  if (Refused() || row < 1 || row > FScript.RowCount()) return;
  const TScriptRow& cells = FScript.Row(row);
  if (cells.Command.isEmpty() || cells.CleanUp || cells.Command == PauseWord) return;
  if (cells.IsTutorialStep()) {
    FRunning = true;
    TBusy busy(*this);
    ProcessTutorialStep(row);
    FRunning = false;
    return;
  }
  if (!FGridSet) {
    host::Prompts().ShowInfo(QStringLiteral("There is no open map set to run the step on."));
    return;
  }
  FRunning = true;
  {
    TBusy busy(*this);
    RunStep(TStep(cells, row), false);
  }
  FRunning = false;
}

TScriptRunner::TOutcome TScriptRunner::FailStep(const QString& text, bool inRun) {
  FStepFailed = true;
  if (inRun) return AskAbort(text) ? TOutcome::Failed : TOutcome::Done;
  Ask(text, host::MessageIcon::Information, host::Buttons::Ok);
  return TOutcome::Done;
}

TScriptRunner::TOutcome TScriptRunner::RunStep(const TStep& step, bool inRun) {
  FStepFailed = false;
  // Nothing of a row that is no step reaches the engine: a part of it might run and pass as done.
  if (!step.Problem.isEmpty()) return FailStep(step.Failure(step.Problem), inRun);
  std::optional<TComputeSplit> split;
  if (FGridSet && step.Command.compare(QLatin1String("COMPUTE"), Qt::CaseInsensitive) == 0) {
    const TGridSet& set = *FGridSet;
    auto isLayer = [&set](const QString& name) { return LastLayerNamed(set, name) != TLayerId::None; };
    split = SplitComputeEquation(step.Lines.join(QLatin1Char(' ')), isLayer, isLayer);
  }
  if (!split) return RunOneStep(step, inRun);
  // The chain undoes as the one step it stands for, its temporaries with it.
  const TUndoGroup undo = FGridSet->UndoGroup(step.Command);
  // The temporaries go whatever happens to the chain; the last part stores the step's own
  // output with the step's equation as its history.
  struct TTemporaries {
    TGridSet& set;
    const QStringList& names;
    ~TTemporaries() {
      for (const QString& name : names) DeleteLayersNamed(set, name);
    }
  } temporaries{*FGridSet, split->Temporaries};
  for (qsizetype i = 0; i < split->Equations.size(); ++i) {
    const bool last = i + 1 == split->Equations.size();
    TScriptRow row = step.Row;
    row.Equation = split->Equations[i];
    if (!last) row.Display = QStringLiteral("None");
    TStep part(row, step.Number);
    part.Lines = step.Lines;
    const TOutcome outcome = RunOneStep(part, inRun);
    if (FStepFailed || last) return outcome;
  }
  return TOutcome::Done;
}

TScriptRunner::TOutcome TScriptRunner::RunOneStep(const TStep& step, bool inRun) {
  TVariable result;
  bool ok = false;
  FStepFailed = false;
  auto failed = [&](const QString& message) { return FailStep(step.Command + QLatin1Char(':') + message, inRun); };
  try {
    if (FEvaluator) {
      FEvaluator(step.Equation, ok, result);
    } else {
      TEvaluationContext context;
      context.GridSet = FGridSet;
      context.InputFiles = &FInputFiles;
      context.ReplaceRefusal = FReplaceRefusal;
      Evaluate(context, step.Equation, QString(), ok, result, false);
    }
  } catch (const std::exception& e) {
    return failed(QString::fromStdString(e.what()));
  }
  if (!ok) {
    // The engine has shown "Invalid Equation"; in a run the step failed like any other, so the
    // user chooses whether the steps after it, which may read its result, still run.
    FStepFailed = true;
    if (inRun) return AskAbort(step.Command + QStringLiteral(":Invalid Equation")) ? TOutcome::Failed : TOutcome::Done;
    return TOutcome::Done;
  }
  if (!result.IsGrid()) {
    const QString text = TextOf(result.FValue);
    if (text.isEmpty() && !std::holds_alternative<QString>(result.FValue)) return TOutcome::Done;
    return failed(text);
  }
  FHost.ProcessEvents();
  try {
    if (IsFileResultCommand(step.Command)) {
      if (step.Command == QLatin1String("EXPORT")) {
        Ask(step.FileName + QStringLiteral(" Exported."), host::MessageIcon::Information, host::Buttons::Ok);
        return TOutcome::Done;
      }
      // The engine names the report only when this step wrote it: an old one stays closed.
      if (!result.FReportFile.isEmpty()) FHost.OpenDocument(result.FReportFile);
      if (!step.FileName.isEmpty()) {
        const bool storesToo = step.Command == QLatin1String("REGRESS") || step.Command == QLatin1String("CONFIGURE");
        if (!storesToo || step.Output.isEmpty()) return TOutcome::Done;
      }
    }
    HandleGridResult(step, result, inRun);
  } catch (const std::exception& e) {
    return failed(QString::fromStdString(e.what()));
  }
  return TOutcome::Done;
}

void TScriptRunner::HandleGridResult(const TStep& step, TVariable& result, bool inRun) {
  // REGRESS and CONFIGURE given neither a report nor a layer name.
  if (step.Output.isEmpty()) throw std::runtime_error(step.Failure(NoResultNameProblem(step.Row.Equation)).toStdString());
  const QString message = std::exchange(result.FMessage, QString());
  // The result's cells become the layer's, not a copy of them.
  StoreVariableAsLayer(*FGridSet, std::move(result), step.Output, step.Lines, step.Row.Display,
                       LastLayerNamed(*FGridSet, step.Output));
  if (message.isEmpty()) return;
  // An import's remarks only for a single step; an operation's warnings (cells it could not
  // compute) in a run too, or its wrong cells would go unseen. Import's remarks warn about the
  // data; other operations' messages say how they read it.
  const bool import =
      step.Command.compare(QLatin1String("IMPORT"), Qt::CaseInsensitive) == 0 && !ImportsRaster(step.Equation);
  if (!import || !inRun)
    Ask(step.Command + QLatin1Char(':') + message + (import ? kImportWarning : QString()),
        import ? host::MessageIcon::Warning : host::MessageIcon::Information, host::Buttons::Ok);
}

TRunEnd TScriptRunner::ExecuteScript() {
  if (Refused()) return TRunEnd::Nothing;
  {
    const int first = FStartRow <= FScript.RowCount() ? FStartRow : 1;
    const int last = FLastRow > 0 && FLastRow < FScript.RowCount() ? FLastRow : FScript.RowCount();
    if (const int row = FScript.RowWithoutCommand(first, last)) {
      host::Prompts().Message(ScriptRowWithoutCommandMessage(FScript, row), QString(), host::MessageIcon::Warning,
                              host::Buttons::Ok);
      return TRunEnd::Refused;
    }
  }
  if (!FScript.HasSteps()) return TRunEnd::Nothing;
  if (!FGridSet) {
    host::Prompts().ShowInfo(QStringLiteral("There is no open map set to run the script on."));
    return TRunEnd::Nothing;
  }
  FRunning = true;
  struct TDone {
    bool& running;
    ~TDone() { running = false; }
  } done{FRunning};

  FHost.HideScriptWindow();
  int row = FStartRow <= FScript.RowCount() ? FStartRow : 1;
  const int first = row;
  TBusy busy(*this);
  const bool tutorial = FScript.IsTutorial();
  host::ProgressJob progress(QStringLiteral("Running Script..."), FScript.Name);
  // A run undoes as one step: its results, the layers it wrote over and its clean-up.
  const TUndoGroup undo = FGridSet->UndoGroup(QStringLiteral("Run Script"));

  TRunEnd end = TRunEnd::Completed;
  auto tell = [&](const TStepEvent& event) {
    if (FStepObserver) FStepObserver(event);
  };
  for (;;) {
    const int count = FScript.RowCount();
    if (row > count) break;
    const int last = FLastRow > 0 && FLastRow < count ? FLastRow : count;
    if (!progress.Step((row - first) * 100 / std::max(1, last - first + 1))) {
      end = TRunEnd::Cancelled;
      break;
    }
    const TStep step(FScript.Row(row), row);
    progress->SetMessage(step.Row.Sentence.isEmpty() ? step.Row.Command : step.Row.Sentence);
    bool stop = false;
    const bool skipped = step.Row.IsBlank() || (FSkipTutorialRows && step.Row.IsTutorialStep());
    tell({row, false, skipped, false});
    bool failed = false;
    if (skipped) {
      // passed over
    } else if (step.Row.IsTutorialStep()) {
      stop = ProcessTutorialStep(row);
      FStartRow = row + 1;
      if (stop) end = TRunEnd::Paused;
    } else {
      if (tutorial && !FSkipTutorialRows) {
        ITutorialOutput& output = FHost.TutorialOutput();
        output.ShowOutput();
        if (row == 1) output.ClearOutput();
        output.AppendOutput(step.Row.Sentence + QStringLiteral("\n\n"), std::nullopt);
      }
      if (RunStep(step, true) == TOutcome::Failed) {
        stop = true;
        end = TRunEnd::Aborted;
      }
      failed = FStepFailed;
    }
    tell({row, true, skipped, failed});
    if (row >= FScript.RowCount()) {
      // Stopped on the last row, whatever stopped it: the run counts as complete.
      end = TRunEnd::Completed;
      FStartRow = 1;
      break;
    }
    if (stop) break;
    if (row >= last) {
      end = TRunEnd::RangeDone;
      break;
    }
    ++row;
  }
  if (end == TRunEnd::Completed) CleanUp();
  return end;
}

void TScriptRunner::CleanUp() {
  for (const TScriptRow& row : std::vector<TScriptRow>(FScript.Rows())) {
    if (!row.CleanUp) continue;
    QString equation = row.Equation, output, command, fileName;
    ParseEquation(equation, output, command, fileName);
    if (!output.isEmpty()) DeleteLayersNamed(*FGridSet, output);
  }
}

bool TScriptRunner::ProcessTutorialStep(int row) {
  const QString command = FScript.Row(row).Command;
  if (command == PauseWord) {
    FHost.TutorialOutput().ShowContinue();
    return true;
  }
  if (command == NoteWord) ShowNote(row);
  if (command == HelpWord) ShowHelp(row);
  if (command == RemoveWord) ZapLayers(row);
  return false;
}

void TScriptRunner::ShowNote(int row) {
  const TNoteStep note = DecodeNote(FScript.Row(row).Equation);
  ITutorialOutput& output = FHost.TutorialOutput();
  if (!note.Text.isEmpty()) output.AppendOutput(note.Text + QStringLiteral("\n\n"), note.Colour);
  output.ShowOutput();
}

void TScriptRunner::ShowHelp(int row) {
  if (const std::optional<int> context = DecodeHelp(FScript.Row(row).Equation)) ShowCommandHelp(*context);
}

void TScriptRunner::ZapLayers(int row) {
  const TZapStep zap = DecodeZap(FScript.Row(row).Equation);
  if (zap.WarnFirst &&
      Ask(QStringLiteral("The following Map(s) are going to be removed: ") + QLatin1Char('\n') +
              zap.Names.join(QLatin1Char(',')) + QLatin1Char('\n') + QStringLiteral("Do you wish to continue?"),
          host::MessageIcon::Information, host::Buttons::YesNo) != host::Answer::Yes)
    return;
  if (!FGridSet) return;
  for (const QString& name : zap.Names) DeleteLayersNamed(*FGridSet, name);
}

}  // namespace quorvan
