// The main window's enabling table: which commands are enabled, checked and visible, which
// menus show, and the caption, for every kind of state the program can be in.
#include "shell/main/MainActions.h"

#include <gtest/gtest.h>

#include <map>

#include "mapsets/options/ProgramOptions.h"
#include "tests/shell/ShellTestSupport.h"

namespace quorvan {
namespace {

using A = TMainAction;

// Turns on every window and helper the enabling table asks about, so a case switches off only what
// it tests; the "set, other folders' windows missing" case empties it to show which commands
// depend on those windows.
TAvailableWindows Everything() {
  TAvailableWindows all;
  all.Chart = all.Graph = all.GraphParameters = all.Script = all.Report = all.LayerManager = all.Options = true;
  all.ImportGrid = all.ExportLayerChoice = all.RasterExport = all.ExportContours = true;
  all.SendToMapInfo = all.SendToSurfer = true;
  return all;
}

// An open set at /data/fields/North.ogs with three layers and no child windows unless told
// otherwise; the caption test expects "Quorvan - North.ogs" from this path, so the folder must
// stay out of the caption.
TMainState WithSet(int layers = 3, int children = 0) {
  TMainState s;
  s.SetOpen = true;
  s.SetFileName = QStringLiteral("/data/fields/North.ogs");
  s.LayerCount = layers;
  s.ChildCount = children;
  s.Available = Everything();
  return s;
}

class MainActionsTest : public ::testing::Test {
 protected:
  // The shared application set-up runs once for the whole suite rather than before each test.
  static void SetUpTestSuite() { test::EnsureApplication(); }
  void SetUp() override { Registry().DeleteKey(QString()); }
};

// The enabled state of a list of commands, for a table of states.
TEST_F(MainActionsTest, CommandsFollowTheOpenSetAndTheWindowsThere) {
  // With the 3-D view on and cells off, the floor and ceiling switches become available, which the
  // "chart window active" case expects of FloorContoured and CeilingContourLines.
  TChartOptions chart3d;
  chart3d.Disp3d = true;
  chart3d.UseCells = false;

  // Each case lists only the commands it checks; a command left out of a case's map is not
  // compared for that state.
  struct Case {
    const char* name;
    TMainState state;
    std::map<A, bool> enabled;
  };
  // No set open but every window present, so whatever is disabled here is disabled for want of a
  // set; New, Open, Import and Options stay enabled.
  TMainState none;
  none.Available = Everything();
  // A set is open but no window is available: commands that need only the set (Close, Save, Add
  // New Layers) stay enabled, while those that open another folder's window go off.
  TMainState noHooks = WithSet();
  noHooks.Available = TAvailableWindows{};
  // Two children and an active chart whose options point at chart3d; the pointer stays valid
  // because chart3d lives until the loop below has run. Two children keep Cascade and Close All
  // enabled.
  TMainState chart = WithSet(3, 2);
  chart.Active = TActiveChild::Chart;
  chart.ChartOptions = &chart3d;
  chart.ChartWindowCount = 2;
  // A graph window active: the view tools it shares with charts are on, while rotation, shading,
  // the 3-D and layer switches that need a chart's options stay off.
  TMainState graph = WithSet(3, 1);
  graph.Active = TActiveChild::Graph;
  // An active child that is neither chart nor graph: the chart commands go off, yet the Window
  // commands still work on its one child.
  TMainState other = WithSet(3, 1);
  other.Active = TActiveChild::Other;

  const std::vector<Case> cases = {
      {"no set",
       none,
       {{A::FileNew, true}, {A::FileOpen, true}, {A::FileClose, false}, {A::FileSave, false},
        {A::FileSaveAs, false}, {A::FilePrint, false}, {A::ManageLayers, false}, {A::LayerMath, false},
        {A::AddNewLayers, false}, {A::ScatterPlot, false}, {A::FileImport, true}, {A::Options, true},
        {A::Cascade, false}, {A::WindowCloseAll, false}, {A::Selector, false}, {A::ChartResetView, false},
        {A::ExportPoints, false}, {A::About, true}, {A::ContentsAndIndex, true}}},
      {"set, no windows",
       WithSet(),
       {{A::FileClose, true}, {A::FileSave, true}, {A::FileSaveAs, true}, {A::FilePrint, true},
        {A::ManageLayers, true}, {A::LayerMath, true}, {A::AddNewLayers, true}, {A::ScatterPlot, true},
        {A::Histogram, true}, {A::ExportPoints, true}, {A::ExportRaster, true}, {A::ExportPicture, false},
        {A::Cascade, false}, {A::WindowClose, false}, {A::ZoomIn, false}, {A::ChartSavePictureAs, false},
        {A::Chart3d, false}, {A::LayerDataType, false}}},
      {"set, other folders' windows missing",
       noHooks,
       {{A::FileClose, true}, {A::FileSave, true}, {A::AddNewLayers, true}, {A::FilePrint, false},
        {A::ManageLayers, false}, {A::LayerMath, false}, {A::ScatterPlot, false}, {A::Histogram, false},
        {A::Options, false}, {A::FileImport, false}, {A::ExportRaster, false}, {A::ExportContours, false},
        {A::ExportPoints, false}, {A::ExportData, false}, {A::ExportSendToMapInfo, false},
        {A::ExportSurferRelief, false}}},
      {"chart window active",
       chart,
       {{A::Selector, true}, {A::ZoomIn, true}, {A::ZoomOut, true}, {A::Rotate, true}, {A::Move, true},
        {A::ChartResetView, true}, {A::ChartCopyView, true}, {A::ChartShadingManager, true},
        {A::ChartSavePictureAs, true}, {A::LayerDataType, true}, {A::Chart3d, true}, {A::LayerMesh, true},
        {A::FloorContoured, true}, {A::CeilingContourLines, true}, {A::ChartLegendTop, true},
        {A::ChartProperties, true}, {A::ChartCloseChart, true}, {A::GraphCloseGraph, false},
        {A::GraphRegressionLine, false}, {A::Cascade, true}, {A::WindowCloseAll, true}, {A::ExportPicture, true}}},
      {"graph window active",
       graph,
       {{A::Selector, true}, {A::ZoomIn, true}, {A::Move, true}, {A::Rotate, false}, {A::ChartResetView, true},
        {A::ChartSavePictureAs, true}, {A::ChartCopyView, false}, {A::ChartShadingManager, false},
        {A::LayerDataType, false}, {A::Chart3d, false}, {A::LayerMesh, false}, {A::GraphRegressionLine, true},
        {A::GraphCloseGraph, true}, {A::ChartCloseChart, true}, {A::ChartProperties, true}}},
      {"another window active",
       other,
       {{A::Selector, false}, {A::ChartResetView, false}, {A::ChartSavePictureAs, false}, {A::Chart3d, false},
        {A::ChartProperties, false}, {A::ChartCloseChart, false}, {A::Cascade, true}, {A::MinimizeAll, true}}},
  };
  // Each state goes through ComputeMainUiState with the base caption "Quorvan"; a failure names
  // the case and the action, so one loop covers the whole table.
  for (const Case& c : cases) {
    const TMainUiState ui = ComputeMainUiState(c.state, QStringLiteral("Quorvan"));
    for (const auto& [id, enabled] : c.enabled)
      EXPECT_EQ(ui[id].Enabled, enabled) << c.name << ": " << MainActionDecl(id).Name;
  }
}

// The switches' checks come from the options that s.ChartOptions points at, and the tool checks
// from s.Tool.
TEST_F(MainActionsTest, ChartSwitchesMirrorTheActiveChartsOptions) {
  TChartOptions o;
  o.Disp3d = false;
  o.UseCells = true;
  o.SurfaceContoured = true;
  o.SurfaceLines = false;
  o.IsMeshed = true;
  o.ShowLegend = true;
  o.LegendPos = 16;
  TMainState s = WithSet(3, 1);
  s.Active = TActiveChild::Chart;
  // s keeps a pointer to o, so changing o later changes what the next computation reads without
  // assigning the pointer again.
  s.ChartOptions = &o;
  s.Tool = TChartTool::Rotate;

  TMainUiState ui = ComputeMainUiState(s, QStringLiteral("Quorvan"));
  EXPECT_FALSE(ui[A::Chart3d].Checked);
  // SurfaceContoured and SurfaceLines show as the layer's Contoured and Contour Lines checks, and
  // UseCells as Use Cells.
  EXPECT_TRUE(ui[A::LayerContoured].Checked);
  EXPECT_FALSE(ui[A::LayerContourLines].Checked);
  EXPECT_TRUE(ui[A::LayerUseCells].Checked);
  EXPECT_TRUE(ui[A::ChartLegendTop].Checked);
  EXPECT_FALSE(ui[A::ChartLegendRight].Checked);
  EXPECT_FALSE(ui[A::ChartLegendNone].Checked);
  // The checked tool follows s.Tool: Rotate is checked and Selector is not.
  EXPECT_TRUE(ui[A::Rotate].Checked);
  EXPECT_FALSE(ui[A::Selector].Checked);
  // Floor and ceiling need the 3-D view of a surface.
  for (A id : {A::FloorContoured, A::FloorContourLines, A::CeilingContoured, A::CeilingContourLines})
    EXPECT_FALSE(ui[id].Enabled) << MainActionDecl(id).Name;

  // A categorical layer has no contour switches of its own.
  s.ChartLayerNumeric = false;
  // The legend is hidden while LegendPos keeps its value, so None wins over the stored position:
  // ChartLegendNone is checked and Top is not.
  o.ShowLegend = false;
  ui = ComputeMainUiState(s, QStringLiteral("Quorvan"));
  // With ChartLayerNumeric false the layer's contour switches are disabled, although the options
  // still say contoured.
  EXPECT_FALSE(ui[A::LayerContoured].Enabled);
  EXPECT_FALSE(ui[A::LayerContourLines].Enabled);
  EXPECT_TRUE(ui[A::ChartLegendNone].Checked);
  EXPECT_FALSE(ui[A::ChartLegendTop].Checked);

  // Without a chart every switch is off and unchecked.
  s.Active = TActiveChild::None;
  // With no chart and no options pointer, each listed switch comes back neither enabled nor
  // checked, whatever o still holds.
  s.ChartOptions = nullptr;
  ui = ComputeMainUiState(s, QStringLiteral("Quorvan"));
  for (A id : {A::Chart3d, A::LayerContoured, A::LayerMesh, A::LayerUseCells, A::ChartLegendNone}) {
    EXPECT_FALSE(ui[id].Enabled) << MainActionDecl(id).Name;
    EXPECT_FALSE(ui[id].Checked) << MainActionDecl(id).Name;
  }
}

// Checked follows GraphShowRegression; Enabled depends on GraphKind: kind 0 enables it, kind 1
// (the kind the Histogram command produces in the main-window tests) does not.
TEST_F(MainActionsTest, RegressionLineBelongsToScatterPlots) {
  TMainState s = WithSet(3, 1);
  s.Active = TActiveChild::Graph;
  s.GraphShowRegression = true;
  s.GraphKind = 0;
  TMainUiState ui = ComputeMainUiState(s, QStringLiteral("Quorvan"));
  EXPECT_TRUE(ui[A::GraphRegressionLine].Enabled);
  EXPECT_TRUE(ui[A::GraphRegressionLine].Checked);
  s.GraphKind = 1;
  ui = ComputeMainUiState(s, QStringLiteral("Quorvan"));
  EXPECT_FALSE(ui[A::GraphRegressionLine].Enabled);
}

TEST_F(MainActionsTest, MenusShowForWhatIsActive) {
  struct Case {
    const char* name;
    TMainState state;
    // The expected visibility of the Map Set, Graph, Map and Tool menus, and whether the Export
    // menu is enabled.
    bool mapSet, graph, map, tool, exportMenu;
  };
  TChartOptions o;
  TMainState chart = WithSet(2, 1);
  chart.Active = TActiveChild::Chart;
  chart.ChartOptions = &o;
  TMainState graph = WithSet(2, 1);
  graph.Active = TActiveChild::Graph;
  // No set and no windows available: nothing shows.
  TMainState none;
  // Read across: a set shows the Map Set menu and enables Export; a chart adds the Map and Tool
  // menus, a graph the Graph and Tool menus.
  const std::vector<Case> cases = {
      {"no set", none, false, false, false, false, false},
      {"set", WithSet(), true, false, false, false, true},
      {"chart", chart, true, false, true, true, true},
      {"graph", graph, true, true, false, true, true},
  };
  for (const Case& c : cases) {
    const TMainUiState ui = ComputeMainUiState(c.state, QStringLiteral("Quorvan"));
    EXPECT_EQ(ui.MapSetMenuVisible, c.mapSet) << c.name;
    EXPECT_EQ(ui.GraphMenuVisible, c.graph) << c.name;
    EXPECT_EQ(ui.MapMenuVisible, c.map) << c.name;
    EXPECT_EQ(ui.ToolMenuVisible, c.tool) << c.name;
    EXPECT_EQ(ui.ExportMenuEnabled, c.exportMenu) << c.name;
  }
  // Hidden entries stay hidden whatever the state.
  const TMainUiState ui = ComputeMainUiState(WithSet(), QStringLiteral("Quorvan"));
  // Checked on a set with every window present, the state most likely to show them.
  for (A id : {A::Variogram, A::ImageReg, A::ImageTransform, A::ExportPrescription})
    EXPECT_FALSE(ui[id].Visible) << MainActionDecl(id).Name;
}

// One layer leaves nothing to choose, so points and raster export run without the layer-choice
// window; with two layers they need it and go off while it is missing.
TEST_F(MainActionsTest, ExportsNeedTheLayerChoiceOnlyWhenThereIsAChoice) {
  TMainState s = WithSet(1);
  s.Available.ExportLayerChoice = false;
  TMainUiState ui = ComputeMainUiState(s, QStringLiteral("Quorvan"));
  EXPECT_TRUE(ui[A::ExportPoints].Enabled);
  EXPECT_TRUE(ui[A::ExportRaster].Enabled);
  EXPECT_FALSE(ui[A::ExportSendToMapInfo].Enabled);  // always a several-choice list
  s.LayerCount = 2;
  ui = ComputeMainUiState(s, QStringLiteral("Quorvan"));
  EXPECT_FALSE(ui[A::ExportPoints].Enabled);
  EXPECT_FALSE(ui[A::ExportRaster].Enabled);
  // A chart window, with no child active, is enough to enable Export Picture even without the
  // layer choice.
  s.ChildCount = s.ChartWindowCount = 1;
  ui = ComputeMainUiState(s, QStringLiteral("Quorvan"));
  EXPECT_TRUE(ui[A::ExportPicture].Enabled);
}

TEST_F(MainActionsTest, CaptionNamesTheSetWithoutItsFolder) {
  EXPECT_EQ(ComputeMainUiState(TMainState{}, QStringLiteral("Quorvan")).Caption, "Quorvan");
  // The caption is the base name, " - " and the file name without its folder; with no set it is
  // the base alone.
  EXPECT_EQ(ComputeMainUiState(WithSet(), QStringLiteral("Quorvan")).Caption, "Quorvan - North.ogs");
}

// The toolbar checks copy the bar flags directly and need no set; neighbouring flags alternate so
// that a swapped mapping would fail.
TEST_F(MainActionsTest, ToolBarChecksFollowTheBars) {
  TMainState s;
  s.MainBarVisible = false;
  s.ChartBarVisible = true;
  s.ToolsBarVisible = false;
  s.DataInspectionVisible = true;
  s.StatusBarVisible = false;
  const TMainUiState ui = ComputeMainUiState(s, QStringLiteral("Quorvan"));
  EXPECT_FALSE(ui[A::MainToolbar].Checked);
  EXPECT_TRUE(ui[A::ChartToolBar].Checked);
  EXPECT_FALSE(ui[A::ToolToolbar].Checked);
  EXPECT_TRUE(ui[A::DataInspection].Checked);
  EXPECT_FALSE(ui[A::StatusBar].Checked);
}

}  // namespace
}  // namespace quorvan
