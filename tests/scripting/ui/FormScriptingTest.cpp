// The script window headless: its grid and menus, what the command dialogs get from it, the
// row commands, files, runs and the Macro window.
#include "scripting/ui/FormScripting.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include "mapsets/model/LayerUndoSteps.h"
#include "mapsets/options/ProgramOptions.h"
#include "platform/host/fakes/FakeHost.h"
#include "scripting/core/ScrFile.h"
#include "scripting/core/ScriptMemory.h"
#include "scripting/core/TutorialSteps.h"
#include "scripting/ui/CommandDialogs.h"
#include "scripting/ui/FormTutorial.h"
#include "scripting/ui/ScriptTableModel.h"
#include "tests/mapsets/FakeMapSetWindows.h"
#include "tests/mapsets/ui/UiTestApp.h"
#include "tests/support/QtFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

TScriptRow Step(const QString& command, const QString& equation, const QString& sentence = {}) {
  return {command, sentence.isEmpty() ? command + " step" : sentence, "2D", false, equation};
}

class FormScriptingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }
  void SetUp() override {
    MainOptions().Analysis().QuickExecute = false;
    MainOptions().Analysis().EnableMacro = true;
    set.SetGeometry(0, 0, 2, 2, set.CellSize());
    AddLayer("Elev");
    AddLayer("Zones");
  }
  void TearDown() override {
    for (const QString& word : registered) CommandDialogs().Unregister(word);
    TFormScripting::SetScriptingFormProvider(nullptr);
    // The Macro window outlives script windows, as in the program; a test's must not reach the next
    // one, and one closed (freed later) must be gone before the next test asks for a window.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (qobject_cast<TFormTutorial*>(window)) delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void AddLayer(const QString& name) {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(name);
    layer.SetCells(TMatrixDouble(set.Columns() + 1, set.Rows() + 1));
  }

  // What the windows made here keep between their lives, as the program's factory shares it.
  std::shared_ptr<TScriptMemory> memory = std::make_shared<TScriptMemory>();
  std::unique_ptr<TFormScripting> MakeWindow() {
    auto form = std::make_unique<TFormScripting>(nullptr, memory);
    form->BindGridSet(&set);
    form->SetEvaluator([this](const QString& equation, bool& ok, TVariable& result) {
      equations << equation;
      ok = true;
      result.SetCells(TMatrixDouble(set.Columns() + 1, set.Rows() + 1));
    });
    return form;
  }

  // A dialog of the test's own for Word: writes Row when opened.
  void Dialog(const QString& word, TScriptRow row, bool* newEntry = nullptr) {
    registered << word;
    CommandDialogs().Register(word, [row, newEntry](TFormScripting& window) {
      if (newEntry) *newEntry = window.NewEntry();
      window.WriteStep(row);
    });
  }

  static QStringList Commands(const TFormScripting& form) {
    QStringList out;
    for (const TScriptRow& row : form.Script().Rows()) out << row.Command;
    return out;
  }

  host::FakeHost host;
  test::FakeMapSetWindows windows;
  TGridSet set;
  QStringList equations;
  QStringList registered;
};

TEST_F(FormScriptingTest, OpensAsAnEmptyScriptWithItsGridMenusAndToolBar) {
  auto form = MakeWindow();
  EXPECT_EQ(form->windowTitle(), "Map Analysis");
  EXPECT_EQ(form->NameLabel->text(), "NewScript");
  auto* model = form->ScriptGrid->model();
  EXPECT_EQ(model->rowCount(), 1);
  const QStringList headers{"Operation", "Operation Detail", "Display", "Clean Up"};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), headers[c]);
  EXPECT_TRUE(form->ScriptGrid->isColumnHidden(4));
  EXPECT_EQ(form->ScriptGrid->columnWidth(0), 70);
  EXPECT_EQ(form->ScriptGrid->columnWidth(1), 421);
  EXPECT_EQ(form->ScriptGrid->columnWidth(2), 65);
  EXPECT_EQ(form->ScriptGrid->columnWidth(3), 64);
  EXPECT_EQ(form->LayerNames(), (QStringList{"Elev", "Zones"}));

  QStringList buttons;
  for (QToolButton* b : form->AnalysisGroups->findChildren<QToolButton*>())
    if (b->menu()) buttons << b->text();
  EXPECT_EQ(buttons, (QStringList{"Reclassify", "Overlay", "Distance", "Neighbors", "Statistical", "Import/Export",
                                  "Macro"}));
  EXPECT_EQ(form->CommandActions.size(), 33u);  // every dialog of the family
  EXPECT_EQ(form->CommandActions.at("CALCULATE")->text(), "Calculate");
  EXPECT_EQ(form->CommandActions.at("REMOVE")->text(), "Remove");
  // Only the commands that have a dialog can be chosen.
  EXPECT_TRUE(form->CommandActions.at("SPREAD")->isEnabled());
  EXPECT_TRUE(form->CommandActions.at("REMOVE")->isEnabled());
  EXPECT_TRUE(form->CommandActions.at("NOTE")->isEnabled());
  EXPECT_TRUE(form->CommandActions.at("HELP")->isEnabled());
  EXPECT_TRUE(form->PauseAction->isEnabled());
  EXPECT_FALSE(form->PasteAction->isEnabled());
  EXPECT_TRUE(form->MacroGroupAction->isVisible());

  MainOptions().Analysis().EnableMacro = false;
  EXPECT_FALSE(MakeWindow()->MacroGroupAction->isVisible());
}

TEST_F(FormScriptingTest, ADialogsNewStepFillsTheEmptyRowAndAnEditRewritesTheCurrentRow) {
  auto form = MakeWindow();
  bool sawNew = false;
  Dialog("SLOPE", Step("SLOPE", "SLOPE(Elev,FITTED,Slope)"), &sawNew);
  form->CommandActions.at("SLOPE")->setEnabled(true);
  form->CommandActionExecute("SLOPE");
  EXPECT_TRUE(sawNew);
  EXPECT_FALSE(form->NewEntry());
  EXPECT_EQ(Commands(*form), QStringList{"SLOPE"});
  form->CommandActionExecute("SLOPE");
  EXPECT_EQ(Commands(*form), (QStringList{"SLOPE", "SLOPE"}));
  EXPECT_EQ(form->CurrentRow(), 2);

  // Editing row 1 keeps its display and box.
  form->Model()->SetCleanUp(1, true);
  form->SetCurrentRow(1);
  Dialog("SLOPE", Step("SLOPE", "SLOPE(Elev,MAXIMUM,Steep)", "SLOPE Elev Maximum"), &sawNew);
  EXPECT_TRUE(form->EditAction->isEnabled() || (form->UpdateActions(), form->EditAction->isEnabled()));
  form->EditScriptEntry();
  EXPECT_FALSE(sawNew);
  const TScriptRow& row = form->Script().Row(1);
  EXPECT_EQ(row.Equation, "SLOPE(Elev,MAXIMUM,Steep)");
  EXPECT_EQ(row.Sentence, "SLOPE Elev Maximum");
  EXPECT_TRUE(row.CleanUp);
  EXPECT_EQ(row.Display, "None");
  EXPECT_TRUE(equations.isEmpty()) << "QuickExecute is off";
}

TEST_F(FormScriptingTest, QuickExecuteRunsTheWrittenStep) {
  MainOptions().Analysis().QuickExecute = true;
  auto form = MakeWindow();
  form->SetNewEntry(true);
  ASSERT_TRUE(form->WriteStep(Step("SIZE", "SIZE(Zones,Sizes)")));
  form->SetNewEntry(false);
  EXPECT_EQ(equations, QStringList{"SIZE('Zones')"});
  EXPECT_EQ(set.GetLayer(set.LayerCount()).Name(), "Sizes");
  EXPECT_TRUE(form->LayerNames().contains("Sizes"));
}

TEST_F(FormScriptingTest, AStepWhoseTextsWouldRewriteItsEquationIsRefused) {
  auto form = MakeWindow();
  form->SetNewEntry(true);
  EXPECT_FALSE(form->WriteStep(Step("SIZE", "SIZE(Zones,Bob's sizes)")));
  EXPECT_EQ(form->InsertScriptRow(Step("SIZE", "SIZE(Zones,Size (m2))")), 0);
  EXPECT_FALSE(form->Script().HasSteps());
  ASSERT_EQ(host.prompts.messages.size(), 2);
  EXPECT_TRUE(host.prompts.messages[0].text.startsWith("\"Bob's sizes\" cannot be used in a step"));
  EXPECT_EQ(host.prompts.messages[0].icon, host::MessageIcon::Error);
}

TEST_F(FormScriptingTest, PauseIsAppendedEvenAfterAnEmptyRow) {
  auto form = MakeWindow();
  form->PauseActionExecute();
  ASSERT_EQ(form->Script().RowCount(), 2);
  EXPECT_EQ(form->Script().Row(2), PauseRow());
  EXPECT_EQ(form->Model()->rowCount(), 2);
}

TEST_F(FormScriptingTest, CutCopyPasteAndDelete) {
  auto form = MakeWindow();
  for (const char* word : {"A", "B", "C"}) form->InsertScriptRow(Step(word, QString(word) + "(x,y)"));
  form->Model()->SetCleanUp(2, true);

  form->SetCurrentRow(0);
  form->Cut1Click();
  form->Delete1Click();
  EXPECT_EQ(Commands(*form), (QStringList{"A", "B", "C"})) << "no current row: nothing happens";
  EXPECT_FALSE(form->PasteAction->isEnabled());

  form->SetCurrentRow(2);
  form->Cut1Click();
  EXPECT_EQ(Commands(*form), (QStringList{"A", "C"}));
  EXPECT_TRUE(form->PasteAction->isEnabled());
  form->SetCurrentRow(1);
  form->Paste1Click();
  EXPECT_EQ(Commands(*form), (QStringList{"B", "A", "C"}));
  EXPECT_TRUE(form->Script().Row(1).CleanUp) << "the box travels with the row";

  form->SetCurrentRow(3);
  form->Copy1Click();
  form->Paste1Click();
  EXPECT_EQ(Commands(*form), (QStringList{"B", "A", "C", "C"}));

  for (int i = 0; i < 4; ++i) {
    form->SetCurrentRow(1);
    form->Delete1Click();
  }
  EXPECT_EQ(form->Script().RowCount(), 1);
  EXPECT_TRUE(form->Script().Row(1).IsBlank()) << "the only row is cleared, not removed";
}

TEST_F(FormScriptingTest, TheGridEditsDisplayAndBoxAndMovesDraggedRows) {
  auto form = MakeWindow();
  for (const char* word : {"A", "B", "C"}) form->InsertScriptRow(Step(word, QString(word) + "(x,y)"));
  QAbstractItemModel* model = form->ScriptGrid->model();
  EXPECT_TRUE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model->setData(model->index(0, 2), "3D", Qt::EditRole));
  EXPECT_FALSE(model->setData(model->index(0, 2), "4D", Qt::EditRole));
  EXPECT_EQ(form->Script().Row(1).Display, "3D");
  EXPECT_TRUE(model->setData(model->index(0, 3), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(form->Script().Row(1).Display, "None");
  EXPECT_TRUE(model->setData(model->index(0, 3), Qt::Unchecked, Qt::CheckStateRole));
  EXPECT_EQ(form->Script().Row(1).Display, "2D");

  form->ScriptGrid->verticalHeader()->moveSection(0, 2);
  EXPECT_EQ(Commands(*form), (QStringList{"B", "C", "A"}));
  EXPECT_EQ(form->ScriptGrid->verticalHeader()->logicalIndex(0), 0) << "the header keeps its order";
  EXPECT_EQ(model->index(2, 0).data().toString(), "A");
  form->ScriptGrid->verticalHeader()->moveSection(2, 0);
  EXPECT_EQ(Commands(*form), (QStringList{"A", "B", "C"}));
}

// Each change of the grid is one step of its history, whatever signals it sends; a new or
// opened script starts a new history.
TEST_F(FormScriptingTest, EditsOfTheGridUndoAndRedo) {
  auto form = MakeWindow();
  QAbstractItemModel* model = form->ScriptGrid->model();
  TUndoHistory& history = form->History();
  std::vector<std::vector<TScriptRow>> states{form->Script().Rows()};
  const std::function<void()> edits[] = {
      [&] { form->InsertScriptRow(Step("A", "A(x,y)")); },
      [&] { form->InsertScriptRow(Step("B", "B(x,y)")); },
      [&] { model->setData(model->index(1, 2), "3D", Qt::EditRole); },
      [&] { form->ScriptGrid->verticalHeader()->moveSection(0, 1); },
      [&] {
        form->SetCurrentRow(1);
        form->Delete1Click();
      },
  };
  for (const auto& edit : edits) {
    edit();
    QCoreApplication::processEvents();
    states.push_back(form->Script().Rows());
  }
  ASSERT_EQ(history.UndoCount(), 5);
  for (int i = 4; i >= 0; --i) {
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(form->Script().Rows(), states[std::size_t(i)]) << i;
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(history.UndoCount(), 0);  // undoing is no edit
  ASSERT_TRUE(history.Redo());
  ASSERT_TRUE(history.Redo());
  EXPECT_EQ(form->Script().Rows(), states[2]);

  host.prompts.answers.push_back(host::Answer::No);  // "Save the changes to NewScript.scr?"
  form->New();
  QCoreApplication::processEvents();
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
}

TEST_F(FormScriptingTest, ClosingKeepsTheRowsForTheNextWindowUntilAMapSetIsMade) {
  {
    auto form = MakeWindow();
    bool terminated = false;
    form->OnTerminate = [&] { terminated = true; };
    form->InsertScriptRow(Step("SIZE", "SIZE(Zones,A)"));
    form->InsertScriptRow(Step("SLOPE", "SLOPE(Elev,FITTED,B)"));
    form->Model()->SetCleanUp(2, true);
    form->resize(640, 300);
    form->close();
    EXPECT_TRUE(terminated);
  }
  {
    auto form = MakeWindow();
    EXPECT_EQ(form->size(), QSize(640, 300)) << "the size is kept between sessions";
    ASSERT_EQ(form->Script().RowCount(), 2);
    EXPECT_TRUE(form->Script().Row(2).CleanUp);
    EXPECT_EQ(form->Model()->rowCount(), 2);
    form->close();
  }
  memory->Forget();  // the main window made or opened a map set
  EXPECT_FALSE(MakeWindow()->Script().HasSteps());
}

TEST_F(FormScriptingTest, SaveAsOpenAndSaveKeepScriptsInFiles) {
  test::TempFolder folder;
  const QString base = QString::fromStdString((folder / "Field").string());
  auto form = MakeWindow();
  form->InsertScriptRow(Step("SIZE", "SIZE(Zones,A)", "SIZE Zones, twice"));
  form->InsertScriptRow(NoteRow(0, "Two\nlines"));
  form->ScriptGrid->setColumnWidth(1, 300);

  host.prompts.fileResults.push_back(host::FileDialogResult{{base}, 1});
  form->SaveAs1Click();
  ASSERT_EQ(host.prompts.fileDialogs.size(), 1);
  EXPECT_EQ(host.prompts.fileDialogs[0].fileName, "NewScript.scr");
  EXPECT_TRUE(host.prompts.fileDialogs[0].overwritePrompt);
  EXPECT_EQ(form->NameLabel->text(), "Field");
  const TScript saved = ReadScriptFile(base + ".scr");
  EXPECT_EQ(saved.Row(1).Sentence, "SIZE Zones, twice");
  EXPECT_EQ(saved.Row(2).Equation, "NOTE(0,Two\nlines)");
  EXPECT_EQ(saved.ColumnWidths[1], 300);

  // Save while the window is untitled asks; once saved it writes without asking.
  memory->Untitled = true;
  host.prompts.fileResults.push_back(host::FileDialogResult{{base + ".scr"}, 1});
  form->Save1Click();
  EXPECT_FALSE(memory->Untitled);
  EXPECT_EQ(host.prompts.fileDialogs.size(), 2);
  form->InsertScriptRow(Step("SLOPE", "SLOPE(Elev,FITTED,S)"));
  form->Save1Click();
  EXPECT_EQ(host.prompts.fileDialogs.size(), 2);
  EXPECT_EQ(ReadScriptFile(base + ".scr").RowCount(), 3);

  form->New();
  EXPECT_EQ(form->NameLabel->text(), "NewScript");
  EXPECT_FALSE(form->Script().HasSteps());
  EXPECT_TRUE(memory->Untitled);

  host.prompts.fileResults.push_back(host::FileDialogResult{{base + ".scr"}, 1});
  form->OpenScriptClick();
  EXPECT_EQ(form->NameLabel->text(), "Field");
  EXPECT_EQ(Commands(*form), (QStringList{"SIZE", "NOTE", "SLOPE"}));
  EXPECT_EQ(form->ScriptGrid->columnWidth(1), 300);
}

TEST_F(FormScriptingTest, AFileThatDoesNotParseLeavesTheScriptAsItWas) {
  test::TempFolder folder;
  const QString bad = QString::fromStdString((folder / "Bad.scr").string());
  test::WriteAll(bad, "5,3\r\n0,1,SIZE\r\nnot a cell\r\n");
  auto form = MakeWindow();
  form->InsertScriptRow(Step("SLOPE", "SLOPE(Elev,FITTED,S)"));
  host.prompts.answers.push_back(host::Answer::No);  // the changes may go
  host.prompts.fileResults.push_back(host::FileDialogResult{{bad}, 1});
  form->OpenScriptClick();
  EXPECT_EQ(Commands(*form), QStringList{"SLOPE"});
  EXPECT_EQ(form->NameLabel->text(), "NewScript");
  EXPECT_EQ(host.prompts.LastMessage(), "Line 3 of " + bad + " is neither a column width nor a cell: not a cell");
}

TEST_F(FormScriptingTest, RunScriptHidesTheWindowAndStoresEveryResult) {
  auto form = MakeWindow();
  form->show();
  form->InsertScriptRow(Step("SCAN", "SCAN(Elev,AVERAGE,0.0,1,CIRCLE,,Smooth)"));
  form->InsertScriptRow(Step("COMPUTE", "COMPUTE(Elev,Smooth,Minus,Relief)"));
  form->ExecuteScript();
  EXPECT_TRUE(form->isHidden());
  EXPECT_EQ(equations.size(), 2);
  EXPECT_TRUE(form->LayerNames().contains("Relief"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A run is one undo step within the set's undo memory: one that outgrows it holds nothing and
// says so; one that fits is undone whole.
TEST_F(FormScriptingTest, ARunTooBigToUndoHoldsNothingAndSaysSo) {
  auto form = MakeWindow();
  const std::size_t layerBytes = LayerBytes(set.GetLayer(1));
  for (const char* output : {"Elev", "Zones", "Elev"})
    form->InsertScriptRow(Step("SIZE", QStringLiteral("SIZE(Zones,%1)").arg(QLatin1String(output))));
  set.SetUndoBudget(3 * layerBytes);
  form->ExecuteScript();
  EXPECT_EQ(host.prompts.messages.size(), 0) << host.prompts.LastMessage().toStdString();
  EXPECT_EQ(set.History().UndoText(), "Run Script");

  set.SetUndoBudget(layerBytes + layerBytes / 2);
  form->ExecuteScript();
  EXPECT_EQ(set.History().Bytes(), 0u);
  EXPECT_FALSE(set.History().CanUndo());
  EXPECT_TRUE(set.Modified());
  ASSERT_EQ(host.prompts.messages.size(), 1);
  EXPECT_TRUE(host.prompts.LastMessage().startsWith("This run cannot be undone")) << host.prompts.LastMessage().toStdString();
}

TEST_F(FormScriptingTest, TheMacroWindowOutlivesTheScriptWindowAndContinueResumes) {
  {
    auto form = MakeWindow();
    form->InsertScriptRow(NoteRow(255, "Look at this"));
    form->PauseActionExecute();
    form->InsertScriptRow(Step("SIZE", "SIZE(Zones,After)", "SIZE after the pause"));
    form->ExecuteScript();
    EXPECT_EQ(form->StartRow(), 3);
    TFormTutorial* macro = form->GetTutorialForm();
    EXPECT_TRUE(macro->isVisible());
    EXPECT_TRUE(macro->PanelCont->isVisibleTo(macro));
    EXPECT_EQ(macro->OutPutWindow->toPlainText(), "Look at this\n\n");
    form->close();
  }
  // A new script window takes the kept rows and the row to go on at.
  auto again = MakeWindow();
  TFormTutorial* macro = again->GetTutorialForm();
  ASSERT_TRUE(macro->isVisible());
  EXPECT_EQ(again->StartRow(), 3);
  macro->btnCont->click();
  EXPECT_FALSE(macro->PanelCont->isVisibleTo(macro));
  EXPECT_EQ(equations, QStringList{"SIZE('Zones')"});
  EXPECT_EQ(again->StartRow(), 1);
  EXPECT_TRUE(macro->OutPutWindow->toPlainText().endsWith("SIZE after the pause\n\n"));
  macro->close();
}

TEST_F(FormScriptingTest, ClosingTheMacroWindowMakesTheNextRunStartAtRowOne) {
  auto form = MakeWindow();
  form->InsertScriptRow(Step("SIZE", "SIZE(Zones,A)"));
  form->PauseActionExecute();
  form->InsertScriptRow(Step("SIZE", "SIZE(Zones,B)"));
  form->ExecuteScript();
  ASSERT_EQ(form->StartRow(), 3);
  QPointer<TFormTutorial> macro = form->GetTutorialForm();
  macro->closeButton->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(macro.isNull()) << "closing frees it";
  EXPECT_EQ(form->StartRow(), 1);
  form->ExecuteScript();
  EXPECT_EQ(equations, (QStringList{"SIZE('Zones')", "SIZE('Zones')"}));
  EXPECT_NE(form->GetTutorialForm(), nullptr) << "the next tutorial output makes a new one";
  form->GetTutorialForm()->close();
}

}  // namespace
}  // namespace quorvan
