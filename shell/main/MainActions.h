#pragma once
// The main window's commands, declared once (name, caption, tool-bar image, check box), and
// the one function that decides, from the program's state, which are enabled, checked and
// visible, which menus show, and the window caption.

#include <QKeySequence>
#include <QList>
#include <QString>
#include <array>
#include <cstddef>

#include "shell/main/ChartTool.h"

namespace quorvan {

class TChartOptions;

enum class TMainAction : int {
  FileNew,
  FileOpen,
  FileClose,
  FileSave,
  FileSaveAs,
  FileImport,
  FilePrint,
  FileExit,
  ImageReg,
  ImageTransform,
  ManageLayers,
  LayerMath,
  ScatterPlot,
  Histogram,
  Variogram,
  AddNewLayers,
  Options,
  MainToolbar,
  ChartToolBar,
  ToolToolbar,
  DataInspection,
  StatusBar,
  Cascade,
  TileHorizontally,
  TileVertically,
  MinimizeAll,
  WindowClose,
  WindowCloseAll,
  About,
  ContentsAndIndex,
  Selector,
  ZoomIn,
  ZoomOut,
  Rotate,
  Move,
  ChartProperties,
  ChartShadingManager,
  ChartResetView,
  ChartCopyView,
  ChartSavePictureAs,
  ChartCloseChart,
  GraphCloseGraph,
  GraphRegressionLine,
  // The chart switches: the first eight are check boxes of the chart options.
  Chart3d,
  LayerContoured,
  LayerContourLines,
  LayerMesh,
  FloorContoured,
  FloorContourLines,
  CeilingContoured,
  CeilingContourLines,
  LayerUseCells,
  ChartLegendNone,
  ChartLegendRight,
  ChartLegendLeft,
  ChartLegendTop,
  ChartLegendBottom,
  LayerDataType,
  // The entries of File > Export.
  ExportSendToMapInfo,
  ExportSendToGeoTiff,
  ExportSurferContour,
  ExportSurferWireframe,
  ExportSurferVector,
  ExportSurferRelief,
  ExportRaster,
  ExportPoints,
  ExportRegions,
  ExportContours,
  ExportData,
  ExportPicture,
  ExportPrescription,
  // Edit, and the layer panel's switch in View.
  EditUndo,
  EditRedo,
  EditCopy,
  LayerPanel,
};

inline constexpr std::size_t MainActionCount = std::size_t(TMainAction::LayerPanel) + 1;

struct TMainActionDecl {
  TMainAction Id;
  const char* Name;     // object name: "FileNewAction"
  const char* Caption;  // with its "&" accelerator
  int Image;            // index into the tool-bar images; -1 none
  bool Checkable;
  // The platform's key for the standard commands (new, open, save, print, ...).
  QKeySequence::StandardKey Key = QKeySequence::UnknownKey;
};

// Every command, in TMainAction order.
const std::array<TMainActionDecl, MainActionCount>& MainActionDecls();
const TMainActionDecl& MainActionDecl(TMainAction id);
// The keys of a command: the platform's for its standard key, or where the platform has none
// (Quit and Save As under some desktops) the usual Ctrl+Q and Ctrl+Shift+S.
QList<QKeySequence> MainActionKeys(TMainAction id);

enum class TActiveChild { None, Chart, Graph, Other };

// Which of the other folders' windows and dialogs are there (TWindowFactories entries).
struct TAvailableWindows {
  bool Chart = false;
  bool Graph = false;
  bool GraphParameters = false;
  bool Script = false;
  bool Report = false;
  bool LayerManager = false;
  bool Options = false;
  bool ImportGrid = false;
  bool ExportLayerChoice = false;
  bool RasterExport = false;
  bool ExportContours = false;
  bool SendToMapInfo = false;
  bool SendToSurfer = false;
  bool SendToGeoTiff = false;
};

// The state the commands depend on.
struct TMainState {
  bool SetOpen = false;
  QString SetFileName;  // the open set's file name, with or without folder
  int LayerCount = 0;
  int ChildCount = 0;  // MDI children
  TActiveChild Active = TActiveChild::None;
  // Of the active chart window.
  const TChartOptions* ChartOptions = nullptr;
  bool ChartLayerNumeric = true;
  // Of the active graph window.
  int GraphKind = 0;
  bool GraphShowRegression = false;
  // The active chart's or graph's tool.
  TChartTool Tool = TChartTool::Selector;
  int ChartWindowCount = 0;
  bool MainBarVisible = true;
  bool ChartBarVisible = true;
  bool ToolsBarVisible = true;
  bool DataInspectionVisible = false;
  bool StatusBarVisible = true;
  bool LayerPanelVisible = false;
  // The undo history of the map set (or of the script when its grid has the focus).
  bool CanUndo = false;
  bool CanRedo = false;
  QString UndoText;
  QString RedoText;
  TAvailableWindows Available;
};

struct TActionState {
  bool Enabled = false;
  bool Checked = false;
  bool Visible = true;
  bool operator==(const TActionState&) const = default;
};

struct TMainUiState {
  std::array<TActionState, MainActionCount> Actions{};
  bool MapSetMenuVisible = false;
  bool NewGraphMenuEnabled = false;
  bool GraphMenuVisible = false;
  bool MapMenuVisible = false;
  bool ToolMenuVisible = false;
  bool ExportMenuEnabled = false;
  QString Caption;

  const TActionState& operator[](TMainAction id) const { return Actions[std::size_t(id)]; }
  TActionState& operator[](TMainAction id) { return Actions[std::size_t(id)]; }
};

TMainUiState ComputeMainUiState(const TMainState& state, const QString& programTitle);

}  // namespace quorvan
