// The layer manager on the program's main window with its own chart and graph windows: view,
// clone, rename and delete, and how the open windows follow.
#include "shell/layers/ColumnViewForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

#include "mapsets/model/LayerWindows.h"
#include "platform/host/fakes/FakeHost.h"
#include "shell/app/FillWindowFactories.h"
#include "shell/charts/SurfaceChartForm.h"
#include "shell/graphs/GraphForm.h"
#include "shell/main/MainForm.h"
#include "shell/options/OptionsForm.h"
#include "tests/shell/ShellTestSupport.h"

namespace quorvan {
namespace {

class ColumnViewFormTest : public ::testing::Test {
 protected:
  // A QApplication must exist before any widget is built; it is made once for the whole suite.
  static void SetUpTestSuite() { test::EnsureApplication(); }

  void SetUp() override {
    // Deleting the root key clears all saved settings, so every test starts from the defaults.
    Registry().DeleteKey(QString());
    TGeneralOptions general;
    // With quick start and the splash screen off, no dialog blocks the window from showing.
    general.DispQuickStart = false;
    general.DispSplashScreen = false;
    general.SaveToRegistry();
    TWindowFactories factories;
    FillWindowFactories(factories);
    form = std::make_unique<TMainForm>(std::move(factories));
    form->show();
    QCoreApplication::processEvents();
  }

  void TearDown() override {
    // A test that opened a set closes it here, so its windows are gone before the form is
    // destroyed.
    if (form->GridSet()) form->CloseMapSet(true);
  }

  // A saved set of one layer per name (3 x 2 cells), open in the main window.
  TGridSet& Open(const QStringList& names) {
    // Every test writes to the same file name inside its own temporary folder.
    const QString file = dir.filePath(QStringLiteral("Layers.ogs"));
    test::WriteSet(file, names);
    form->OpenMapSet(file);
    EXPECT_NE(form->GridSet(), nullptr);
    return *form->GridSet();
  }

  TSurfaceChartForm* Chart(int layer) {
    // Layer positions count from 1; the chart is read back from the active child, and the cast
    // yields null if that child is not a chart.
    OpenLayerWindow(*form->GridSet(), form->GridSet()->LayerIdAt(layer));
    return qobject_cast<TSurfaceChartForm*>(form->ActiveChild()->widget());
  }

  // In these tests kind 0 is the scatter plot of Layer against SecondLayer and kind 1 the
  // histogram of Layer; second defaults to position 0.
  TGraphForm* Graph(int kind, int layer, int second = 0) {
    TGraphWindowState state;
    state.Kind = kind;
    state.Layer = form->GridSet()->LayerIdAt(layer);
    state.SecondLayer = form->GridSet()->LayerIdAt(second);
    MapSetWindows().OpenGraphWindow(*form->GridSet(), state);
    // Casts the first of the main window's child windows.
    return qobject_cast<TGraphForm*>(form->ChildWindows().front()->widget());
  }

  // The layer a window holds, by its position in the set now; 0 when the set has none such.
  int IndexOf(TLayerId id) const { return form->GridSet()->IndexOf(id); }

  std::vector<TSurfaceChartForm*> Charts() { return form->DisplayWindows().Charts(); }
  std::vector<IGraphWindow*> Graphs() { return form->DisplayWindows().Graphs(); }

  std::unique_ptr<TColumnViewForm> Manager(const QStringList& selected) {
    // Setup fills the list from the set; the default selection is cleared so that only the given
    // names, each expected to match exactly one item, end up selected.
    auto manager = std::make_unique<TColumnViewForm>(form.get(), form->DisplayWindows());
    manager->Setup(*form->GridSet());
    manager->ColumnListBox->clearSelection();
    for (const QString& name : selected) {
      const QList<QListWidgetItem*> items = manager->ColumnListBox->findItems(name, Qt::MatchExactly);
      EXPECT_EQ(items.size(), 1) << name.toStdString();
      for (QListWidgetItem* item : items) item->setSelected(true);
    }
    return manager;
  }

  static QStringList Listed(const TColumnViewForm& manager) {
    QStringList names;
    for (int i = 0; i < manager.ColumnListBox->count(); ++i) names << manager.ColumnListBox->item(i)->text();
    return names;
  }

  // Windows closed with deleteLater still exist until deferred deletes are sent, so window counts
  // are taken only after this.
  static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  QTemporaryDir dir;
  // The fake host records each message and text prompt and answers them from its queues.
  host::FakeHost host;
  std::unique_ptr<TMainForm> form;
};

TEST_F(ColumnViewFormTest, TheMainWindowsCommandsOpenTheDialogs) {
  Open({"A", "B"});
  // Opening B's chart gives the chart-properties command a chart to act on, hence the caption "Map
  // Properties - B".
  Chart(2);
  const struct {
    TMainAction action;
    const char* caption;
    bool manager;
  } cases[] = {{TMainAction::ManageLayers, "Manage Layers", true},
               {TMainAction::Options, "Default Options", false},
               {TMainAction::ChartProperties, "Map Properties - B", false}};
  for (const auto& c : cases) {
    QString caption;
    bool manager = false, options = false;
    // Each dialog is rejected as soon as it shows, so trigger returns; both non-manager captions
    // are expected to come from the options form.
    test::WhenShown<QDialog>([&](QDialog& dialog) {
      caption = dialog.windowTitle();
      manager = qobject_cast<TColumnViewForm*>(&dialog) != nullptr;
      options = qobject_cast<TOptionsForm*>(&dialog) != nullptr;
      dialog.reject();
    });
    form->Action(c.action)->trigger();
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(manager, c.manager) << c.caption;
    EXPECT_EQ(options, !c.manager) << c.caption;
  }
}

TEST_F(ColumnViewFormTest, ListsTheNamesSortedIgnoringCase) {
  Open({"yield", "Elev", "clay", "Aspect"});
  const auto manager = Manager({});
  // The sort ignores case, so "clay" comes between "Aspect" and "Elev".
  EXPECT_EQ(Listed(*manager), (QStringList{"Aspect", "clay", "Elev", "yield"}));
  EXPECT_EQ(manager->ColumnListBox->currentRow(), 0);
  // The lookup ignores case and returns 2 for Elev.
  EXPECT_EQ(manager->GridLookup("ELEV"), 2);
}

TEST_F(ColumnViewFormTest, DeletingALayerClosesItsWindowsAndRenumbersTheOthers) {
  TGridSet& set = Open({"A", "B", "C", "D", "E"});
  // Windows open at this point: A with C overlaid, C, E, a scatter of C and E, and a histogram of
  // D.
  TSurfaceChartForm* draped = Chart(1);
  draped->ShowOverlay(set.LayerIdAt(3));
  Chart(3);
  TSurfaceChartForm* last = Chart(5);
  Graph(0, 3, 5);
  TGraphForm* histogram = Graph(1, 4);
  const auto manager = Manager({"C"});

  host.prompts.answers.push_back(host::Answer::No);
  manager->DeleteButtonClick();
  EXPECT_EQ(host.prompts.LastMessage(), "Are you sure you want to delete: \r\nC");
  EXPECT_EQ(set.LayerCount(), 5) << "No deletes nothing";

  // The refilled list chose its first name again.
  EXPECT_EQ(Listed(*manager).size(), 5);
  manager->ColumnListBox->clearSelection();
  manager->ColumnListBox->findItems("C", Qt::MatchExactly).front()->setSelected(true);
  host.prompts.answers.push_back(host::Answer::Yes);
  manager->DeleteButtonClick();
  Settle();
  EXPECT_EQ(set.LayerCount(), 4);
  EXPECT_TRUE(set.Modified());
  EXPECT_EQ(Listed(*manager), (QStringList{"A", "B", "D", "E"}));
  // Only C's chart closes; A's chart stays at position 1 but loses the C overlay and its contour.
  ASSERT_EQ(Charts().size(), 2u) << "the window of C closed";
  EXPECT_EQ(IndexOf(draped->LayerId()), 1);
  EXPECT_EQ(draped->OverlayId(), TLayerId::None) << "the overlay went with its layer";
  EXPECT_EQ(draped->Title(), "A");
  EXPECT_TRUE(draped->Chart()->GetModel().contour.IsEmpty());
  // Layers after C move up by one: E goes from 5 to 4 and D's histogram from 4 to 3.
  EXPECT_EQ(IndexOf(last->LayerId()), 4);
  EXPECT_EQ(last->CurrentLayerName(), "E");
  ASSERT_EQ(Graphs().size(), 1u) << "the scatter plot of C and E closed";
  EXPECT_EQ(IndexOf(histogram->Layer()), 3);
  EXPECT_EQ(histogram->Chart()->GetModel().header.text, "Histogram of D");
  // Only the two delete confirmations were shown; no window asked about its view.
  EXPECT_EQ(host.prompts.messages.size(), 2) << "no window asked to save its view";
}

TEST_F(ColumnViewFormTest, DeletingSeveralLayersHandlesOneNameAtATime) {
  TGridSet& set = Open({"A", "B", "C", "D", "E"});
  Graph(0, 3, 5);
  TSurfaceChartForm* chart = Chart(4);
  chart->ShowOverlay(set.LayerIdAt(2));
  host.prompts.answers.push_back(host::Answer::Yes);
  Manager({"B", "E"})->DeleteButtonClick();
  Settle();
  // One question covers both names, joined by a comma; the names are then deleted one after the
  // other.
  EXPECT_EQ(host.prompts.messages.front().text, "Are you sure you want to delete: \r\nB,E");
  EXPECT_EQ(set.LayerCount(), 3);
  EXPECT_TRUE(Graphs().empty()) << "its layer E went with the second name";
  ASSERT_EQ(Charts().size(), 1u);
  // With B gone, D's chart moves from 4 to 3, and the B overlay is cleared.
  EXPECT_EQ(IndexOf(chart->LayerId()), 3);
  EXPECT_EQ(chart->CurrentLayerName(), "D");
  EXPECT_EQ(chart->OverlayId(), TLayerId::None);
}

TEST_F(ColumnViewFormTest, DeletingALayerBelowAScatterPlotRenumbersItsLayers) {
  TGridSet& set = Open({"A", "B", "C", "D", "E"});
  TGraphForm* scatter = Graph(0, 3, 5);
  host.prompts.answers.push_back(host::Answer::Yes);
  Manager({"B"})->DeleteButtonClick();
  EXPECT_EQ(set.LayerCount(), 4);
  // The renumbering is done without Settle: C goes 3 to 2 and E goes 5 to 4, and the header names
  // the second layer first.
  EXPECT_EQ(IndexOf(scatter->Layer()), 2);
  EXPECT_EQ(IndexOf(scatter->SecondLayer()), 4);
  EXPECT_EQ(scatter->Chart()->GetModel().header.text, "Graph of E vs C");
}

TEST_F(ColumnViewFormTest, ViewBringsBackAMinimisedWindowOrOpensOne) {
  Open({"A", "B", "C", "D"});
  TSurfaceChartForm* b = Chart(2);
  QMdiSubWindow* frame = form->ActiveChild();
  Chart(3);
  frame->showMinimized();
  const auto manager = Manager({"B", "D"});
  manager->ViewButtonClick();
  // B's minimised window is restored without a second one being opened, and the window newly
  // opened for D becomes active.
  EXPECT_FALSE(frame->isMinimized());
  const std::vector<TSurfaceChartForm*> charts = Charts();
  ASSERT_EQ(charts.size(), 3u) << "one window for D, none more for B";
  EXPECT_EQ(std::count_if(charts.begin(), charts.end(), [this](auto* c) { return IndexOf(c->LayerId()) == 2; }), 1);
  EXPECT_EQ(form->ActiveChild()->widget()->windowTitle(), "Layer : D");
  EXPECT_NE(b, nullptr);
}

TEST_F(ColumnViewFormTest, ACloneTakesTheViewOfItsLayersWindow) {
  TGridSet& set = Open({"Elev", "Yield"});
  TSurfaceChartForm* source = Chart(1);
  source->ChartOptions().Zrot3d = 60;
  source->ChartOptions().ShowLegend = false;
  source->Theme().SetRangeColor(0, 0x123456);
  source->RefreshChart();
  // Changing the view does not mark the set as modified.
  ASSERT_FALSE(set.Modified());

  auto manager = Manager({"Elev"});
  manager->CloneViewButtonClick();
  ASSERT_EQ(set.LayerCount(), 3);
  const TGrid& copy = set.GetLayer(3);
  // A clone is added at the end under a numbered name, and it is the clone that marks the set
  // modified.
  EXPECT_EQ(copy.Name(), "Copy of Elev(1)");
  EXPECT_EQ(copy.Statistics().Mean, set.GetLayer(1).Statistics().Mean);
  EXPECT_TRUE(set.Modified());
  auto* window = qobject_cast<TSurfaceChartForm*>(form->ActiveChild()->widget());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(IndexOf(window->LayerId()), 3);
  // The clone's new window takes the source window's rotation, legend setting and range colour.
  EXPECT_EQ(window->ChartOptions().Zrot3d, 60);
  EXPECT_FALSE(window->ChartOptions().ShowLegend);
  EXPECT_EQ(window->Theme().GetRangeColor(0), 0x123456);
  EXPECT_TRUE(Listed(*manager).contains("Copy of Elev(1)"));

  // Cloning Elev again raises the number to (2).
  manager = Manager({"Elev"});
  manager->CloneViewButtonClick();
  EXPECT_EQ(set.GetLayer(4).Name(), "Copy of Elev(2)");
}

TEST_F(ColumnViewFormTest, RenameAsksForEachNameAndItsWindowsFollow) {
  TGridSet& set = Open({"Elev", "Yield", "Clay"});
  TSurfaceChartForm* elev = Chart(1);
  TSurfaceChartForm* draped = Chart(2);
  draped->ShowOverlay(set.LayerIdAt(1));
  EXPECT_EQ(draped->Title(), "Elev over Yield");
  TGraphForm* scatter = Graph(0, 1, 3);
  EXPECT_EQ(scatter->Chart()->GetModel().header.text, "Graph of Clay vs Elev");
  set.SetModified(false);

  // The list is sorted: Clay, Elev, Yield.
  host.prompts.texts = {QString("Soil"), QString("yield"), QString("Height"), std::nullopt};
  const auto manager = Manager({"Elev", "Yield", "Clay"});
  manager->RenameButtonClick();
  EXPECT_TRUE(host.prompts.texts.empty()) << "asked once per name, again after a refusal";
  ASSERT_EQ(host.prompts.messages.size(), 1);
  EXPECT_EQ(host.prompts.messages.front().text, "There is already a layer named \"Yield\".");
  EXPECT_EQ(set.GetLayer(1).Name(), "Height");
  EXPECT_EQ(set.GetLayer(2).Name(), "Yield") << "cancelled";
  EXPECT_EQ(set.GetLayer(3).Name(), "Soil");
  EXPECT_TRUE(set.Modified());
  EXPECT_EQ(elev->windowTitle(), "Layer : Height");
  EXPECT_EQ(elev->Title(), "Height");
  EXPECT_EQ(elev->Chart()->GetModel().header.text, "Height");
  // The draped title names the base layer first and then the overlay, and the scatter header
  // follows both renamed layers.
  EXPECT_EQ(draped->Title(), "Height over Yield");
  EXPECT_EQ(scatter->Chart()->GetModel().header.text, "Graph of Soil vs Height") << "both of its layers were renamed";
  EXPECT_EQ(Listed(*manager), (QStringList{"Height", "Soil", "Yield"}));
}

}  // namespace
}  // namespace quorvan
