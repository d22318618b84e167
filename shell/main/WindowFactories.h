#pragma once
// How the main window reaches the windows and dialogs that other folders build: the layer
// chart and graph windows (MDI children), the script window, the report, layer-manager and
// options dialogs, and the grid import and export dialogs of the map-set subsystem.
//
// Every entry is empty until its owner fills it (shell/app/FillWindowFactories.cpp); a
// command whose entry is empty is disabled by the main window's enabling table, never run.
// The main window holds its own copy, given at creation, so tests fill only what they need.
//
// The factories return a window's IChartWindow or IGraphWindow, which lives as long as the
// window's widget (Widget()): the widget itself, or an object it owns. The main window puts
// the widget in an MDI frame of its own, places that frame as the map-set file says when the
// window is reopened from one, and frees the widget when the frame closes. A widget's close event is its close question: ignoring it keeps the
// window.
//
// No window reaches the main window through a global. Chart windows reach it through the
// IChartWindowHost it installs (shell/charts/ChartWindowHost.h: its commands, status bar,
// cell-data window, chart windows and the shared save-changes answer), graph windows
// through the IGraphWindowHost (shell/graphs/GraphWindowHost.h: their pop-up commands and the
// enabling of its commands), the report dialog through the TReportHost it is given, the layer
// manager and the options dialog through the TDisplayWindows they are given; ToolCursor(n)
// (ToolbarImages.h) gives the tool cursors.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "mapsets/export/ExportKind.h"
#include "mapsets/model/MapSetWindows.h"
#include "platform/host/OutsidePrograms.h"
#include "shell/charts/ChartWindowHost.h"
#include "shell/main/ChartTool.h"

class QMenu;
class QWidget;

namespace quorvan {

class TGridSet;
class TSurfaceChartForm;
class TUndoHistory;
struct TVariogramModel;

// A layer chart window as the main window drives it.
class IChartWindow {
 public:
  virtual ~IChartWindow() = default;

  virtual QWidget* Widget() = 0;
  // The map set shown (not owned).
  virtual TGridSet* GridSet() const = 0;
  // What the map-set file keeps of the window; Placement is the main window's to fill.
  virtual TChartWindowState State() const = 0;
  // The window as the map-set writer lists it: the widget as its handle, its caption, its
  // unsaved mark and its state (Placement, again, the main window's to fill).
  virtual TMapSetWindow Entry() const = 0;
  // The window's view settings, which the main window's chart switches write.
  virtual TChartOptions& ChartOptions() = 0;
  // The view changed since the map set was last saved.
  virtual void SetChanged(bool changed) = 0;
  // May the window close? With unsaved view changes asks "Do you want to save your changes?"
  // unless the host's SaveChangesAnswer already holds the answer, and keeps it there; false
  // when the user cancelled. The widget's close event asks the same.
  virtual bool CloseQuery() = 0;

  // One of the main window's commands on this window: a chart switch (Checked: the action's
  // new check state), DataType, ResetView, CopyView (to every chart window) or ShadingManager.
  // Each marks the set modified and the window changed as the command says; others do nothing.
  virtual void Command(TChartCommand command, bool checked) = 0;
  // 0 select, 1 zoom in, 2 zoom out, 3 rotate, 4 move.
  virtual TChartTool Tool() const = 0;
  virtual void SetTool(TChartTool tool) = 0;
  // Writes the chart's picture: format 1 JPEG, 2 bitmap, 3 PNG, 4 and 5 SVG (the metafile
  // entries), 6 VRML. An empty file name or format 0 asks for both. False, the error shown,
  // when nothing was written.
  virtual bool SavePicture(const QString& fileName, int format) = 0;
  // Fills Menu (emptied first) with "&None" and one entry per other layer of the set, the
  // shown overlay checked.
  virtual void BuildOverlayMenu(QMenu* menu) = 0;
  // A stored result shown again here (IMapSetWindows::ShowResult without the activation,
  // which the main window does).
  virtual void ShowResult(TGridSet& set, const TResultView& view) = 0;
};

// A graph window as the main window drives it.
class IGraphWindow {
 public:
  virtual ~IGraphWindow() = default;

  virtual QWidget* Widget() = 0;
  virtual TGridSet* GridSet() const = 0;
  // What the map-set file keeps of the window; Placement is the main window's to fill.
  virtual TGraphWindowState State() const = 0;
  // The window's graph options, which the Regression Line command writes.
  virtual TGraphOptions& Options() = 0;

  // Applies the options and texts and redraws; automatic texts are written anew (a layer's new
  // name among them).
  virtual void RefreshGraph() = 0;
  // The header and footer texts (AutomaticText: the window's own), shown at the next refresh.
  virtual void SetHeaderText(const QString& text) = 0;
  virtual void SetFooterText(const QString& text) = 0;
  // The histogram of Layer built again (its classes follow the options).
  virtual void BuildHistogram(TLayerId layer) = 0;
  // A variogram's model curve over its points (nothing for other kinds of graph).
  virtual void ShowVariogramModel(const TVariogramModel& model) { (void)model; }
  // The scatter plot's regression y = Intercept + Slope * x and its R^2 (0 for other kinds).
  virtual double Slope() const = 0;
  virtual double Intercept() const = 0;
  virtual double RSquared() const = 0;
  virtual void ResetGraphView() = 0;
  virtual TChartTool Tool() const = 0;
  virtual void SetTool(TChartTool tool) = 0;
  // Asks for a file and writes the graph's picture.
  virtual void SavePicture() = 0;
};

// The main window's chart and graph windows, front first, for the dialogs that change them
// (the layer manager, the options dialog). Each call lists the windows open at that moment.
struct TDisplayWindows {
  std::function<std::vector<TSurfaceChartForm*>()> Charts;
  std::function<std::vector<IGraphWindow*>()> Graphs;
};

// The main window as the report dialog reaches it: its child windows, front first (those that
// are no chart or graph window are passed over), the active one, and the options dialog's
// Report page on the program defaults (empty: none).
struct TReportHost {
  QList<QWidget*> Windows;
  QWidget* Active = nullptr;
  std::function<void(QWidget* owner)> EditReportOptions;
};

// A layer offered to a choice: its name and its id.
struct TLayerChoice {
  QString Name;
  TLayerId Id = TLayerId::None;
};

// The layers a graph is drawn from: X (the histogram's or variogram's layer) and Y.
struct TGraphLayers {
  TLayerId X = TLayerId::None;
  TLayerId Y = TLayerId::None;
};

struct TWindowFactories {
  // --- Display windows ---

  // A new layer chart window on Set, bound as IMapSetWindows::OpenChartWindow says (without
  // the placement and the activation, which the main window does), not yet shown.
  std::function<IChartWindow*(TGridSet& set, const TChartWindowState& state)> ChartWindow;

  // A new graph window on Set, built for State.Kind (0 scatter plot of Layer and SecondLayer,
  // 1 histogram of Layer, 2 variogram of Layer) with its texts and options; with RestoreView
  // (a window reopened from a map-set file) the four view values are set on its chart.
  // Null when it could not be built (a variogram without usable source points).
  std::function<IGraphWindow*(TGridSet& set, const TGraphWindowState& state, bool restoreView)> GraphWindow;

  // The graph parameters dialog: the layers of a graph of Kind chosen among Layers; nothing
  // when cancelled.
  std::function<std::optional<TGraphLayers>(QWidget* owner, TGraphKind kind, const std::vector<TLayerChoice>& layers)>
      GraphParameters;

  // The "Map Analysis" window, owned by Owner and bound to Set, not yet shown. It calls
  // OnTerminate once it has closed; the main window then frees it.
  std::function<QWidget*(QWidget* owner, TGridSet& set, std::function<void()> onTerminate)> ScriptWindow;
  // Opens the script file in the script window (as its Open does); false when not read.
  std::function<bool(QWidget* scriptWindow, const QString& fileName)> OpenScriptFile;
  // The history of the script window's grid (Edit > Undo while the grid has the focus).
  std::function<TUndoHistory*(QWidget* scriptWindow)> ScriptHistory;
  // The script window's next Save asks for a file name.
  std::function<void()> MarkScriptUntitled;
  // Forgets the rows kept from the last closed script window (its map set closed).
  std::function<void()> ForgetScriptRows;
  // Whether the script has changes not saved: the script window's (when there is one), else
  // the rows a closed one left.
  std::function<bool(QWidget* scriptWindow)> ScriptChanged;
  // The script window's question about its changes ("Save the changes to Sample.scr?"), Yes
  // saving them; false when the user cancelled or the save did not happen.
  std::function<bool(QWidget* scriptWindow)> QuerySaveScript;
  // The main window says how to get its script window, made on demand (empty: no window any
  // more), for the windows that outlive the script window (the Macro window's Continue).
  std::function<void(std::function<QWidget*()> provider)> ProvideScriptWindow;

  // The report selection dialog for Set, modal, on the main window as Host gives it.
  std::function<void(QWidget* owner, TGridSet& set, const TReportHost& host)> ReportForm;
  // The layer manager for Set, modal, changing Windows with the layers.
  std::function<void(QWidget* owner, TGridSet& set, const TDisplayWindows& windows)> LayerManager;
  // The options dialog, modal: on Chart's or Graph's properties when one is given (then the
  // chart is marked changed when its title names a layer), else on the program defaults
  // (Options, written back on OK); Windows are those "Apply to Open Maps" and "Apply to Open
  // Graphs" reach.
  std::function<void(QWidget* owner, TProgramOptions& options, IChartWindow* chart, IGraphWindow* graph,
                     const TDisplayWindows& windows)>
      OptionsDialog;
  // The options dialog with only its Report page, modal, on the program defaults (Options,
  // written back on OK): the report dialog's Options button.
  std::function<void(QWidget* owner, TProgramOptions& options)> ReportOptionsDialog;

  // --- Grid import and export dialogs ---

  // The grid import dialog on FileName of the import filter FilterIndex (1 Surfer, 2 ESRI,
  // 3 MapInfo grid, 4 bare), adding to Set (NewSet: made for this import). True when the file
  // was read and the dialog closed with OK.
  std::function<bool(QWidget* owner, TGridSet& set, bool newSet, int filterIndex, const QString& fileName)>
      ImportGrid;
  // "Export Layers": the names chosen among Names for an export or send-to of Kind (one for
  // the kinds that take one layer, several for the others), in list order; nothing when
  // cancelled.
  std::function<std::optional<QStringList>(QWidget* owner, const QStringList& names, TExportKind kind)>
      ExportLayerChoice;
  // "Export Raster Options" for Layer to FileName in Format (1 Surfer, 2 ESRI, 3 MapInfo grid,
  // 4 points, 5 bare, 6 GeoTIFF, 7 Cloud-Optimized GeoTIFF). True when the export ran.
  std::function<bool(QWidget* owner, TGridSet& set, const QString& layer, int format, const QString& fileName)>
      RasterExport;
  // Contours of Layers as the MapInfo table FileName; false (the error shown) when not written.
  std::function<bool(QWidget* owner, TGridSet& set, const QStringList& layers, const QString& fileName)>
      ExportContours;
  // Send to MapInfo; send to Surfer as maps of View.
  std::function<void(QWidget* owner, TGridSet& set, const QStringList& layers)> SendToMapInfo;
  std::function<void(QWidget* owner, TGridSet& set, const QStringList& layers, host::TSurferMap view)> SendToSurfer;
  // Send to GIS: Layers as GeoTIFFs in a folder the user picks.
  std::function<void(QWidget* owner, TGridSet& set, const QStringList& layers)> SendToGeoTiff;
};

}  // namespace quorvan
