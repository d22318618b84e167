#pragma once
// Running the steps of a script over the equation engine and the map set.
//
// A step's equation goes through ParseEquation to the evaluator (the engine's Evaluate unless
// a test installs its own); a grid result becomes the layer named by the step's output (the
// last layer of that name, ignoring case, is replaced; else a new one is added) and opens or
// refreshes its chart window in the row's display mode. The five report commands and REGRESS
// and CONFIGURE open the report file that the engine says the step wrote (FReportFile), and
// store no layer when given a file (REGRESS and CONFIGURE still do, given an output name);
// EXPORT stores nothing. Tutorial rows (PAUSE, NOTE, HELP, REMOVE) never reach the engine.
//
// Failures of a step (an equation that does not parse, the engine's or the operation's
// exceptions, a text result, a result that cannot become a layer) are shown as the command
// word, ":" and the message; a row that is no step (its parentheses do not balance, or its
// grid result has no layer name) fails before it reaches the engine, its message naming it; in a script run the user then chooses to abort or go on. A run shows its progress and can be cancelled
// between steps; a second run or step asked for while one runs (from the events a run lets
// through) is refused. Runs and questions go through the host services; windows through
// IScriptRunHost, so all of this runs headless in tests.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "engine/InputFileCache.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/Variable.h"
#include "platform/host/Prompts.h"
#include "scripting/core/Script.h"

namespace quorvan {

// The "Macro" window as a run writes into it.
class ITutorialOutput {
 public:
  virtual ~ITutorialOutput() = default;
  // Shows the window, restored when it was minimised.
  virtual void ShowOutput() = 0;
  virtual void ClearOutput() = 0;
  // Appends Text (lines broken by "\n") at the end, in Colour ($00BBGGRR) or, without one, in
  // the window's default colour.
  virtual void AppendOutput(const QString& text, std::optional<int> colour) = 0;
  // A PAUSE: the Continue and Close buttons appear and the window is shown.
  virtual void ShowContinue() = 0;
};

// What a run needs of the windows around it.
class IScriptRunHost {
 public:
  virtual ~IScriptRunHost() = default;
  // The busy cursor on or off.
  virtual void SetBusy(bool busy) = 0;
  // Lets the windows repaint.
  virtual void ProcessEvents() = 0;
  // A script run hides the script window where it covers the maps; it stays hidden until the
  // main window shows it.
  virtual void HideScriptWindow() = 0;
  // Opens File with the program the desktop associates with it.
  virtual void OpenDocument(const QString& fileName) = 0;
  // The Macro window, made on first use.
  virtual ITutorialOutput& TutorialOutput() = 0;
};

// Evaluates Equation into Result (fresh), as the engine's Evaluate without units does: OK false
// for an invalid equation (already reported), exceptions for failures.
using TEvaluator = std::function<void(const QString& equation, bool& ok, TVariable& result)>;

// What the user is told of row Row, which has an equation but no command word: the row and its
// equation.
QString ScriptRowWithoutCommandMessage(const TScript& script, int row);

// How a script run ended.
enum class TRunEnd {
  Nothing,    // no steps, no map set, or refused while another run goes on
  Refused,    // a row of the range has an equation but no command word (the user is told which)
  Completed,  // passed the last row (also when stopped there by a question or a PAUSE)
  RangeDone,  // passed the last row it was given (SetLastRow) before the script's end
  Paused,     // a PAUSE before the last row; the next run starts after it
  Aborted,    // the user chose to abort after a failed step
  Cancelled,  // the progress window's Cancel, between steps
};

// A script run's row, before it runs (Finished false) and after (Finished true). Skipped: a
// tutorial row passed over (SetSkipTutorialRows) or a blank row; Failed: the step failed,
// whether the run then went on or not.
struct TStepEvent {
  int Row = 0;
  bool Finished = false;
  bool Skipped = false;
  bool Failed = false;
};
using TStepObserver = std::function<void(const TStepEvent&)>;

class TScriptRunner {
 public:
  TScriptRunner(TScript& script, IScriptRunHost& host);

  // The map set steps run against (not owned; may be null).
  void SetGridSet(TGridSet* set) { FGridSet = set; }
  TGridSet* GridSet() const { return FGridSet; }
  // Null restores the engine, run against this runner's set.
  void SetEvaluator(TEvaluator evaluator);

  // The row the next script run starts at: 1, or the row after a PAUSE.
  int StartRow() const { return FStartRow; }
  void SetStartRow(int row) { FStartRow = row < 1 ? 1 : row; }
  bool Running() const { return FRunning; }
  // The last row a script run runs; 0 or past the end: the script's last row. A run that
  // ends there before the script's end does no clean-up (later rows may read those layers).
  void SetLastRow(int row) { FLastRow = row < 0 ? 0 : row; }
  // A run with nobody at the screen: tutorial rows (PAUSE, NOTE, HELP, REMOVE) pass without
  // their step and nothing is written to the Macro window.
  void SetSkipTutorialRows(bool skip) { FSkipTutorialRows = skip; }
  // Told of every row of a script run (the command-line tool's progress).
  void SetStepObserver(TStepObserver observer) { FStepObserver = std::move(observer); }
  // Asked before a step replaces a file that exists (TEvaluationContext::ReplaceRefusal). At
  // first the user is asked, Yes replacing it; a tool sets its --overwrite rule.
  void SetReplaceRefusal(std::function<QString(const QString& path)> rule) { FReplaceRefusal = std::move(rule); }

  // Runs row Row. Nothing for a row without a command word, a row whose Clean Up box is
  // ticked, or a PAUSE; NOTE, HELP and REMOVE rows do their tutorial step.
  void ExecuteStep(int row);
  // Runs the script from StartRow; at a complete run's end the layers of the rows whose Clean
  // Up box is ticked are deleted. A step whose equation does not parse fails as any failed
  // step does. Nothing runs when a row of the range has an equation without a command word.
  TRunEnd ExecuteScript();

  // A tutorial row's step; true when the run stops here (PAUSE).
  bool ProcessTutorialStep(int row);
  void ShowNote(int row);
  void ShowHelp(int row);
  void ZapLayers(int row);

 private:
  struct TStep;
  class TBusy;
  enum class TOutcome { Done, Failed };
  // A COMPUTE step too long for one call runs as the chain ComputeSplit.h makes.
  TOutcome RunStep(const TStep& step, bool inRun);
  // A failed step: Text shown, and in a run the user asked whether to abort.
  TOutcome FailStep(const QString& text, bool inRun);
  TOutcome RunOneStep(const TStep& step, bool inRun);
  void HandleGridResult(const TStep& step, TVariable& result, bool inRun);
  host::Answer Ask(const QString& text, host::MessageIcon icon, host::Buttons buttons);
  bool AskAbort(const QString& text);
  void CleanUp();
  bool Refused();

  TScript& FScript;
  IScriptRunHost& FHost;
  TGridSet* FGridSet = nullptr;
  TEvaluator FEvaluator;
  // The inputs of one step serve the next ones while the set's layers stay unchanged.
  TInputFileCache FInputFiles;
  int FStartRow = 1;
  int FLastRow = 0;
  bool FSkipTutorialRows = false;
  bool FStepFailed = false;  // the step that RunStep ran last failed
  TStepObserver FStepObserver;
  std::function<QString(const QString& path)> FReplaceRefusal;
  bool FRunning = false;
  int FBusyDepth = 0;
};

}  // namespace quorvan
