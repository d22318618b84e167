// The graph parameters dialog, and graph windows as the main window runs them: made by the
// graph commands, driven by the Graph menu's commands, saved in a map-set file and reopened.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/host/fakes/FakeHost.h"
#include "shell/app/FillWindowFactories.h"
#include "shell/graphs/GetGraphParamsDlg.h"
#include "shell/graphs/GraphForm.h"
#include "shell/main/MainForm.h"
#include "shell/reports/ReportSelectForm.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/QtPrinters.h"

namespace quorvan {
namespace {

using A = TMainAction;

// Ids 1, 3 and 4 differ from the list positions 0, 1 and 2, so a selection that returned a
// position instead of an id would fail the checks.
std::vector<TLayerChoice> ThreeLayers() {
  return {{QStringLiteral("Elevation"), TLayerId(1)},
          {QStringLiteral("Clay"), TLayerId(3)},
          {QStringLiteral("Yield"), TLayerId(4)}};
}

// Each case sets one graph kind on a fresh dialog and checks its caption, X label, whether the Y
// list and its label are visible, and its help context. It then sets kind 7, which is outside the
// table, and expects the caption to stay the same.
TEST(GetGraphParamsDlg, KindsSetLabelsCaptionAndHelp) {
  test::EnsureApplication();
  struct Case {
    int kind;
    const char* caption;
    const char* xLabel;
    bool yShown;
    int help;
  };
  // Only kind 0 shows a Y list. Kinds 1 and 2 both relabel X as a map layer, and kind 2 has help
  // context 0.
  const Case cases[] = {{0, "Scatter Plot Variables", "X Axis", true, 8},
                        {1, "Histogram Variable", "Map Layer", false, 9},
                        {2, "Variogram Variable", "Map Layer", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TGetGraphParamsDlg dialog;
    dialog.SetGraphType(c.kind);
    EXPECT_EQ(dialog.windowTitle(), c.caption);
    EXPECT_EQ(dialog.XColLbl->text(), c.xLabel);
    EXPECT_EQ(!dialog.YCol->isHidden(), c.yShown);
    EXPECT_EQ(!dialog.YColLbl->isHidden(), c.yShown);
    EXPECT_EQ(dialog.HelpContext(), c.help);
    dialog.SetGraphType(7);
    EXPECT_EQ(dialog.windowTitle(), c.caption) << "another kind changes nothing";
  }
}

// Y lists every layer except X's current one. At the start X is Elevation, so Y holds Clay and
// Yield (two entries) and sits on Clay. Moving X to Yield still leaves Clay in Y. Moving X to Clay
// removes Clay from Y, which drops to its first entry, Elevation (id 1).
TEST(GetGraphParamsDlg, YOffersEveryLayerButXsChoice) {
  test::EnsureApplication();
  TGetGraphParamsDlg dialog;
  dialog.SetGraphType(0);
  dialog.SetLayerList(ThreeLayers());
  EXPECT_EQ(dialog.GetSelection(0), TLayerId(1));
  EXPECT_EQ(dialog.GetSelection(1), TLayerId(3)) << "Y starts on the second layer";
  EXPECT_EQ(dialog.YCol->count(), 2);
  dialog.XCol->setCurrentIndex(2);  // Yield
  EXPECT_EQ(dialog.GetSelection(1), TLayerId(3)) << "Y keeps its choice while it is offered";
  dialog.XCol->setCurrentIndex(1);  // Clay, Y's choice
  EXPECT_EQ(dialog.GetSelection(0), TLayerId(3));
  EXPECT_EQ(dialog.GetSelection(1), TLayerId(1)) << "Y falls back to its first entry";
  EXPECT_EQ(dialog.YCol->findText(QStringLiteral("Clay")), -1);
  // Only indexes 0 (X) and 1 (Y) name a list, so index 2 yields TLayerId::None.
  EXPECT_EQ(dialog.GetSelection(2), TLayerId::None);

  TGetGraphParamsDlg histogram;
  histogram.SetGraphType(1);
  histogram.SetLayerList(ThreeLayers());
  // With Y hidden, its list holds all three layers, and X's choice is not removed from it.
  EXPECT_EQ(histogram.YCol->count(), 3) << "a hidden Y list is not refilled";
  // An empty layer list leaves X with nothing selected, so its selection reads as None.
  histogram.SetLayerList({});
  EXPECT_EQ(histogram.GetSelection(0), TLayerId::None);
}

// Each test gets a new, shown main window with the three-layer Small.ogs open and no child
// windows.
class GraphWindowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }

  void SetUp() override {
    // Wiping the stored settings keeps options saved by earlier tests from leaking in. The general
    // options saved next turn off the quick start and splash screens, so no startup window stands
    // in front of the tests.
    Registry().DeleteKey(QString());
    TGeneralOptions general;
    general.DispQuickStart = false;
    general.QuickStartWith = 3;
    general.DispSplashScreen = false;
    general.SaveToRegistry();
    TWindowFactories factories;
    FillWindowFactories(factories);
    form = std::make_unique<TMainForm>(std::move(factories));
    form->show();
    // Lets the show finish before the map set is opened into the window.
    QCoreApplication::processEvents();
    file = dir.filePath(QStringLiteral("Small.ogs"));
    test::WriteSet(file, {QStringLiteral("Elevation"), QStringLiteral("Clay"), QStringLiteral("Yield")});
    form->OpenMapSet(file);
    ASSERT_NE(form->GridSet(), nullptr);
    // Closes the windows that opening the map set made, so each test's window counts start from
    // zero.
    form->Execute(A::WindowCloseAll);
  }

  void TearDown() override {
    // Queues a No answer for a prompt the close may raise, such as over a map set a graph has
    // marked modified, so closing never waits on the user.
    host.prompts.answers.push_back(host::Answer::No);
    form->close();
  }

  // Gives null when there is no active child or when its widget is not a graph.
  TGraphForm* ActiveGraph() const {
    return form->ActiveChild() ? qobject_cast<TGraphForm*>(form->ActiveChild()->widget()) : nullptr;
  }

  // Members are destroyed in reverse order, so form goes first while the fake host and the
  // temporary directory still exist.
  QTemporaryDir dir;
  host::FakeHost host;
  std::unique_ptr<TMainForm> form;
  QString file;
};

TEST_F(GraphWindowsTest, TheGraphMenuDrivesTheActiveGraph) {
  // The handler runs when the dialog appears. It puts X on Yield and leaves Y on Clay, which is
  // still offered.
  test::WhenShown<TGetGraphParamsDlg>([](TGetGraphParamsDlg& dialog) {
    dialog.XCol->setCurrentIndex(2);  // Yield
    dialog.accept();
  });
  form->Execute(A::ScatterPlot);
  TGraphForm* graph = ActiveGraph();
  ASSERT_NE(graph, nullptr);
  // LayerIdAt counts from 1 in file order, so 3 is Yield and 2 is Clay. X becomes Layer, Y becomes
  // SecondLayer, and the title names Y first.
  EXPECT_EQ(graph->Layer(), form->GridSet()->LayerIdAt(3));
  EXPECT_EQ(graph->SecondLayer(), form->GridSet()->LayerIdAt(2)) << "Y keeps Clay, still offered";
  EXPECT_EQ(form->ActiveChild()->windowTitle(), "Graph : Clay vs Yield");
  EXPECT_TRUE(graph->ChartShown());
  EXPECT_TRUE(form->GridSet()->Modified());
  // Only a scatter plot enables the regression-line toggle, and it starts checked. The 3D and
  // rotate commands stay off for any graph.
  EXPECT_TRUE(form->Action(A::GraphRegressionLine)->isEnabled());
  EXPECT_TRUE(form->Action(A::GraphRegressionLine)->isChecked());
  EXPECT_FALSE(form->Action(A::Chart3d)->isEnabled());
  EXPECT_FALSE(form->Action(A::Rotate)->isEnabled());

  // Switching the line off hides the second series of the first group and empties the footer,
  // which held the regression text.
  form->Execute(A::GraphRegressionLine);
  EXPECT_FALSE(graph->Options().ShowRegression);
  EXPECT_FALSE(graph->Chart()->GetModel().groups[0].series[1].visible);
  EXPECT_EQ(graph->Chart()->GetModel().footer.text, "");
  EXPECT_FALSE(form->Action(A::GraphRegressionLine)->isChecked());

  form->Execute(A::ZoomIn);
  EXPECT_EQ(graph->Tool(), TChartTool::ZoomIn);
  EXPECT_TRUE(form->Action(A::ZoomIn)->isChecked());
  // Any view set by hand is returned to all zeros by the reset command.
  graph->SetViewValues({0, 0, 5000, 5000});
  form->Execute(A::ChartResetView);
  EXPECT_EQ(graph->ViewValues(), (std::array<int, 4>{}));

  const QString picture = dir.filePath(QStringLiteral("graph"));
  // The fake host answers the save dialog with a path that has no extension. The saved picture is
  // expected under that path with .bmp added.
  host.prompts.fileResults.push_back(host::FileDialogResult{{picture}, 2});
  form->Execute(A::ChartSavePictureAs);
  EXPECT_TRUE(QFile::exists(picture + ".bmp"));

  // A histogram has no regression line to switch.
  test::WhenShown<TGetGraphParamsDlg>([](TGetGraphParamsDlg& dialog) { dialog.reject(); });
  form->Execute(A::Histogram);
  // Rejecting the dialog makes no window, so only the scatter plot remains.
  EXPECT_EQ(form->ChildWindows().size(), 1) << "cancelled: no graph";
  test::WhenShown<TGetGraphParamsDlg>([](TGetGraphParamsDlg& dialog) { dialog.accept(); });
  form->Execute(A::Histogram);
  // The new histogram becomes the active window, and as kind 1 it disables the regression toggle.
  ASSERT_NE(ActiveGraph(), graph);
  EXPECT_EQ(ActiveGraph()->GraphKind(), 1);
  EXPECT_FALSE(form->Action(A::GraphRegressionLine)->isEnabled());
  EXPECT_EQ(form->ChildWindows().size(), 2);
  form->Execute(A::GraphCloseGraph);
  // The closed window only leaves the list once pending events have run.
  QCoreApplication::processEvents();
  EXPECT_EQ(form->ChildWindows().size(), 1);
}

// A graph window opens at its graph's size and never gets smaller than a usable one: not by a
// cascade, not from a tiny size saved in a map set.
TEST_F(GraphWindowsTest, GraphWindowsKeepAUsableSize) {
  // The main window is made small enough that its tiles would fall below the graph size, so the
  // arrangement commands must hold a minimum.
  form->resize(760, 520);  // tiles of two windows would be too low
  test::WhenShown<TGetGraphParamsDlg>([](TGetGraphParamsDlg& dialog) { dialog.accept(); });
  form->Execute(A::Histogram);
  test::WhenShown<TGetGraphParamsDlg>([](TGetGraphParamsDlg& dialog) { dialog.accept(); });
  form->Execute(A::ScatterPlot);
  ASSERT_EQ(form->ChildWindows().size(), 2);
  for (QMdiSubWindow* sub : form->ChildWindows()) {
    // New graph windows open at least at GraphSize.
    EXPECT_GE(sub->widget()->width(), TGraphForm::GraphSize.width()) << sub->windowTitle().toStdString();
    EXPECT_GE(sub->widget()->height(), TGraphForm::GraphSize.height()) << sub->windowTitle().toStdString();
  }
  // The window itself, not only the graph inside it (which it would clip).
  auto usable = [](const QMdiSubWindow* sub) {
    // Checks the sub-window's own contents width, and its whole height with 20 pixels beyond the
    // minimum graph height.
    return sub->contentsRect().width() >= TGraphForm::MinimumGraphSize.width() &&
           sub->height() >= TGraphForm::MinimumGraphSize.height() + 20;
  };
  for (A arrange : {A::Cascade, A::TileVertically, A::TileHorizontally}) {
    form->Execute(arrange);
    // Lets each arrangement's geometry settle before it is measured.
    QCoreApplication::processEvents();
    for (QMdiSubWindow* sub : form->ChildWindows()) EXPECT_TRUE(usable(sub)) << sub->width() << "x" << sub->height();
  }

  TGraphWindowState saved;
  saved.Kind = 1;
  saved.Layer = form->GridSet()->LayerIdAt(2);
  // A placement far under the minimum, as a map set file could hold; the window must still open at
  // a usable size.
  saved.Placement = {5, 5, 120, 28, 0};
  MapSetWindows().OpenGraphWindow(*form->GridSet(), saved, saved.Placement);
  ASSERT_EQ(form->ChildWindows().size(), 3);
  for (QMdiSubWindow* sub : form->ChildWindows()) EXPECT_TRUE(usable(sub)) << sub->width() << "x" << sub->height();

  // A report of these windows prints each graph: its cell is not left blank.
  TGraphForm* graph = ActiveGraph();
  ASSERT_NE(graph, nullptr);
  // Renders the active graph into a white 300 x 220 image and samples every second pixel each way,
  // 150 x 110 = 16500 samples. More than 500 of them must be non-white, about 3%.
  QImage cell(300, 220, QImage::Format_RGB32);
  cell.fill(Qt::white);
  QPainter painter(&cell);
  graph->Chart()->Render(painter, QRectF(cell.rect()));
  painter.end();
  int drawn = 0;
  for (int y = 0; y < cell.height(); y += 2)
    for (int x = 0; x < cell.width(); x += 2) drawn += cell.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(drawn, 500);
}

TEST_F(GraphWindowsTest, PrintOffersTheActiveGraphInTheReportDialog) {
  // Printing is enabled even before any window is open.
  EXPECT_TRUE(form->Action(A::FilePrint)->isEnabled());
  test::WhenShown<TGetGraphParamsDlg>([](TGetGraphParamsDlg& dialog) { dialog.accept(); });
  form->Execute(A::Histogram);
  test::WhenShown<TGetGraphParamsDlg>([](TGetGraphParamsDlg& dialog) { dialog.accept(); });
  form->Execute(A::ScatterPlot);
  ASSERT_EQ(form->ChildWindows().size(), 2);
  QStringList chosen, offered;
  bool printable = false;
  // The handler records what the report dialog picked and offered and whether it can print, then
  // rejects it so nothing is printed.
  test::WhenShown<TReportSelectForm>([&](TReportSelectForm& dialog) {
    chosen = dialog.ChosenTitles();
    offered.clear();
    for (int row = 0; row < dialog.lbxMapList->count(); ++row) offered << dialog.lbxMapList->item(row)->text();
    printable = dialog.btnPrint->isEnabled();
    dialog.reject();
  });
  form->Execute(A::FilePrint);
  // The scatter plot, opened last and active, is the chosen one. With the dialog accepted as
  // shown, X is Elevation and Y is Clay. The histogram is only offered.
  EXPECT_EQ(chosen, QStringList{"Graph of Clay vs Elevation"}) << "Current: the active window";
  EXPECT_EQ(offered, QStringList{"Histogram of Elevation"});
  EXPECT_TRUE(printable);
}

TEST_F(GraphWindowsTest, AMapSetFileReopensScatterPlotsAndHistogramsWithTheirView) {
  TGraphWindowState scatter;
  scatter.Kind = 0;
  scatter.Layer = form->GridSet()->LayerIdAt(2);
  scatter.SecondLayer = form->GridSet()->LayerIdAt(3);
  scatter.HeaderText = QStringLiteral("Typed header");
  scatter.GraphOptions.TitleDefault = false;
  scatter.GraphOptions.ShowRegression = false;
  MapSetWindows().OpenGraphWindow(*form->GridSet(), scatter);
  // The scatter plot is still active here, so its view values are the ones expected back after
  // reopening.
  ActiveGraph()->SetViewValues({100, 200, 9000, 9500});
  TGraphWindowState histogram;
  histogram.Kind = 1;
  histogram.Layer = form->GridSet()->LayerIdAt(1);
  MapSetWindows().OpenGraphWindow(*form->GridSet(), histogram);
  ASSERT_EQ(form->ChildWindows().size(), 2);
  // Saves both windows into Small.ogs, and reopening that file rebuilds them from it.
  ASSERT_TRUE(form->SaveMapSet());

  form->OpenMapSet(file);
  const QList<QMdiSubWindow*> windows = form->ChildWindows();
  ASSERT_EQ(windows.size(), 2);
  QList<TGraphForm*> graphs;
  for (QMdiSubWindow* sub : windows) graphs << qobject_cast<TGraphForm*>(sub->widget());
  // Sorting by kind makes the checks independent of the order in which windows are reopened.
  std::sort(graphs.begin(), graphs.end(), [](TGraphForm* a, TGraphForm* b) { return a->GraphKind() < b->GraphKind(); });
  ASSERT_NE(graphs[0], nullptr);
  ASSERT_NE(graphs[1], nullptr);
  EXPECT_EQ(graphs[0]->GraphKind(), 0);
  EXPECT_EQ(graphs[0]->Layer(), form->GridSet()->LayerIdAt(2));
  EXPECT_EQ(graphs[0]->SecondLayer(), form->GridSet()->LayerIdAt(3));
  EXPECT_EQ(graphs[0]->ViewValues(), (std::array<int, 4>{100, 200, 9000, 9500}));
  // TitleDefault was false, so the typed header is kept rather than replaced by a generated title.
  EXPECT_EQ(graphs[0]->Chart()->GetModel().header.text, "Typed header");
  EXPECT_FALSE(graphs[0]->Options().ShowRegression);
  EXPECT_EQ(graphs[1]->GraphKind(), 1);
  EXPECT_EQ(graphs[1]->Chart()->GetModel().header.text, "Histogram of Elevation");

  // A variogram of a layer that has no source points opens no window.
  TGraphWindowState variogram;
  // Small.ogs has no source points, so a variogram of its first layer gives no window and the
  // count stays at two.
  variogram.Kind = 2;
  variogram.Layer = form->GridSet()->LayerIdAt(1);
  MapSetWindows().OpenGraphWindow(*form->GridSet(), variogram);
  EXPECT_EQ(form->ChildWindows().size(), 2);
}

}  // namespace
}  // namespace quorvan
