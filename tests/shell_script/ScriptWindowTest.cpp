// The script window as the main window makes it, on the sample map set with the real engine,
// controls and chart windows: steps become layers with their chart windows, deleted layers
// take their windows along and renumber the others, rows outlive the window, and the Macro
// window's Continue reaches the script window the program has then.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QMenuBar>
#include <QWindow>
#include <map>

#include "mapsets/options/ProgramOptions.h"
#include "mapsets/options/RegistryValues.h"
#include "platform/host/fakes/FakeHost.h"
#include "scripting/core/ScrFile.h"
#include "scripting/core/ScriptLayers.h"
#include "scripting/ui/FormScripting.h"
#include "scripting/ui/FormTutorial.h"
#include "shell/app/FillWindowFactories.h"
#include "shell/charts/SurfaceChartForm.h"
#include "shell/main/MainForm.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/QtPrinters.h"

namespace quorvan {
namespace {

using A = TMainAction;

const QString kSample = QStringLiteral(QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs");
const QString kSampleScript = QStringLiteral(QUORVAN_SOURCE_DIR "/data/sample/Sample.scr");

TScriptRow Step(const QString& command, const QString& equation, const QString& display = "2D",
                bool cleanUp = false) {
  return {command, command + " step", display, cleanUp, equation};
}

class ScriptWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }

  void SetUp() override {
    Registry().DeleteKey(QString());
    TGeneralOptions general;
    general.DispQuickStart = false;
    general.QuickStartWith = 3;
    general.DispSplashScreen = false;
    general.SaveToRegistry();
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(kSample, dir.filePath("Sample.ogs")));
    TWindowFactories factories;
    FillWindowFactories(factories);
    form = std::make_unique<TMainForm>(std::move(factories));
    ASSERT_TRUE(form->StartUpOK());
    form->show();
    QCoreApplication::processEvents();
    form->OpenMapSet(dir.filePath("Sample.ogs"));
    ASSERT_NE(form->GridSet(), nullptr);
  }

  void TearDown() override {
    if (QWidget* tutorial = Tutorial()) delete tutorial;
    form->CloseMapSet(true);
    form.reset();
  }

  TFormScripting* Script() {
    form->Execute(A::LayerMath);
    return qobject_cast<TFormScripting*>(form->ScriptingForm());
  }

  TFormTutorial* Tutorial() const { return form->findChild<TFormTutorial*>(); }

  QStringList Layers() const {
    QStringList names;
    for (int i = 1; i <= form->GridSet()->LayerCount(); ++i) names << form->GridSet()->GetLayer(i).Name();
    return names;
  }

  // Each chart window as "caption: layer/overlay 2D or 3D", in caption order.
  QString Charts() const {
    QStringList charts;
    for (QMdiSubWindow* sub : form->ChildWindows())
      if (IChartWindow* chart = form->ChartOf(sub)) {
        const TChartWindowState state = chart->State();
        charts << QStringLiteral("%1: %2/%3 %4")
                      .arg(sub->windowTitle())
                      .arg(chart->GridSet()->IndexOf(state.Layer))
                      .arg(chart->GridSet()->IndexOf(state.Overlay))
                      .arg(chart->ChartOptions().Disp3d ? "3D" : "2D");
      }
    charts.sort();
    return charts.join(QStringLiteral("; "));
  }

  QTemporaryDir dir;
  host::FakeHost host;
  std::unique_ptr<TMainForm> form;
};

TEST_F(ScriptWindowTest, StepsBecomeLayersWithTheirChartWindows) {
  TFormScripting* script = Script();
  ASSERT_NE(script, nullptr);
  EXPECT_TRUE(script->isVisible());
  EXPECT_EQ(script->GridSet(), form->GridSet());
  EXPECT_EQ(script->LayerNames(), (QStringList{"Elevation", "Organic Matter", "Soil Type", "Yield"}));

  script->InsertScriptRow(Step("SCAN", "SCAN(Elevation,AVERAGE,0.0,2,CIRCLE,,Smooth)", "None", true));
  script->InsertScriptRow(Step("COMPUTE", "COMPUTE(Elevation,Smooth,Minus,,100,Times,Relief)"));
  script->InsertScriptRow(Step("SLICE", "SLICE(Relief,5,,,ZEROFILL,ReliefClasses)", "3D"));
  script->ExecuteScript();
  ASSERT_TRUE(host.prompts.messages.isEmpty()) << host.prompts.LastMessage().toStdString();
  EXPECT_EQ(Layers(), (QStringList{"Elevation", "Soil Type", "Organic Matter", "Yield", "Relief", "ReliefClasses"}))
      << "Smooth was temporary";
  EXPECT_EQ(Charts().toStdString(),
            "Layer : Elevation: 1/0 3D; Layer : Organic Matter: 3/0 2D; Layer : Relief: 5/0 2D; "
            "Layer : ReliefClasses: 6/0 3D; Layer : Soil Type: 2/0 2D; Layer : Yield: 4/0 2D");
  EXPECT_TRUE(form->GridSet()->Modified());
  EXPECT_TRUE(script->LayerNames().contains("ReliefClasses"));

  // Run again as one step: the layer of that name is replaced and its window refreshed.
  form->Execute(A::LayerMath);
  script->SetCurrentRow(3);
  script->ExecuteStep();
  EXPECT_EQ(Layers().size(), 6);
  EXPECT_EQ(form->ChildWindows().size(), 6);
  EXPECT_TRUE(host.prompts.messages.isEmpty()) << host.prompts.LastMessage().toStdString();
}

// A run leaves the script window docked as it was (it covers no map there); pulled out of its
// dock, it is a window over the maps and goes for the run. The Macro window of a paused run
// comes up in front of the maximised main window and stays above it.
TEST_F(ScriptWindowTest, ARunKeepsTheDockAndShowsTheMacroWindowInFront) {
  MainOptions().Analysis().EnableMacro = true;
  form->showMaximized();
  TFormScripting* script = Script();
  QDockWidget* dock = form->ScriptingDock();
  ASSERT_NE(dock, nullptr);
  QCoreApplication::processEvents();
  const int height = dock->height();
  ASSERT_GT(height, dock->widget()->minimumSizeHint().height());
  TScript sample = ReadScriptFile(kSampleScript);
  for (int row = 1; row <= sample.RowCount(); ++row) {
    script->InsertScriptRow(sample.Row(row));
    if (row == 3) script->PauseActionExecute();
  }
  script->ExecuteScript();
  QCoreApplication::processEvents();
  ASSERT_TRUE(host.prompts.messages.isEmpty()) << host.prompts.LastMessage().toStdString();
  EXPECT_TRUE(dock->isVisible());
  EXPECT_TRUE(script->isVisible()) << "the dock would shrink to its title bar";
  EXPECT_EQ(dock->height(), height);
  test::SaveShot(*form, "run-script-docked");

  TFormTutorial* macro = Tutorial();
  ASSERT_NE(macro, nullptr);
  EXPECT_TRUE(macro->isVisible());
  ASSERT_NE(macro->windowHandle(), nullptr);
  EXPECT_EQ(macro->windowHandle()->transientParent(), form->windowHandle()) << "kept above the main window";
  EXPECT_EQ(QApplication::activeWindow(), macro);

  // The user works in the main window; Continue, with the script window floating: the script
  // window goes for the run and the Macro window comes to the front again.
  dock->setFloating(true);
  form->activateWindow();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::activeWindow(), form.get());
  macro->BtnContClick();
  QCoreApplication::processEvents();
  EXPECT_FALSE(dock->isVisible());
  EXPECT_EQ(QApplication::activeWindow(), macro);
  form->Execute(A::LayerMath);
  EXPECT_TRUE(dock->isVisible());
  EXPECT_TRUE(script->isVisible());
}

// A run's windows come up inside the window area: the new chart windows whole in it, the
// Macro window at its top right, over neither the menus nor the Layers dock. Undoing the run
// takes its windows away; Redo brings them back as their rows showed them (Relief flat, as its
// row says 2D), where they were.
TEST_F(ScriptWindowTest, ARunsWindowsLieInTheAreaAndComeBackWithRedo) {
  MainOptions().Analysis().EnableMacro = true;
  form->LayerPanelDock()->show();
  form->showMaximized();
  TFormScripting* script = Script();
  QCoreApplication::processEvents();
  const TScript sample = ReadScriptFile(kSampleScript);
  for (const TScriptRow& row : sample.Rows()) script->InsertScriptRow(row);
  const QList<QMdiSubWindow*> before = form->ChildWindows();
  script->ExecuteScript();
  QCoreApplication::processEvents();
  ASSERT_TRUE(host.prompts.messages.isEmpty()) << host.prompts.LastMessage().toStdString();
  test::SaveShot(*form, "run-script-windows");

  const QRect area = form->MdiArea()->viewport()->rect();
  int made = 0;
  for (QMdiSubWindow* sub : form->ChildWindows()) {
    if (before.contains(sub)) continue;
    ++made;
    const QSize least = sub->minimumSize();
    if (least.width() <= area.width() && least.height() <= area.height())
      EXPECT_TRUE(area.contains(sub->geometry()))
          << sub->windowTitle().toStdString() << " " << testing::PrintToString(sub->geometry()) << " in "
          << testing::PrintToString(area);
    else
      EXPECT_EQ(sub->geometry().topLeft(), area.topLeft()) << sub->windowTitle().toStdString();
  }
  EXPECT_EQ(made, 2);

  TFormTutorial* macro = Tutorial();
  ASSERT_NE(macro, nullptr);
  ASSERT_TRUE(macro->isVisible());
  const auto global = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
  const QRect frame = macro->frameGeometry();
  EXPECT_FALSE(frame.intersects(global(form->menuBar()))) << testing::PrintToString(frame);
  EXPECT_FALSE(frame.intersects(global(form->LayerPanelDock()))) << testing::PrintToString(frame);
  EXPECT_EQ(frame.right(), global(form->MdiArea()->viewport()).right()) << "at the area's right edge";
  EXPECT_EQ(frame.top(), global(form->MdiArea()->viewport()).top());

  const QString shown = Charts();
  std::map<QString, QRect> places;
  for (QMdiSubWindow* sub : form->ChildWindows()) places[sub->windowTitle()] = sub->geometry();
  form->MdiArea()->setFocus();
  form->Execute(A::EditUndo);
  EXPECT_FALSE(Charts().contains("Relief")) << Charts().toStdString();
  form->Execute(A::EditRedo);
  EXPECT_EQ(Charts().toStdString(), shown.toStdString());
  for (QMdiSubWindow* sub : form->ChildWindows())
    EXPECT_EQ(sub->geometry(), places[sub->windowTitle()]) << sub->windowTitle().toStdString();
}

TEST_F(ScriptWindowTest, AFailingStepNamesTheOperationAndStoresNothing) {
  TFormScripting* script = Script();
  script->InsertScriptRow(Step("SLICE", "SLICE(Nowhere,5,,,ZEROFILL,Classes)"));
  script->SetCurrentRow(1);
  script->ExecuteStep();
  // The operation says what is missing; the step's text result follows after its command word.
  ASSERT_EQ(host.prompts.messages.size(), 2);
  EXPECT_EQ(host.prompts.messages[0].text, "Cannot find Map: NOWHERE in the open Map set.");
  EXPECT_EQ(host.prompts.messages[1].text, "SLICE:NOWHERE");
  EXPECT_EQ(Layers().size(), 4);
  EXPECT_EQ(form->ChildWindows().size(), 4);
}

TEST_F(ScriptWindowTest, RemovingALayerClosesItsWindowsAndRenumbersTheOthers) {
  // Yield drapes Soil Type (layer 2), Organic Matter drapes Yield (layer 4).
  auto chartOf = [&](const QString& caption) -> TSurfaceChartForm* {
    for (QMdiSubWindow* sub : form->ChildWindows())
      if (sub->windowTitle() == caption) return qobject_cast<TSurfaceChartForm*>(sub->widget());
    return nullptr;
  };
  ASSERT_NE(chartOf("Layer : Yield"), nullptr);
  chartOf("Layer : Yield")->ShowOverlay(form->GridSet()->LayerIdAt(2));
  chartOf("Layer : Organic Matter")->ShowOverlay(form->GridSet()->LayerIdAt(4));
  TFormScripting* script = Script();
  script->InsertScriptRow({"REMOVE", "REMOVE Soil Type", "2D", false, "ZAP(False,soil type)"});
  script->SetCurrentRow(1);
  script->ExecuteStep();
  EXPECT_EQ(Layers(), (QStringList{"Elevation", "Organic Matter", "Yield"}));
  EXPECT_EQ(Charts().toStdString(), "Layer : Elevation: 1/0 3D; Layer : Organic Matter: 2/3 2D; Layer : Yield: 3/0 2D");
  EXPECT_FALSE(script->LayerNames().contains("Soil Type"));
  EXPECT_TRUE(host.prompts.messages.isEmpty()) << host.prompts.LastMessage().toStdString();
}

TEST_F(ScriptWindowTest, RowsOutliveTheWindowButNotTheMapSet) {
  TFormScripting* script = Script();
  script->InsertScriptRow(Step("SLICE", "SLICE(Yield,4,,,ZEROFILL,YieldClasses)"));
  script->close();
  QCoreApplication::processEvents();
  EXPECT_EQ(form->ScriptingForm(), nullptr);
  script = Script();
  ASSERT_NE(script, nullptr);
  ASSERT_EQ(script->Script().RowCount(), 1);
  EXPECT_EQ(script->Script().Row(1).Command, "SLICE");

  host.prompts.answers.push_back(host::Answer::No);  // "Save the changes to NewScript.scr?"
  host.prompts.fileResults.push_back(host::FileDialogResult{{dir.filePath("Sample.ogs")}, 1});
  form->Execute(A::FileOpen);  // the same set again: the script goes
  EXPECT_EQ(form->ScriptingForm(), nullptr);
  script = Script();
  ASSERT_NE(script, nullptr);
  EXPECT_FALSE(script->Script().HasSteps());
}

TEST_F(ScriptWindowTest, TheSampleScriptPausesAndContinuesInTheNextScriptWindow) {
  MainOptions().Analysis().EnableMacro = true;
  TScript sample = ReadScriptFile(kSampleScript);
  TFormScripting* script = Script();
  // A pause after the first two steps; the rest runs after Continue.
  for (int row = 1; row <= sample.RowCount(); ++row) {
    script->InsertScriptRow(sample.Row(row));
    if (row == 3) script->PauseActionExecute();
  }
  script->ExecuteScript();
  EXPECT_EQ(Layers().size(), 6) << "Smooth stays until the script ends";
  TFormTutorial* macro = Tutorial();
  ASSERT_NE(macro, nullptr);
  EXPECT_TRUE(macro->isVisible());
  EXPECT_TRUE(macro->PanelCont->isVisible());

  script->close();  // the Macro window stays
  QCoreApplication::processEvents();
  ASSERT_EQ(Tutorial(), macro);
  macro->BtnContClick();
  ASSERT_TRUE(host.prompts.messages.isEmpty()) << host.prompts.LastMessage().toStdString();
  EXPECT_EQ(Layers(), (QStringList{"Elevation", "Soil Type", "Organic Matter", "Yield", "Relief", "ReliefClasses"}));
  EXPECT_TRUE(macro->OutPutWindow->toPlainText().contains("SLICE Relief INTO 5"));
  ASSERT_NE(form->ScriptingForm(), nullptr) << "made again for Continue";
}

}  // namespace
}  // namespace quorvan
