#pragma once
// The program's main window: the MDI frame that holds the program options and the one open
// map set, whose life cycle its document controller runs (DocumentController.h: the window
// asks what the controller's steps ask), and carries every menu and tool-bar command. Chart and graph windows are its MDI
// children; the windows and dialogs other folders build are reached through the factories it
// is given (WindowFactories.h). It is the map-set code's IMapSetWindows and the host's window
// list while it lives.
//
// Commands run one at a time: while one runs (a long job lets events through for its progress
// window) every other command and closing the window are refused. A command's exception is
// shown in an error box and ends that command only.

#include <QDockWidget>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "mapsets/model/GridSet.h"
#include "mapsets/options/ProgramOptions.h"
#include "platform/host/Services.h"
#include "shell/charts/ChartWindowHost.h"
#include "shell/graphs/GraphWindowHost.h"
#include "shell/main/DocumentController.h"
#include "shell/main/MainActions.h"
#include "shell/main/MainFormSettings.h"
#include "shell/main/WindowFactories.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

namespace quorvan {

class TDrillDownForm;
class TLayerPanel;
class TUndoHistory;
class TProgressForm;
class ScopedMapSetWindows;

class TMainForm final : public QMainWindow {
  Q_OBJECT

 public:
  // FormCreate: the units kit, the cell-data and progress windows, the options from the
  // settings store, the tool-bar images. StartUpOK() tells whether all of it succeeded.
  explicit TMainForm(TWindowFactories factories, QWidget* parent = nullptr);
  ~TMainForm() override;

  bool StartUpOK() const { return FStartUpOK; }
  // Why start-up failed; empty when it did not.
  const QString& StartUpError() const { return FStartUpError; }
  // The command-line parameters the start-up step reads (the first names a map set).
  void SetStartUpParameters(const QStringList& parameters) { FParameters = parameters; }

  // --- Map-set life cycle (TDocumentController decides, the window asks) ---
  // Closes the open set, asking first about it and its script (Force: dropping their changes
  // unasked); false when the user cancelled or a save failed, and then the set, its windows
  // and its script stay.
  bool CloseMapSet(bool force);
  // The questions before New and Open; false when the user cancelled or a save failed.
  bool QuerySaveChanges();
  // The wizard starts with PointFiles among its source files (files dropped on the window).
  void NewMapSet(const QStringList& pointFiles = {});
  // An empty name asks with the open dialog.
  void OpenMapSet(const QString& fileName);
  // The set's file read again in its place, as the user chose when another program had changed
  // it: the script's question comes first, and Cancel there keeps the set, modified.
  void ReloadMapSet(const QString& fileName);
  // Saves the open set under its name (Save As for a set never saved); false when not saved.
  bool SaveMapSet();
  bool SaveMapSetAs();
  void AddNewLayers(const QStringList& pointFiles = {});
  void ImportGrid();
  // Imports FileName through the import filter FilterIndex, without the file dialog.
  void ImportGridFile(const QString& fileName, int filterIndex);
  // Files dropped on the window (DroppedFiles.h), one after the other: a map set opens, a
  // script opens in the script window, point files start the grid wizard (Add New Layers
  // with an open set), a raster is imported. False when none was taken.
  bool OpenDroppedFiles(const QStringList& files);
  // A script file into the script window on the open map set; with none open, the user
  // chooses the set to run it on first (in the script's folder, the set beside it proposed).
  // False when not opened.
  bool OpenScriptOnMapSet(const QString& file);
  void ExportLayers(TExportKind kind);
  void SendToMapInfo();
  void SendToGeoTiff();
  void SendToSurfer(host::TSurferMap view);
  void GraphData(TGraphKind kind);
  void SetTool(TChartTool tool);
  // The "Map Analysis" window, made on first use as a dock of this window (it floats when the
  // user pulls it out), so that it is never lost behind the main window.
  QWidget* GetScriptingForm();
  void FreeScriptingForm();
  // Shows the script window's dock (made on demand) and gives it the focus.
  void ShowScriptingForm();

  // --- Start-up ---
  // The deferred start-up step: the map set named by the first parameter, or the quick-start
  // dialog and its start action. Runs once, after the window first shows.
  void WMStartUp();
  // 0 new map set, 1 the last one (else the open dialog), 2 the open dialog, 3 nothing.
  void RunStartAction(int action);

  // Recomputes every command's state, the menus and the caption.
  void UpdateActions();
  // UpdateActions once the events now waiting have been handled (many changes, one update).
  void ScheduleUpdateActions();
  // The history Edit > Undo works on: the script grid's while it has the focus, else the open
  // map set's; null when neither.
  const TUndoHistory* ActiveHistory() const;

  // Runs a command as its menu entry does (a check box entry changes its check first); a
  // disabled command does nothing.
  void Execute(TMainAction id);
  QAction* Action(TMainAction id) const { return FActions[std::size_t(id)]; }

  TGridSet* GridSet() const { return FController ? FController->GridSet() : nullptr; }
  // The open map set's document; null when none is open.
  TMapSetDocument* Document() const { return FController ? FController->Document() : nullptr; }
  TProgramOptions& Options() { return *FOptions; }
  // The windows and dialogs of other folders, as given at creation.
  const TWindowFactories& Factories() const { return FFactories; }
  QMdiArea* MdiArea() const { return FMdiArea; }
  TDrillDownForm* DrillDown() const { return FDrillDown; }
  QWidget* ScriptingForm() const { return FScriptingForm; }
  QDockWidget* ScriptingDock() const { return FScriptDock; }
  TLayerPanel* LayerPanel() const { return FLayerPanel; }
  QDockWidget* LayerPanelDock() const { return FLayerDock; }
  // The chart windows of the layer with id Id (hidden ones too), first made first.
  QList<QMdiSubWindow*> LayerChartWindows(TLayerId id) const;
  // The layer panel's tick: shows the layer's chart windows (opening one when none is open)
  // or hides them; a hidden window stays open and is saved with the set as minimised.
  void ShowLayerCharts(TLayerId id, bool shown);
  // Opens the layer's chart, or brings the first one to the front.
  void OpenLayerChart(TLayerId id);
  const TRecentFiles& RecentFiles() const { return FRecentFiles; }
  QMenu* OverlayMenu() const { return FOverlayMenu; }

  // The MDI children, front first.
  QList<QMdiSubWindow*> ChildWindows() const;
  // The chart or graph window in an MDI child; null for any other child.
  IChartWindow* ChartOf(QMdiSubWindow* window) const;
  IGraphWindow* GraphOf(QMdiSubWindow* window) const;
  // The chart and graph windows among the MDI children, as dialogs that change them see them.
  TDisplayWindows DisplayWindows() const;
  // The main window as the report dialog reaches it.
  TReportHost ReportHost();
  // The active MDI child (it stays current while a tool window has the focus).
  QMdiSubWindow* ActiveChild() const;

  // Every open window as the Window menu lists it: the MDI children in the order they were
  // made, the script window, then the program's other windows of their own (reports, text
  // windows) that are shown. ActivateWindow brings one to the front.
  QList<host::HostWindow> OpenWindows() const;
  void ActivateWindow(void* handle);
  // Fills the Window menu's list of open windows (done as the menu opens).
  void RebuildWindowList();

  // The main window's settings as they are now (place, tool bars, recent files).
  TMainFormSettings CurrentSettings() const;

 signals:
  // The start-up step has run.
  void StartUpFinished();
  // The window closed for good (the program ends).
  void Closed();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class TMapSetWindowsAdapter;
  class TWindowHostAdapter;
  class TChartWindowHostAdapter;
  class TGraphWindowHostAdapter;
  class TDocumentWindowsAdapter;

  void CreateActions();
  void CreateMenus();
  void CreateToolBars();
  void RebuildRecentFilesMenu();
  void ApplySettings(const TMainFormSettings& settings);
  void SaveSettings();
  TMainState CurrentState() const;
  void RunCommand(TMainAction id);

  // An MDI child for Widget: placed by Placement when given, then shown.
  QMdiSubWindow* AddChild(QWidget* widget, bool activate, const std::optional<TWindowPlacement>& placement = {});
  // Which chart or graph window each MDI child's widget is, while it lives.
  void Remember(QWidget* widget, IChartWindow* chart, IGraphWindow* graph);
  void OpenChart(TGridSet& set, const TChartWindowState& state, bool activate,
                 const std::optional<TWindowPlacement>& placement = {});
  void OpenGraph(TGridSet& set, const TGraphWindowState& state, bool restoreView,
                 const std::optional<TWindowPlacement>& placement = {});
  IChartWindow* ActiveChart() const;
  IGraphWindow* ActiveGraph() const;
  // Closes every child; with Destroy, children that refuse are freed all the same.
  void CloseAllChildren(bool markModified, bool destroy);
  void ArrangeTiles(Qt::Orientation orientation);
  void MarkModified();
  void ClearChartChanges();
  // Asks what the controller's step asks, until it ends; whether what follows may go on.
  bool Follow(TDocumentController::TAsk ask);
  // The Save As dialog; none when cancelled.
  std::optional<QString> ChooseSaveAsName();
  // The map set a script opened alone runs on; none when cancelled.
  std::optional<QString> ChooseSetForScript(const QString& script);
  // The layers a send-to command of Kind works on, as the user chose them; nothing when cancelled.
  std::optional<QStringList> ChooseLayersToSend(TExportKind kind);

  // A chart command on the active chart window.
  void ChartCommand(TMainAction id);
  // Edit > Undo (Redo): a layer that comes back gets its chart window again.
  void UndoRedo(bool undo);
  // Edit > Copy: the active chart or graph as a picture on the clipboard.
  void CopyActiveWindow();
  // Follow the histories of the set and of the script window.
  void WatchHistories();
  // The script grid's history while it has the focus.
  TUndoHistory* ScriptHistoryInFocus() const;
  void ChartProperties();
  void LayerMath();
  void ScriptingFormTerminated();
  void CloseSplashScreen();

  TWindowFactories FFactories;
  std::unique_ptr<TDocumentWindowsAdapter> FDocumentWindows;
  std::unique_ptr<TDocumentController> FController;  // the open map set and its life cycle
  std::unique_ptr<TProgramOptions> FOptions;
  QPointer<QWidget> FScriptingForm;
  QPointer<QDockWidget> FScriptDock;
  bool FScriptingWasVisible = false;
  bool FFirstShow = true;
  bool FStartUpOK = false;
  QString FStartUpError;
  bool FBusy = false;
  bool FDestroying = false;
  QStringList FParameters;
  TRecentFiles FRecentFiles;
  QList<QIcon> FImages;

  QMdiArea* FMdiArea = nullptr;
  TDrillDownForm* FDrillDown = nullptr;
  TProgressForm* FProgressForm = nullptr;
  QTimer* FSplashScreenTimer = nullptr;
  std::array<QAction*, MainActionCount> FActions{};
  QMenu* FFileMenu = nullptr;
  QMenu* FExportMenu = nullptr;
  QMenu* FMapSetMenu = nullptr;
  QMenu* FNewGraphMenu = nullptr;
  QMenu* FToolMenu = nullptr;
  QMenu* FGraphMenu = nullptr;
  QMenu* FMapMenu = nullptr;
  QMenu* FOverlayMenu = nullptr;
  QMenu* FWindowMenu = nullptr;
  QDockWidget* FLayerDock = nullptr;
  TLayerPanel* FLayerPanel = nullptr;
  QList<QAction*> FWindowListActions;
  bool FUpdatePending = false;
  QAction* FRecentSeparator = nullptr;
  QList<QAction*> FRecentActions;
  QToolBar* FMainToolBar = nullptr;
  QToolBar* FChartToolBar = nullptr;
  QToolBar* FToolsToolbar = nullptr;

  // The chart windows of layers an undo took away, as they were, for the redo that brings
  // those layers back; forgotten at an undo with nothing to redo.
  std::vector<TChartWindowState> FTakenCharts;

  QHash<const QWidget*, IChartWindow*> FCharts;
  QHash<const QWidget*, IGraphWindow*> FGraphs;

  std::unique_ptr<TMapSetWindowsAdapter> FMapSetWindows;
  std::unique_ptr<TWindowHostAdapter> FWindowHost;
  std::unique_ptr<TChartWindowHostAdapter> FChartWindowHost;
  IChartWindowHost* FPreviousChartWindowHost = nullptr;
  std::unique_ptr<TGraphWindowHostAdapter> FGraphWindowHost;
  IGraphWindowHost* FPreviousGraphWindowHost = nullptr;
  std::unique_ptr<ScopedMapSetWindows> FMapSetWindowsScope;
  std::unique_ptr<host::ScopedServices> FServicesScope;
};

}  // namespace quorvan
