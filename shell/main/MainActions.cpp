/*
 * Declares every main-window command in one compile-time table (object name, caption, tool-bar
 * image index, checkability, optional standard key), indexed by TMainAction, and turns a
 * TMainState snapshot into a TMainUiState. A static_assert holds the table in enum order, so a
 * lookup by id is a plain array index. ComputeMainUiState starts from disabled, unchecked, visible
 * states and fills in each group in turn: the active window's commands, the set's commands,
 * exports, tool bars, edit, window arrangement. It then derives the menu flags from the actions
 * already computed, and the caption last.
 */
#include "shell/main/MainActions.h"

#include <QFileInfo>
#include <algorithm>

#include "mapsets/options/ProgramOptions.h"

namespace quorvan {
namespace {

using A = TMainAction;

// Row order must match TMainAction exactly, and DeclsInOrder rejects any mismatch at compile time.
// Rows without a last field get QKeySequence::UnknownKey, which MainActionKeys turns into no key;
// Image -1 means no icon.
constexpr std::array<TMainActionDecl, MainActionCount> kDecls{{
    {A::FileNew, "FileNewAction", "&New...", 18, false, QKeySequence::New},
    {A::FileOpen, "FileOpenAction", "&Open...", 17, false, QKeySequence::Open},
    {A::FileClose, "FileCloseAction", "&Close", 26, false},
    {A::FileSave, "FileSaveAction", "&Save", 13, false, QKeySequence::Save},
    {A::FileSaveAs, "FileSaveAsAction", "Save &As...", -1, false, QKeySequence::SaveAs},
    {A::FileImport, "FileImportAction", "&Import...", -1, false},
    {A::FilePrint, "FilePrintAction", "&Print...", 2, false, QKeySequence::Print},
    {A::FileExit, "FileExitAction", "E&xit", -1, false, QKeySequence::Quit},
    {A::ImageReg, "ImageRegAction", "Image &Registration", -1, false},
    {A::ImageTransform, "ImageTransformAction", "Image &Transformation", -1, false},
    {A::ManageLayers, "ManageLayersAction", "Ma&nage Layers...", 22, false},
    // The action is "Layer &Math..."; its menu entry, the only place its caption shows, reads so.
    {A::LayerMath, "LayerMathAction", "Map &Analysis...", 11, false},
    {A::ScatterPlot, "ScatterPlotAction", "&Scatter Plot...", -1, false},
    {A::Histogram, "HistogramAction", "&Histogram...", -1, false},
    {A::Variogram, "VariogramAction", "&Variogram Action...", -1, false},
    {A::AddNewLayers, "AddNewLayersAction", "Add New &Layers...", 39, false},
    {A::Options, "OptionsAction", "&Options...", -1, false},
    {A::MainToolbar, "MainToolbarAction", "&Main", -1, true},
    {A::ChartToolBar, "ChartToolBarAction", "M&ap", -1, true},
    {A::ToolToolbar, "ToolToolbarAction", "&Tools", -1, true},
    {A::DataInspection, "DataInspectionAction", "&Data Inspection", -1, true},
    {A::StatusBar, "StatusBarAction", "&Status Bar", -1, true},
    {A::Cascade, "CascadeAction", "&Cascade", 5, false},
    {A::TileHorizontally, "TileHorizontallyAction", "Tile &Horizontally", 9, false},
    {A::TileVertically, "TileVerticallyAction", "&Tile Vertically", 8, false},
    {A::MinimizeAll, "MinimizeAllAction", "&Minimize All", -1, false},
    {A::WindowClose, "WindowCloseAction", "C&lose", -1, false, QKeySequence::Close},
    {A::WindowCloseAll, "WindowCloseAllAction", "Close &All", -1, false},
    {A::About, "AboutAction", "&About...", -1, false},
    {A::ContentsAndIndex, "ContentsAndIndexAction", "&Contents and Index", 19, false, QKeySequence::HelpContents},
    {A::Selector, "SelectorAction", "&Select", 12, true},
    {A::ZoomIn, "ZoomInAction", "Zoom &In", 6, true},
    {A::ZoomOut, "ZoomOutAction", "Zoom &Out", 28, true},
    {A::Rotate, "RotateAction", "Ro&tate", 15, true},
    {A::Move, "MoveAction", "&Move", 1, true},
    {A::ChartProperties, "ChartPropertiesAction", "&Properties...", -1, false},
    {A::ChartShadingManager, "ChartShadingManagerAction", "&Shading Manager...", 3, false},
    {A::ChartResetView, "ChartResetViewAction", "&Reset View", 10, false},
    {A::ChartCopyView, "ChartCopyViewAction", "&Copy View", 0, false},
    {A::ChartSavePictureAs, "ChartSavePictureAsAction", "Save Picture &As...", 16, false},
    {A::ChartCloseChart, "ChartCloseChartAction", "Clo&se Map", -1, false},
    {A::GraphCloseGraph, "GraphCloseGraphAction", "Clo&se Graph", -1, false},
    {A::GraphRegressionLine, "GraphRegressionLineAction", "Regression &Line", -1, true},
    {A::Chart3d, "Chart3dAction", "&3d", 14, true},
    {A::LayerContoured, "LayerContouredAction", "&Contoured", 25, true},
    {A::LayerContourLines, "LayerContourLinesAction", "Contour &Lines", 24, true},
    {A::LayerMesh, "LayerMeshAction", "X-Y &Mesh", 7, true},
    {A::FloorContoured, "FloorContouredAction", "&Contoured", 21, true},
    {A::FloorContourLines, "FloorContourLinesAction", "Contour &Lines", 20, true},
    {A::CeilingContoured, "CeilingContouredAction", "&Contoured", 4, true},
    {A::CeilingContourLines, "CeilingContourLinesAction", "Contour &Lines", 27, true},
    {A::LayerUseCells, "LayerUseCellsAction", "&Use Cells", 37, true},
    {A::ChartLegendNone, "ChartLegendNoneAction", "&None", -1, true},
    {A::ChartLegendRight, "ChartLegendRightAction", "&Right", -1, true},
    {A::ChartLegendLeft, "ChartLegendLeftAction", "&Left", -1, true},
    {A::ChartLegendTop, "ChartLegendTopAction", "&Top", -1, true},
    {A::ChartLegendBottom, "ChartLegendBottomAction", "&Bottom", -1, true},
    {A::LayerDataType, "LayerDataTypeAction", "&DataType", 38, false},
    {A::ExportSendToMapInfo, "SendToMapInfoItem", "Send to &MapInfo", -1, false},
    {A::ExportSendToGeoTiff, "SendToGeoTiffItem", "Send to &GIS (GeoTIFF)", -1, false},
    {A::ExportSurferContour, "SurferContourItem", "&Contour", -1, false},
    {A::ExportSurferWireframe, "SurferWireframeItem", "&Wireframe", -1, false},
    {A::ExportSurferVector, "SurferVectorItem", "&Vector", -1, false},
    {A::ExportSurferRelief, "SurferReliefItem", "&Relief", -1, false},
    {A::ExportRaster, "ExportRasterItem", "&Raster", -1, false},
    {A::ExportPoints, "ExportPointsItem", "&Points", -1, false},
    {A::ExportRegions, "ExportRegionsItem", "R&egions", -1, false},
    {A::ExportContours, "ExportContoursItem", "C&ontours", -1, false},
    {A::ExportData, "ExportDataItem", "&Data", -1, false},
    {A::ExportPicture, "ExportPictureItem", "P&icture", -1, false},
    {A::ExportPrescription, "ExportPrescriptionItem", "Pre&scription", -1, false},
    {A::EditUndo, "EditUndoAction", "&Undo", -1, false, QKeySequence::Undo},
    {A::EditRedo, "EditRedoAction", "&Redo", -1, false, QKeySequence::Redo},
    {A::EditCopy, "EditCopyAction", "&Copy", -1, false, QKeySequence::Copy},
    {A::LayerPanel, "LayerPanelAction", "&Layers", -1, true},
}};

// Compares each row's id with its position; constexpr so the static_assert below can run it.
constexpr bool DeclsInOrder() {
  for (std::size_t i = 0; i < kDecls.size(); ++i)
    if (std::size_t(kDecls[i].Id) != i) return false;
  return true;
}
static_assert(DeclsInOrder(), "declare every action in TMainAction order");

constexpr A kChartSwitches[] = {A::Chart3d,          A::LayerContoured,    A::LayerContourLines, A::LayerMesh,
                                A::FloorContoured,   A::FloorContourLines, A::CeilingContoured,  A::CeilingContourLines,
                                A::LayerUseCells,    A::ChartLegendNone,   A::ChartLegendRight,  A::ChartLegendLeft,
                                A::ChartLegendTop,   A::ChartLegendBottom};
// ComputeMainUiState indexes this array with int(s.Tool), so position i must hold the action of
// tool value i.
constexpr A kTools[] = {A::Selector, A::ZoomIn, A::ZoomOut, A::Rotate, A::Move};

// Every switch is made visible, with its tick from the options. The two contour switches need a
// numeric layer: on a categories layer they keep their stored tick but are disabled. In the legend
// group None is ticked when ShowLegend is off; otherwise the entry whose LegendPos matches 1, 2,
// 16 or 32 is ticked, and any other LegendPos leaves all five unticked.
void SetChartSwitches(TMainUiState& ui, const TChartOptions& o, bool numeric) {
  auto set = [&ui](A id, bool enabled, bool checked) { ui[id] = {enabled, checked, true}; };
  // Floor and ceiling switches are enabled only when Disp3d is on and UseCells is off; any other
  // combination greys them out, though their ticks still follow the options.
  const bool floorAndCeiling = o.Disp3d && !o.UseCells;
  set(A::Chart3d, true, o.Disp3d);
  set(A::LayerContoured, numeric, o.SurfaceContoured);
  set(A::LayerContourLines, numeric, o.SurfaceLines);
  set(A::LayerMesh, true, o.IsMeshed);
  set(A::FloorContoured, floorAndCeiling, o.FloorContoured);
  set(A::FloorContourLines, floorAndCeiling, o.FloorLines);
  set(A::CeilingContoured, floorAndCeiling, o.CeilingContoured);
  set(A::CeilingContourLines, floorAndCeiling, o.CeilingLines);
  set(A::LayerUseCells, true, o.UseCells);
  set(A::ChartLegendNone, true, !o.ShowLegend);
  set(A::ChartLegendRight, true, o.ShowLegend && o.LegendPos == 1);
  set(A::ChartLegendLeft, true, o.ShowLegend && o.LegendPos == 2);
  set(A::ChartLegendTop, true, o.ShowLegend && o.LegendPos == 16);
  set(A::ChartLegendBottom, true, o.ShowLegend && o.LegendPos == 32);
}

}  // namespace

const std::array<TMainActionDecl, MainActionCount>& MainActionDecls() { return kDecls; }

// Plain index into the table, which relies on the table being in enum order.
const TMainActionDecl& MainActionDecl(TMainAction id) { return kDecls[std::size_t(id)]; }

QList<QKeySequence> MainActionKeys(TMainAction id) {
  const QKeySequence::StandardKey key = MainActionDecl(id).Key;
  if (key == QKeySequence::UnknownKey) return {};
  QList<QKeySequence> keys = QKeySequence::keyBindings(key);
  // Where the platform binds nothing for Quit or Save As, the fixed combinations are used instead;
  // other standard keys that have no binding return an empty list.
  if (keys.isEmpty() && key == QKeySequence::Quit) keys << QKeySequence(Qt::CTRL | Qt::Key_Q);
  if (keys.isEmpty() && key == QKeySequence::SaveAs) keys << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
  return keys;
}

TMainUiState ComputeMainUiState(const TMainState& s, const QString& programTitle) {
  TMainUiState ui;
  const TAvailableWindows& has = s.Available;
  auto enable = [&ui](A id, bool enabled) { ui[id].Enabled = enabled; };

  // The active window's commands.
  const bool chart = s.Active == TActiveChild::Chart && s.ChartOptions;
  const bool graph = s.Active == TActiveChild::Graph;
  // A chart counts as active only when its options pointer is set; otherwise the switches keep the
  // default disabled, unchecked state.
  if (chart) SetChartSwitches(ui, *s.ChartOptions, s.ChartLayerNumeric);
  const bool view = chart || graph;
  // Tools are enabled for any active chart or graph, but Rotate needs a chart: with a graph
  // active, the other four are enabled and Rotate is not.
  for (A tool : kTools) enable(tool, view && (tool != A::Rotate || chart));
  // Ticks the current tool's action only; the rest stay unchecked from the defaults.
  if (view) ui[kTools[int(s.Tool)]].Checked = true;
  enable(A::ChartSavePictureAs, view);
  enable(A::ChartResetView, view);
  enable(A::ChartShadingManager, chart);
  enable(A::ChartCopyView, chart);
  enable(A::LayerDataType, chart);
  // Properties also needs the options dialog factory, since it opens that dialog.
  enable(A::ChartProperties, view && has.Options);
  enable(A::ChartCloseChart, view);
  enable(A::GraphCloseGraph, graph);
  // Enabled only for a graph of kind 0, ticked from the graph's option whenever a graph is active,
  // and always visible.
  ui[A::GraphRegressionLine] = {graph && s.GraphKind == 0, graph && s.GraphShowRegression, true};

  // Commands of the open map set.
  const bool set = s.SetOpen;
  // New and Open stay enabled with no set, since they replace or create one.
  enable(A::FileNew, true);
  enable(A::FileOpen, true);
  enable(A::FileClose, set);
  enable(A::FileSave, set);
  enable(A::FileSaveAs, set);
  enable(A::FileImport, has.ImportGrid);
  enable(A::FilePrint, set && has.Report);
  enable(A::FileExit, true);
  enable(A::ManageLayers, set && has.LayerManager);
  enable(A::LayerMath, set && has.Script);
  enable(A::AddNewLayers, set);
  // All three new-graph commands need an open set, the graph window factory and the graph
  // parameters dialog.
  const bool graphs = set && has.Graph && has.GraphParameters;
  enable(A::ScatterPlot, graphs);
  enable(A::Histogram, graphs);
  enable(A::Variogram, graphs);
  // Variogram is computed like the others but hidden; ImageReg, ImageTransform and
  // ExportPrescription are hidden the same way below.
  ui[A::Variogram].Visible = false;
  enable(A::Options, has.Options);
  enable(A::About, true);
  enable(A::ContentsAndIndex, true);
  enable(A::ImageReg, true);
  enable(A::ImageTransform, true);
  ui[A::ImageReg].Visible = false;
  ui[A::ImageTransform].Visible = false;

  // Exports: a choice of layers is needed whenever there is more than one to choose from.
  ui.ExportMenuEnabled = set;
  // The choice dialog is needed only with more than one layer: without it, LayerCount 1 gives
  // choice true and the exports stay enabled, while LayerCount 3 gives false and disables them.
  const bool choice = has.ExportLayerChoice || s.LayerCount <= 1;
  // The send-to commands always go through the layer choice dialog, so they need it whatever the
  // layer count.
  enable(A::ExportSendToMapInfo, set && has.SendToMapInfo && has.ExportLayerChoice);
  enable(A::ExportSendToGeoTiff, set && has.SendToGeoTiff && has.ExportLayerChoice);
  for (A surfer : {A::ExportSurferContour, A::ExportSurferWireframe, A::ExportSurferVector, A::ExportSurferRelief})
    enable(surfer, set && has.SendToSurfer && has.ExportLayerChoice);
  enable(A::ExportRaster, set && has.RasterExport && choice);
  enable(A::ExportPoints, set && choice);
  enable(A::ExportRegions, set && choice);
  enable(A::ExportContours, set && has.ExportContours && choice);
  enable(A::ExportData, set && choice);
  // The picture export chooses among chart windows, not layers: enabled with exactly one chart
  // window, or with several when the choice dialog exists; with none it is disabled.
  enable(A::ExportPicture, set && s.ChartWindowCount > 0 && (has.ExportLayerChoice || s.ChartWindowCount == 1));
  enable(A::ExportPrescription, set && choice);
  ui[A::ExportPrescription].Visible = false;

  // Tool bars and tool windows.
  ui[A::MainToolbar] = {true, s.MainBarVisible, true};
  // Each tool bar and tool window entry is always enabled and visible, ticked as the window is
  // now.
  ui[A::ChartToolBar] = {true, s.ChartBarVisible, true};
  ui[A::ToolToolbar] = {true, s.ToolsBarVisible, true};
  ui[A::DataInspection] = {true, s.DataInspectionVisible, true};
  ui[A::StatusBar] = {true, s.StatusBarVisible, true};
  ui[A::LayerPanel] = {true, s.LayerPanelVisible, true};

  // Edit: the history's next steps name what they undo; Copy takes the active chart or graph.
  enable(A::EditUndo, s.CanUndo);
  // The undo and redo captions are set by the main window from the history texts; only enabling is
  // decided here.
  enable(A::EditRedo, s.CanRedo);
  enable(A::EditCopy, view);

  // Window arrangement.
  const bool children = s.ChildCount > 0;
  // Arranging, minimising and closing windows need at least one listed child window.
  for (A id : {A::Cascade, A::TileHorizontally, A::TileVertically, A::MinimizeAll, A::WindowClose,
               A::WindowCloseAll})
    enable(id, children);

  // Menus.
  ui.NewGraphMenuEnabled = ui[A::ScatterPlot].Enabled || ui[A::Histogram].Enabled || ui[A::Variogram].Enabled;
  // Derived from the Enabled states just computed, so these lines must stay after the sections
  // above. The Map Set menu shows only with an open set and at least one of its commands enabled.
  ui.MapSetMenuVisible = set && (ui.NewGraphMenuEnabled || ui[A::ManageLayers].Enabled ||
                                 ui[A::LayerMath].Enabled || ui[A::AddNewLayers].Enabled);
  ui.GraphMenuVisible = graph;
  ui.MapMenuVisible = chart;
  ui.ToolMenuVisible = view;

  ui.Caption = programTitle;
  // The file name is appended without its folder: "/data/farm.ogs" gives "<title> - farm.ogs".
  if (set) ui.Caption += QStringLiteral(" - ") + QFileInfo(s.SetFileName).fileName();
  return ui;
}

}  // namespace quorvan
