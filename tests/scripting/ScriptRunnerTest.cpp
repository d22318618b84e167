// Running steps and scripts with an evaluator of the test's own: what reaches the engine,
// which results become layers, what the user is told and asked, and how runs stop.
#include "scripting/core/ScriptRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>

#include "mapsets/model/NullCell.h"
#include "mapsets/model/UndoHistory.h"
#include "platform/host/fakes/FakeHost.h"
#include "scripting/core/ScriptLayers.h"
#include "scripting/core/TutorialSteps.h"
#include "tests/mapsets/FakeMapSetWindows.h"
#include "tests/scripting/FakeScriptHost.h"

namespace quorvan {
namespace {

using host::Answer;

// Runs TScriptRunner over a small grid set of two layers ("Elev" filled with 100, "Zones" with 1),
// with the engine replaced by a test evaluator that records each equation it receives and answers
// by the command word before the first parenthesis. Each test registers replies with Grid, Fails,
// Text or its own lambda in replies, places rows with Add, then calls ExecuteStep or
// ExecuteScript. It then checks the recorded equations, the layers left in the set, and what the
// fake hosts saw: messages, progress, chart windows, the Macro window and help topics. A test
// queues the user's Yes or No in host.prompts.answers before the run that asks.
class ScriptRunnerTest : public ::testing::Test {
 protected:
  // Layers are added before the set is handed to the runner. The evaluator marks every call ok
  // first, so a reply acts as a failure or a result only by clearing ok, throwing, or filling
  // result.
  void SetUp() override {
    set.SetGeometry(0, 0, 3, 2, 10);
    AddLayer("Elev", 100);
    AddLayer("Zones", 1);
    runner.SetGridSet(&set);
    runner.SetEvaluator([this](const QString& equation, bool& ok, TVariable& result) {
      equations << equation;
      ok = true;
      // With no '(' indexOf gives -1 and left(-1) yields the whole string, so a row like "Elev *
      // 2" would look up its whole text. An unregistered word leaves result as the runner passed
      // it in.
      const QString word = equation.left(equation.indexOf('('));
      if (auto it = replies.find(word); it != replies.end()) it->second(ok, result);
    });
  }

  // Cells are indexed from 1 in both directions, so the matrix gets one extra column and one extra
  // row and only c = 1..Columns(), r = 1..Rows() are filled. The layer is appended, so it becomes
  // the last of its name for Cell and LastLayerNamed.
  void AddLayer(const QString& name, double value) {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(name);
    layer.SetCells(TMatrixDouble(set.Columns() + 1, set.Rows() + 1));
    const TGrid::TEdit edit = layer.Edit();
    for (int c = 1; c <= set.Columns(); ++c)
      for (int r = 1; r <= set.Rows(); ++r) edit.Cells()[c][r] = value;
  }

  // The result of a command word: a grid of Value everywhere.
  void Grid(const QString& word, double value) {
    // The reply sizes its grid from the set when it is called, so the result matches the set's
    // shape. A later Grid call for the same word replaces the earlier reply.
    replies[word] = [this, value](bool&, TVariable& result) {
      TMatrixDouble cells(set.Columns() + 1, set.Rows() + 1);
      for (int c = 1; c <= set.Columns(); ++c)
        for (int r = 1; r <= set.Rows(); ++r) cells[c][r] = value;
      result.SetCells(std::move(cells));
    };
  }
  // The throw stands for an engine error; the runner shows its text after the command word, e.g.
  // "SLOPE:" followed by the message.
  void Fails(const QString& word, const std::string& message) {
    replies[word] = [message](bool&, TVariable&) { throw std::runtime_error(message); };
  }
  // A text FValue is taken by the runner as a failure message, not as a result; a numeric FValue
  // is dropped without a message.
  void Text(const QString& word, const QString& text) {
    replies[word] = [text](bool&, TVariable& result) { result.FValue = text; };
  }

  // PlaceNewStep returns the row the step lands on, and the first Add into a fresh script gets row
  // 1, which the tests rely on when they name rows by number. The default sentence, e.g. "SCAN
  // step", is what a tutorial run echoes. cleanUp marks the output as temporary, removed only at
  // the end of a complete run.
  int Add(const QString& command, const QString& equation, bool cleanUp = false, const QString& sentence = {}) {
    TScriptRow row;
    row.Command = command;
    row.Sentence = sentence.isEmpty() ? command + " step" : sentence;
    row.Equation = equation;
    const int at = script.PlaceNewStep(row);
    if (cleanUp) script.SetCleanUp(at, true);
    return at;
  }

  // Layer positions run from 1 to LayerCount().
  QStringList LayerNames() const {
    QStringList names;
    for (int i = 1; i <= set.LayerCount(); ++i) names << set.GetLayer(i).Name();
    return names;
  }
  // Reads cell [1][1], the first filled cell, of the last layer of that name, which is the one the
  // runner writes over.
  double Cell(const QString& name) const { return set.FindLayer(LastLayerNamed(set, name))->Cells()[1][1]; }
  // Only the texts, in the order shown; icons and buttons are checked on host.prompts.messages
  // directly.
  QStringList Messages() const {
    QStringList texts;
    for (const auto& m : host.prompts.messages) texts << m.text;
    return texts;
  }

  host::FakeHost host;
  test::FakeMapSetWindows windows;
  test::FakeScriptHost scriptHost;
  TGridSet set;
  TScript script;
  // runner is declared after script and scriptHost, so both exist when it is built with references
  // to them; moving it above them would hand it objects not yet constructed.
  TScriptRunner runner{script, scriptHost};
  // Every equation the evaluator received, in order, in the form the runner rewrote it to.
  QStringList equations;
  // Keyed by command word. Words without an entry still reach the evaluator and come back ok with
  // an untouched result.
  std::map<QString, std::function<void(bool&, TVariable&)>> replies;
};

TEST_F(ScriptRunnerTest, AStepStoresItsGridAsTheOutputLayerAndShowsIt) {
  Grid("SCAN", 7);
  script.Row(1).Display = "3D";
  const int row = Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)");
  script.Row(row).Display = "3D";
  runner.ExecuteStep(row);

  // The runner quotes names and words, leaves numbers bare and drops the output name Smooth from
  // the last place. The layer's history keeps the row's equation as written.
  EXPECT_EQ(equations, QStringList{"SCAN('Elev','AVERAGE',0.0,1,'CIRCLE',)"});
  EXPECT_EQ(LayerNames(), (QStringList{"Elev", "Zones", "Smooth"}));
  EXPECT_EQ(Cell("Smooth"), 7);
  EXPECT_EQ(set.GetLayer(3).History(), QStringList{"SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)"});
  ASSERT_EQ(windows.charts.size(), 1u);
  EXPECT_EQ(windows.charts[0].state.Layer, set.LayerIdAt(3));
  EXPECT_TRUE(windows.charts[0].state.ChartOptions.Disp3d);
  EXPECT_TRUE(host.prompts.messages.isEmpty());
  EXPECT_GE(scriptHost.eventPumps, 1);
  // busy goes true for the step and false after it, and events are pumped at least once while it
  // runs.
  EXPECT_EQ(scriptHost.busy, (std::vector<bool>{true, false}));
  EXPECT_EQ(scriptHost.hides, 0) << "only a script run hides the window";
}

TEST_F(ScriptRunnerTest, AnOutputNamedLikeLayersReplacesTheLastOfThemIgnoringCase) {
  AddLayer("smooth", 1);
  AddLayer("SMOOTH", 2);
  Grid("SCAN", 9);
  script.Row(1).Display = "None";
  runner.ExecuteStep(Add("SCAN", "SCAN(Elev,TOTAL,,3,Square,,Smooth)"));
  script.Row(1).Display = "None";
  // Both smooth and SMOOTH match Smooth ignoring case. Only the last one, layer 4, is replaced in
  // place and takes the step's spelling, while layer 3 keeps its value 1.
  EXPECT_EQ(LayerNames(), (QStringList{"Elev", "Zones", "smooth", "Smooth"}));
  EXPECT_EQ(set.GetLayer(3).Cells()[1][1], 1);
  EXPECT_EQ(set.GetLayer(4).Cells()[1][1], 9);
}

TEST_F(ScriptRunnerTest, StepsThatAreNotRunByExecute) {
  Grid("SCAN", 7);
  const int blank = 1;
  runner.ExecuteStep(blank);
  // Neither a blank row, a clean-up step, a pause, nor row numbers 0 and 99 outside the script run
  // through ExecuteStep. No equation reaches the engine and no tutorial window is made.
  const int temporary = Add("SCAN", "SCAN(Elev,TOTAL,,3,Square,,Tmp)", true);
  runner.ExecuteStep(temporary);
  runner.ExecuteStep(Add(PauseWord, ""));
  runner.ExecuteStep(0);
  runner.ExecuteStep(99);
  EXPECT_TRUE(equations.isEmpty());
  EXPECT_FALSE(scriptHost.tutorialMade);
  EXPECT_EQ(set.LayerCount(), 2);
}

TEST_F(ScriptRunnerTest, FailuresOfAStepAreShownAfterItsCommandWord) {
  Fails("SLOPE", "Cannot find Map: NOTHERE in the open Map set.");
  runner.ExecuteStep(Add("SLOPE", "SLOPE(Nothere,FITTED,S)"));
  Text("SIZE", "The Size operation is not available");
  runner.ExecuteStep(Add("SIZE", "SIZE(Zones,Sizes)"));
  replies["ORIENT"] = [](bool&, TVariable& result) { result.FValue = 12.5; };  // numbers are dropped
  runner.ExecuteStep(Add("ORIENT", "ORIENT(Elev,OCTANTS,A)"));
  replies["DRAIN"] = [](bool& ok, TVariable&) { ok = false; };  // the engine has said so
  runner.ExecuteStep(Add("DRAIN", "DRAIN(Elev,,,,D)"));
  // A result the map set cannot hold.
  replies["CLUMP"] = [](bool&, TVariable& result) { result.SetCells(TMatrixDouble(3, 3)); };
  runner.ExecuteStep(Add("CLUMP", "CLUMP(Zones,1,Diagonally,C)"));

  // Of the five failures only three are shown: the thrown text, the text result and the grid of
  // the wrong size. The numeric result and the cleared ok add no message of the runner's own.
  ASSERT_EQ(host.prompts.messages.size(), 3);
  EXPECT_EQ(host.prompts.messages[0].text, "SLOPE:Cannot find Map: NOTHERE in the open Map set.");
  EXPECT_EQ(host.prompts.messages[0].icon, host::MessageIcon::Information);
  EXPECT_EQ(host.prompts.messages[0].buttons, host::Buttons::Ok);
  EXPECT_EQ(host.prompts.messages[1].text, "SIZE:The Size operation is not available");
  EXPECT_TRUE(host.prompts.messages[2].text.startsWith("CLUMP:The result \"C\" is not a map of 3 columns"));
  EXPECT_EQ(set.LayerCount(), 2);
  // Every failure still leaves the host idle, and busy was set before the first call.
  EXPECT_TRUE(scriptHost.Idle());
  EXPECT_EQ(scriptHost.busy.front(), true);
}

TEST_F(ScriptRunnerTest, ImportWarningsAreShownOnceByExecuteOnly) {
  replies["IMPORT"] = [this](bool&, TVariable& result) {
    result.SetCells(TMatrixDouble(set.Columns() + 1, set.Rows() + 1));
    result.FMessage = "   2 rows were short";
  };
  const int row = Add("IMPORT", "IMPORT(/data/in.asc,GRIDASCII,-9999,FALSE,Imported)");
  runner.ExecuteStep(row);
  ASSERT_EQ(host.prompts.messages.size(), 1);
  // The engine's message keeps its leading spaces and is followed by two spaces and the runner's
  // own sentence, with a warning icon; the layer is stored anyway.
  EXPECT_EQ(host.prompts.messages[0].text,
            "IMPORT:   2 rows were short  Data has been imported, but it may not be suitable for use with the "
            "current grid set.");
  EXPECT_EQ(host.prompts.messages[0].icon, host::MessageIcon::Warning);
  EXPECT_EQ(LayerNames().last(), "Imported");

  // The run repeats the same IMPORT row without showing the warning again, so the count stays at
  // 1.
  runner.ExecuteScript();
  EXPECT_EQ(host.prompts.messages.size(), 1) << "a run shows no import warning";
}

TEST_F(ScriptRunnerTest, ReportFilesOpenOnlyWhenTheStepWroteThem) {
  const QString report = "/data/Reports/Cross tab.txt";
  // Captured by reference, so the same row can run once with a report written and once without.
  bool write = true;
  replies["CROSSTAB"] = [&](bool&, TVariable& result) {
    result.SetCells(TMatrixDouble(set.Columns() + 1, set.Rows() + 1));  // a copy of the first map
    if (write) result.FReportFile = report;  // the engine names what the step wrote
  };
  const int row = Add("CROSSTAB", "CROSSTAB(Soil,Zones,COMPLETELY," + report + ")");
  runner.ExecuteStep(row);
  EXPECT_EQ(scriptHost.opened, QStringList{report});
  // Unlike an output name, the report path in last place is kept and quoted.
  EXPECT_EQ(equations.last(), "CROSSTAB('Soil','Zones','COMPLETELY','" + report + "')");

  write = false;  // an old report from an earlier run stays closed
  runner.ExecuteStep(row);
  EXPECT_EQ(scriptHost.opened.size(), 1);
  EXPECT_EQ(set.LayerCount(), 2) << "a report step stores no layer";
}

TEST_F(ScriptRunnerTest, RegressAndConfigureStoreTheirLayerBesideTheReport) {
  const QString report = "/data/Reports/Fit.txt";
  replies["REGRESS"] = [&](bool&, TVariable& result) {
    result.SetCells(TMatrixDouble(set.Columns() + 1, set.Rows() + 1));
    result.FReportFile = report;
  };
  script.Row(1).Display = "None";
  // REGRESS both opens its report and stores its grid under the last argument, Fit, where CROSSTAB
  // stored nothing.
  runner.ExecuteStep(Add("REGRESS", "REGRESS(Elev,~Zones,," + report + ",Fit)"));
  EXPECT_EQ(scriptHost.opened, QStringList{report});
  EXPECT_EQ(LayerNames().last(), "Fit");
}

TEST_F(ScriptRunnerTest, ExportSaysWhereItExportedAndStoresNothing) {
  Grid("EXPORT", 1);
  runner.ExecuteStep(Add("EXPORT", "EXPORT(Elev,,SURFER,,Origin Cartesian,SURFER_NULL,10,/out/Elev.grd)"));
  // The message takes the path from the last argument; the grid the reply returned is not stored.
  EXPECT_EQ(Messages(), QStringList{"/out/Elev.grd Exported."});
  EXPECT_EQ(set.LayerCount(), 2);
}

TEST_F(ScriptRunnerTest, AScriptRunsEveryStepHidesTheWindowAndShowsProgress) {
  Grid("SCAN", 3);
  Grid("COMPUTE", 4);
  Grid("SLICE", 5);
  Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)");
  Add("COMPUTE", "COMPUTE(Elev,Smooth,Minus,Relief)");
  Add("SLICE", "SLICE(Relief,4,,,ZEROFILL,Classes)");
  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Completed);

  EXPECT_EQ(equations, (QStringList{"SCAN('Elev','AVERAGE',0.0,1,'CIRCLE',)", "COMPUTE('Elev','Smooth','Minus')",
                                    "SLICE('Relief',4,,,'ZEROFILL')"}));
  EXPECT_EQ(LayerNames(), (QStringList{"Elev", "Zones", "Smooth", "Relief", "Classes"}));
  EXPECT_EQ(scriptHost.hides, 1);
  EXPECT_EQ(host.progress.starts, 1);
  EXPECT_EQ(host.progress.closes, 1);
  // The bar is placed before each step at 100 times the steps done over the step count, truncated:
  // 0, 100/3 = 33, 200/3 = 66. 100 is not among the positions here.
  EXPECT_EQ(host.progress.positions, (QList<int>{0, 33, 66}));
  // A complete run sends the next start back to row 1 and leaves the runner not running.
  EXPECT_EQ(runner.StartRow(), 1);
  EXPECT_FALSE(runner.Running());
  EXPECT_TRUE(scriptHost.Idle());
  EXPECT_FALSE(scriptHost.tutorialMade) << "no tutorial step, no Macro window";
}

TEST_F(ScriptRunnerTest, AFailingMiddleStepAsksAndYesStopsTheRun) {
  Grid("SCAN", 3);
  Fails("COMPUTE", "Cannot find Map: SMOTH in the open Map set.");
  Grid("SLICE", 5);
  Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)", true);
  Add("COMPUTE", "COMPUTE(Elev,Smoth,Minus,Relief)");
  Add("SLICE", "SLICE(Relief,4,,,ZEROFILL,Classes)");
  host.prompts.answers = {Answer::Yes};
  // Yes answers the abort question, so SLICE never reaches the engine and the run ends Aborted.
  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Aborted);

  EXPECT_EQ(equations.size(), 2);
  ASSERT_EQ(host.prompts.messages.size(), 1);
  // The step's failure text comes first, then a newline and the abort question, offered with Yes
  // and No.
  EXPECT_EQ(host.prompts.messages[0].text,
            "COMPUTE:Cannot find Map: SMOTH in the open Map set.\nAn Error has occured while running this Script!  "
            "Do you wish to abort?");
  EXPECT_EQ(host.prompts.messages[0].buttons, host::Buttons::YesNo);
  EXPECT_TRUE(LayerNames().contains("Smooth")) << "an aborted run deletes no temporary map";
  EXPECT_TRUE(scriptHost.Idle());
}

// The engine has already said "Invalid Equation"; the run asks as for any failed step.
TEST_F(ScriptRunnerTest, AStepWhoseEquationDoesNotParseStopsTheRunUnlessTheUserGoesOn) {
  // Each pass rebuilds the script and clears what the previous pass recorded; layers from the
  // previous pass are written over by name.
  for (const Answer answer : {Answer::Yes, Answer::No}) {
    SCOPED_TRACE(answer == Answer::Yes ? "abort" : "go on");
    script.Clear();
    equations.clear();
    host.prompts.messages.clear();
    Grid("SCAN", 3);
    replies["SLICE"] = [](bool& ok, TVariable&) { ok = false; };
    Grid("COMPUTE", 7);
    Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)");
    Add("SLICE", "SLICE(Smooth,4,,,ZEROFILL,Classes)");
    Add("COMPUTE", "COMPUTE(Elev,Smooth,Minus,Relief)");
    host.prompts.answers = {answer};
    // Yes stops after SLICE, giving two equations. No goes on to COMPUTE, and the run counts as
    // Completed although a step failed.
    EXPECT_EQ(runner.ExecuteScript(), answer == Answer::Yes ? TRunEnd::Aborted : TRunEnd::Completed);
    EXPECT_EQ(equations.size(), answer == Answer::Yes ? 2 : 3);
    ASSERT_EQ(host.prompts.messages.size(), 1);
    EXPECT_TRUE(host.prompts.messages[0].text.startsWith("SLICE:Invalid Equation\n")) << host.prompts.messages[0].text.toStdString();
    EXPECT_EQ(host.prompts.messages[0].buttons, host::Buttons::YesNo);
  }
}

// Rows cut short, or whose grid result has no layer name: nothing of them reaches the engine
// (REGRESS, which may write only a report, is found out once it has its result), the run stops
// unless the user goes on, the message names the row, and no layer is stored without a name.
TEST_F(ScriptRunnerTest, ARowThatIsNoStepFailsNamingItsRow) {
  // says is a piece the message must contain; reachesEngine tells whether the row's equation is
  // sent before the row fails.
  const struct {
    QString command, equation;
    const char* says;
    bool reachesEngine;
  } cases[] = {
      {"COMPUTE", "COMPUTE(Elev,2,TIMES,T2", "\"COMPUTE(Elev,2,TIMES,T2\" is not a step: it has no closing parenthesis",
       false},
      {"COMPUTE", "COMPUTE(Elev,(2,TIMES,T2)", "its parentheses do not balance", false},
      {"COMPUTE", "COMPUTE(Elev,2,TIMES,T2) T3", "text follows its closing parenthesis", false},
      {"COMPUTE", "Elev * 2", "\"Elev * 2\" is not a step", false},
      {"SLICE", "SLICE(Elev,4,,,ZEROFILL,)", "\"SLICE(Elev,4,,,ZEROFILL,)\" names no layer for its result", false},
      {"SLICE", "SLICE()\r\n", "\"SLICE()\" names no layer", false},
      {"REGRESS", "REGRESS(Elev,~Zones,,,)", "\"REGRESS(Elev,~Zones,,,)\" names no layer for its result", true},
  };
  for (const auto& c : cases) {
    for (const Answer answer : {Answer::Yes, Answer::No}) {
      SCOPED_TRACE(c.equation.toStdString() + (answer == Answer::Yes ? " abort" : " go on"));
      script.Clear();
      equations.clear();
      host.prompts.messages.clear();
      // A previous pass that went on stored After. Removing it keeps the layer list the same at
      // each start, while Smooth is simply written over by name.
      DeleteLayersNamed(set, "After");
      Grid("SCAN", 3);
      Grid(c.command, 7);
      Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)");
      Add(c.command, c.equation);
      Add("SCAN", "SCAN(Elev,TOTAL,,3,Square,,After)");
      host.prompts.answers = {answer};
      EXPECT_EQ(runner.ExecuteScript(), answer == Answer::Yes ? TRunEnd::Aborted : TRunEnd::Completed);
      // The engine's form of the REGRESS equation is not spelled out here, so the case takes
      // whatever reached the engine second and checks only its command word below.
      QStringList reached{"SCAN('Elev','AVERAGE',0.0,1,'CIRCLE',)"};
      if (c.reachesEngine) reached << equations.value(1);
      if (answer == Answer::No) reached << "SCAN('Elev','TOTAL',,3,'Square',)";
      EXPECT_EQ(equations, reached);
      if (c.reachesEngine) EXPECT_TRUE(equations.value(1).startsWith(c.command + "("));
      ASSERT_EQ(host.prompts.messages.size(), 1);
      const QString& text = host.prompts.messages[0].text;
      // The failing row is the second Add, so the message names row 2.
      EXPECT_TRUE(text.contains("Row 2: ")) << text.toStdString();
      EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
      EXPECT_TRUE(text.endsWith("Do you wish to abort?")) << text.toStdString();
      EXPECT_EQ(host.prompts.messages[0].buttons, host::Buttons::YesNo);
      // No layer is stored for the failing row, not even for REGRESS, whose reply was a grid.
      QStringList stored{"Elev", "Zones", "Smooth"};
      if (answer == Answer::No) stored << "After";
      EXPECT_EQ(LayerNames(), stored);
      EXPECT_TRUE(scriptHost.Idle());
    }
    // The step alone says the same once, with OK.
    equations.clear();
    host.prompts.messages.clear();
    // Row 2 still holds the failing row from the last pass, which answered No.
    runner.ExecuteStep(2);
    EXPECT_EQ(equations.size(), c.reachesEngine ? 1 : 0);
    ASSERT_EQ(host.prompts.messages.size(), 1);
    EXPECT_TRUE(host.prompts.messages[0].text.contains(c.says)) << host.prompts.messages[0].text.toStdString();
    EXPECT_EQ(host.prompts.messages[0].buttons, host::Buttons::Ok);
    // After that No pass the set holds Elev, Zones, Smooth and After, and the lone step adds
    // nothing.
    EXPECT_EQ(set.LayerCount(), 4);
  }
}

// Rows written by hand with the operation left out of the first column: nothing runs, and the
// message names the first such row, also when other rows have their operation.
TEST_F(ScriptRunnerTest, ARowWithAnEquationButNoOperationRefusesTheRunNamingTheRow) {
  Grid("SCAN", 3);
  Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)");
  Add("", "SLICE(Smooth,4,,,ZEROFILL,Classes)");
  Add("", "COMPUTE(Elev,Smooth,Minus,Relief)");
  // The rows are checked before any step runs, so not even the valid SCAN on row 1 reaches the
  // engine; row 2 is named, not row 3.
  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Refused);
  EXPECT_TRUE(equations.isEmpty());
  EXPECT_EQ(Messages(), QStringList{"Row 2 has an equation but no operation in its first column: "
                                    "SLICE(Smooth,4,,,ZEROFILL,Classes)"});
  EXPECT_EQ(LayerNames(), (QStringList{"Elev", "Zones"}));
  EXPECT_TRUE(scriptHost.Idle());

  // Only the rows of the run count.
  runner.SetLastRow(1);
  host.prompts.messages.clear();
  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::RangeDone);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ScriptRunnerTest, NoGoesOnAndTheTemporaryMapsGoAtTheEnd) {
  Grid("SCAN", 3);
  Text("COMPUTE", "Cannot find Map: SMOTH in the open Map set.");
  Grid("SLICE", 5);
  Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)", true);
  Add("COMPUTE", "COMPUTE(Elev,Smoth,Minus,Relief)");
  Add("SLICE", "SLICE(Elev,4,,,ZEROFILL,Classes)");
  host.prompts.answers = {Answer::No};
  // No answers the question about COMPUTE, and SLICE still runs on Elev. At the end the temporary
  // Smooth goes, while Relief was never stored.
  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Completed);
  EXPECT_EQ(equations.size(), 3);
  EXPECT_EQ(LayerNames(), (QStringList{"Elev", "Zones", "Classes"}));
}

TEST_F(ScriptRunnerTest, TemporaryMapsGoAndTheOtherLayersKeepTheirIds) {
  Grid("SCAN", 3);
  Grid("SLICE", 5);
  AddLayer("SMOOTH", 0);  // layer 3: a layer of the temporary name from before
  Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)", true);
  Add("SLICE", "SLICE(Smooth,4,,,ZEROFILL,Classes)");
  // Ids are taken before the run, so the checks after it do not depend on positions, which the
  // removals shift.
  const TLayerId elev = set.LayerIdAt(1), old = set.LayerIdAt(3);

  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Completed);
  // SMOOTH (layer 3) and the stored Smooth (layer 4) are gone; what windows hold of the others
  // still finds them.
  EXPECT_EQ(LayerNames(), (QStringList{"Elev", "Zones", "Classes"}));
  EXPECT_EQ(set.FindLayer(old), nullptr);
  EXPECT_EQ(set.IndexOf(elev), 1);
}

TEST_F(ScriptRunnerTest, CancelStopsBetweenSteps) {
  Grid("SCAN", 3);
  Grid("COMPUTE", 4);
  Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)", true);
  Add("COMPUTE", "COMPUTE(Elev,Smooth,Minus,Relief)");
  Add("SCAN", "SCAN(Relief,AVERAGE,0.0,1,CIRCLE,,Again)");
  host.progress.cancelAfterSteps = 2;  // Cancel while the second step runs
  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Cancelled);
  // The third step never reaches the engine.
  EXPECT_EQ(equations.size(), 2);
  EXPECT_TRUE(LayerNames().contains("Smooth")) << "a cancelled run is not complete";
  // The progress bar is closed exactly once even though the run stops early.
  EXPECT_EQ(host.progress.closes, 1);
  EXPECT_TRUE(scriptHost.Idle());
}

TEST_F(ScriptRunnerTest, ASecondRunWhileOneRunsIsRefused) {
  Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)");
  TRunEnd inner = TRunEnd::Completed;
  // The reply tries to start a run and a single step from inside the running step. Both are
  // refused with the same message, and neither reaches the evaluator.
  replies["SCAN"] = [&](bool&, TVariable&) {
    inner = runner.ExecuteScript();
    runner.ExecuteStep(1);
  };
  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Completed);
  // A refused run returns Nothing, and the outer run is unaffected.
  EXPECT_EQ(inner, TRunEnd::Nothing);
  EXPECT_EQ(equations.size(), 1);
  EXPECT_EQ(Messages(), (QStringList(2, "The script is still running. Wait until it ends, or cancel it.")));
}

TEST_F(ScriptRunnerTest, WithoutAMapSetNothingRuns) {
  runner.SetGridSet(nullptr);
  Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)");
  runner.ExecuteStep(1);
  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Nothing);
  EXPECT_TRUE(equations.isEmpty());
  // ExecuteStep and ExecuteScript each show one message without calling the evaluator.
  EXPECT_EQ(host.prompts.messages.size(), 2);
}

// Tutorial runs.

TEST_F(ScriptRunnerTest, APauseStopsTheRunAndContinueGoesOnToTheEnd) {
  Grid("SCAN", 3);
  Grid("SLICE", 5);
  Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)", true, "SCAN Elev FOR Smooth");
  Add("SCAN", "SCAN(Zones,AVERAGE,0.0,1,CIRCLE,,Z2)", true, "SCAN Zones FOR Z2");
  // The pause lands on row 3, after the two clean-up SCANs.
  script.PlaceNewStep(PauseRow());
  Add("SLICE", "SLICE(Smooth,4,,,ZEROFILL,A)");
  Add("SLICE", "SLICE(Smooth,4,,,ZEROFILL,B)");
  Add("SLICE", "SLICE(Smooth,4,,,ZEROFILL,C)");

  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Paused);
  EXPECT_EQ(equations.size(), 2);
  EXPECT_TRUE(scriptHost.tutorial.continueShown);
  // StartRow points at the row after the pause, so the next ExecuteScript goes on from row 4.
  EXPECT_EQ(runner.StartRow(), 4);
  // Each echoed sentence is followed by a blank line.
  EXPECT_EQ(scriptHost.tutorial.text, "SCAN Elev FOR Smooth\n\nSCAN Zones FOR Z2\n\n");
  EXPECT_EQ(LayerNames(), (QStringList{"Elev", "Zones", "Smooth", "Z2"}));

  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Completed);  // Continue
  // Only rows 4 to 6 run the second time: 2 + 3 = 5 equations in all.
  EXPECT_EQ(equations.size(), 5);
  EXPECT_EQ(runner.StartRow(), 1);
  // Rows 1 and 2 ran before the pause; their maps still go at the end of the complete run.
  EXPECT_EQ(LayerNames(), (QStringList{"Elev", "Zones", "A", "B", "C"}));
}

TEST_F(ScriptRunnerTest, APauseOnTheLastRowCompletesTheRunAndTheNextStartsAtRowOne) {
  Grid("SCAN", 3);
  Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)", true);
  script.PlaceNewStep(PauseRow());
  // With nothing after the pause the run is complete, so the temporary Smooth is removed at once
  // and the start goes back to row 1.
  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Completed);
  EXPECT_TRUE(scriptHost.tutorial.continueShown);
  EXPECT_EQ(runner.StartRow(), 1);
  EXPECT_EQ(set.LayerCount(), 2);
  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Completed);
  EXPECT_EQ(equations.size(), 2) << "started again at row 1";
}

TEST_F(ScriptRunnerTest, NotesHelpAndEchoesGoToTheMacroWindow) {
  Grid("SCAN", 3);
  script.PlaceNewStep(NoteRow(255, "First, smooth.\nThen look."));
  script.PlaceNewStep(HelpRow({"Scan", 224}));
  Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)", false, "SCAN Elevation FOR Smooth");
  script.PlaceNewStep(NoteRow(0, "Done"));
  script.PlaceNewStep(HelpRow({"Bad", 0}));
  // Row 5's equation is rewritten so that its context is not an integer.
  script.Row(5).Equation = "HELP(x)";
  EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Completed);

  EXPECT_EQ(equations.size(), 1) << "tutorial rows never reach the engine";
  // Notes and the step's sentence are echoed; help rows add no text.
  EXPECT_EQ(scriptHost.tutorial.text, "First, smooth.\nThen look.\n\nSCAN Elevation FOR Smooth\n\nDone\n\n");
  ASSERT_EQ(scriptHost.tutorial.appended.size(), 3u);
  // The note's number travels with its text as the second of the pair, while the step's echo
  // carries none.
  EXPECT_EQ(scriptHost.tutorial.appended[0].second, 255);
  EXPECT_EQ(scriptHost.tutorial.appended[1].second, std::nullopt);
  EXPECT_EQ(scriptHost.tutorial.appended[2].second, 0);
  ASSERT_EQ(host.help.topics.size(), 1) << "a context that is no integer opens nothing";
  EXPECT_EQ(host.help.topics[0].helpFile, "DirurovoZedaz.hlp");
  EXPECT_EQ(host.help.topics[0].context, 224);
  EXPECT_EQ(host.help.topics[0].window, "second");
}

TEST_F(ScriptRunnerTest, AnEchoOnRowOneClearsTheMacroWindow) {
  Grid("SCAN", 3);
  Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)", false, "SCAN first");
  script.PlaceNewStep(ZapRow(false, {"Nothing"}));  // the only tutorial step
  // Text left from before is cleared when row 1 echoes. The ZAP row makes this a run with a
  // tutorial step, so sentences are echoed at all.
  scriptHost.tutorial.text = "old text";
  runner.ExecuteScript();
  EXPECT_EQ(scriptHost.tutorial.text, "SCAN first\n\n");
  EXPECT_EQ(scriptHost.tutorial.clears, 1);
}

TEST_F(ScriptRunnerTest, RemoveDeletesEveryLayerOfTheNamesAfterAskingWhenTold) {
  AddLayer("a", 3);
  AddLayer("B", 4);
  AddLayer("Keep", 5);
  AddLayer("A", 6);
  // The true flag makes the step ask first. Names are matched ignoring case, and Ghost matches no
  // layer.
  script.PlaceNewStep(ZapRow(true, {"A", "B", "Ghost"}));

  host.prompts.answers = {Answer::No};
  runner.ExecuteStep(1);
  EXPECT_EQ(set.LayerCount(), 6) << "No keeps every layer, the last one too";
  ASSERT_EQ(host.prompts.messages.size(), 1);
  // The question lists the names as the row gives them, Ghost included, joined by commas.
  EXPECT_EQ(host.prompts.messages[0].text,
            "The following Map(s) are going to be removed: \nA,B,Ghost\nDo you wish to continue?");

  host.prompts.answers = {Answer::Yes};
  runner.ExecuteStep(1);
  // a, A and B are gone; Keep is untouched.
  EXPECT_EQ(LayerNames(), (QStringList{"Elev", "Zones", "Keep"}));

  AddLayer("x", 1);
  AddLayer("Y", 1);
  // Editing the equation changes the step: False as the first argument drops the question, and X
  // and y still match x and Y.
  script.Row(1).Equation = "ZAP(False,X,y)";
  runner.ExecuteStep(1);
  EXPECT_EQ(LayerNames(), (QStringList{"Elev", "Zones", "Keep"}));
  EXPECT_EQ(host.prompts.messages.size(), 2) << "without the flag nobody is asked";
}

TEST_F(ScriptRunnerTest, ExecuteHandsTutorialRowsToTheirStep) {
  script.PlaceNewStep(NoteRow(0, "Hello"));
  script.PlaceNewStep(HelpRow({"Spread", 220}));
  // ExecuteStep runs a note or help row on its own too, with no engine call and no message.
  runner.ExecuteStep(1);
  runner.ExecuteStep(2);
  EXPECT_EQ(scriptHost.tutorial.text, "Hello\n\n");
  ASSERT_EQ(host.help.topics.size(), 1);
  EXPECT_EQ(host.help.topics[0].context, 220);
  EXPECT_TRUE(equations.isEmpty());
  EXPECT_TRUE(host.prompts.messages.isEmpty());
}

}  // namespace
}  // namespace quorvan

namespace quorvan {
namespace {

// A COMPUTE step of more than twenty items runs as two calls through a temporary layer, which
// goes whether the chain succeeds or fails at either call; only the last call's result is
// stored (as the step's output, with the step's equation as its history) and shown.
TEST_F(ScriptRunnerTest, ALongComputeRunsAsAChainAndItsTemporaryAlwaysGoes) {
  // Elev,0.3,Times plus five groups of four gives 3 + 20 = 23 items, more than twenty, so the step
  // is split.
  QString equation = "COMPUTE(Elev,0.3,Times";
  for (int i = 0; i < 5; ++i) equation += ",Zones,0.1,Times,Plus";
  equation += ",Out)";
  // failAt 0 never matches because calls counts from 1, so it is the passing case; 1 fails the
  // first call and 2 the second.
  for (int failAt : {0, 1, 2}) {
    SCOPED_TRACE(failAt);
    equations.clear();
    host.prompts.messages.clear();
    windows.charts.clear();
    int calls = 0;
    replies["COMPUTE"] = [&](bool&, TVariable& result) {
      if (++calls == failAt) throw std::runtime_error("Compute failed");
      EXPECT_EQ(LastLayerNamed(set, "ComputePart1") != TLayerId::None, calls == 2) << "the temporary is there for the second call";
      // Each call fills its grid with 10 times its number, so Out holding 20 shows it came from
      // the second call.
      TMatrixDouble cells(set.Columns() + 1, set.Rows() + 1);
      for (int c = 1; c <= set.Columns(); ++c)
        for (int r = 1; r <= set.Rows(); ++r) cells[c][r] = 10 * calls;
      result.SetCells(std::move(cells));
    };
    const int row = Add("COMPUTE", equation);
    runner.ExecuteStep(row);
    // Deleting the row leaves the script as it was for the next pass.
    script.DeleteRow(row);

    ASSERT_EQ(equations.size(), failAt == 1 ? 1 : 2);
    EXPECT_TRUE(equations[0].endsWith(",'Zones',0.1,'Times','Plus')")) << equations[0].toStdString();
    if (failAt != 1) EXPECT_TRUE(equations[1].startsWith("COMPUTE('ComputePart1','Zones',0.1,'Times','Plus'"));
    if (failAt == 0) {
      EXPECT_EQ(LayerNames(), (QStringList{"Elev", "Zones", "Out"}));
      EXPECT_EQ(Cell("Out"), 20);
      EXPECT_EQ(set.GetLayer(3).History(), QStringList{equation});
      EXPECT_EQ(windows.charts.size(), 1u) << "only the output is shown";
      EXPECT_TRUE(Messages().isEmpty());
      // Out is removed so that the next pass starts from the two layers.
      DeleteLayersNamed(set, "Out");
    } else {
      EXPECT_EQ(LayerNames(), (QStringList{"Elev", "Zones"}));
      EXPECT_EQ(Messages(), QStringList{"COMPUTE:Compute failed"});
    }
  }
}

// One Undo takes back a whole run, or a long COMPUTE run as its chain: never a temporary layer
// brought back, never a part of the run left. Redo brings it all back.
TEST_F(ScriptRunnerTest, ARunAndAChainedComputeEachUndoAsOneStep) {
  QString chained = "COMPUTE(Elev,0.3,Times";
  for (int i = 0; i < 5; ++i) chained += ",Zones,0.1,Times,Plus";
  chained += ",Chained)";
  Grid("SCAN", 3);
  Grid("SLICE", 5);
  Grid("COMPUTE", 7);
  // History from SetUp's layers is cleared, so the only undo step is the one each case makes.
  set.ClearHistory();
  const struct Case {
    const char* name;
    std::function<void()> run;
    QStringList after;
  } cases[] = {
      {"a script run",
       [&] {
         Add("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)", true);
         Add("SLICE", "SLICE(Smooth,4,,,ZEROFILL,Classes)");
         Add("SLICE", "SLICE(Elev,4,,,ZEROFILL,Zones)");  // written over
         EXPECT_EQ(runner.ExecuteScript(), TRunEnd::Completed);
       },
       {"Elev", "Zones", "Classes"}},
      {"a chained compute", [&] { runner.ExecuteStep(Add("COMPUTE", chained)); }, {"Elev", "Zones", "Chained"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh script for each case, so the first case's rows do not run again.
    script = TScript();
    const QStringList before = LayerNames();
    // Zones' value before the run is what Undo must bring back after the third SLICE wrote over
    // it.
    const double zones = Cell("Zones");
    c.run();
    ASSERT_EQ(LayerNames(), c.after);
    EXPECT_EQ(set.History().UndoCount(), 1);
    ASSERT_TRUE(set.Undo());
    EXPECT_EQ(LayerNames(), before);
    EXPECT_EQ(Cell("Zones"), zones);
    EXPECT_FALSE(set.History().CanUndo());
    ASSERT_TRUE(set.Redo());
    EXPECT_EQ(LayerNames(), c.after);
    // Undoing again and clearing the history leaves Elev and Zones with no history for the next
    // case.
    ASSERT_TRUE(set.Undo());
    set.ClearHistory();
  }
}

}  // namespace
}  // namespace quorvan
