/*
 * The program's main window: an MDI area of chart and graph windows, a menu bar and three tool
 * bars built from the MainActions table, a dockable layer panel, a dockable script window and a
 * cell data window, with a TDocumentController driving the map set's life cycle. Each table
 * action's triggered signal goes to RunCommand, which refuses re-entry through FBusy and ends with
 * UpdateActions. UpdateActions takes a TMainState snapshot, runs ComputeMainUiState and applies
 * the result to actions, menus, caption, undo texts and the layer panel. Nested adapter classes
 * give the map-set code, host services, chart windows, graph windows and the document controller
 * each a narrow view of this window. Chart and graph windows are found through FCharts and
 * FGraphs, keyed by their widget.
 */
#include "shell/main/MainForm.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <optional>

#include "mapsets/export/ExportFileFormats.h"
#include "mapsets/export/MapSetExport.h"
#include "mapsets/model/LayerWindows.h"
#include "mapsets/model/UndoHistory.h"
#include "mapsets/options/ErrorBox.h"
#include "mapsets/options/ProgramTitle.h"
#include "mapsets/options/RegistryValues.h"
#include "mapsets/options/SharedFileDialogs.h"
#include "mapsets/options/ShowHelpTopic.h"
#include "mapsets/options/Unicalc.h"
#include "mapsets/ui/CreateGridWizard.h"
#include "mapsets/ui/ExportVerifyForm.h"
#include "mapsets/ui/FormSettings.h"
#include "mapsets/ui/ProgressForm.h"
#include "mapsets/ui/WindowHelp.h"
#include "shell/app/QuickStartForm.h"
#include "shell/app/SplashScreen.h"
#include "shell/charts/ChartPictureFiles.h"
#include "shell/charts/SurfaceChartForm.h"
#include "shell/main/DrillDownForm.h"
#include "shell/main/DroppedFiles.h"
#include "shell/main/LayerPanel.h"
#include "shell/main/ToolbarImages.h"

namespace quorvan {

namespace {

using A = TMainAction;
using host::Answer;
using host::Buttons;
using host::MessageIcon;

// Property of each MDI frame holding its last geometry while it was neither minimised nor
// maximised; eventFilter keeps it and PlacementOf reads it, so a saved window comes back at its
// normal size.
const char kNormalGeometry[] = "quorvanNormalGeometry";
// A chart window the layer panel hid: still open, listed and saved (as minimised).
const char kHiddenByPanel[] = "quorvanHiddenByPanel";

QString ShortName(const QString& fileName) { return QFileInfo(fileName).fileName(); }

// A name counts as having a folder only when it contains '/'; a bare name has none.
bool HasFolder(const QString& fileName) { return fileName.contains(QLatin1Char('/')); }

// Sets the flag for the life of the object.
class TBusy {
 public:
  // Keeps the flag's old value and restores it in the destructor, so a nested TBusy leaves an
  // outer one's true in place.
  explicit TBusy(bool& flag) : FFlag(flag), FOld(flag) { FFlag = true; }
  ~TBusy() { FFlag = FOld; }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

 private:
  bool& FFlag;
  bool FOld;
};

void ShowCommandError(const std::exception& e) { ShowErrorBox(QString::fromStdString(e.what()), ProgramTitle); }

// The main window's action of each chart command, in TChartCommand order.
constexpr A kChartActions[ChartCommandCount] = {
    A::Chart3d,         A::LayerContoured,    A::LayerContourLines,   A::LayerMesh,
    A::FloorContoured,  A::FloorContourLines, A::CeilingContoured,    A::CeilingContourLines,
    A::LayerUseCells,   A::ChartLegendNone,   A::ChartLegendRight,    A::ChartLegendLeft,
    A::ChartLegendTop,  A::ChartLegendBottom, A::ChartResetView,      A::ChartCopyView,
    A::LayerDataType,   A::ChartProperties,   A::ChartShadingManager, A::ChartSavePictureAs,
    A::ChartCloseChart};

// The chart command an action runs on a chart window.
std::optional<TChartCommand> ChartCommandOf(A id) {
  // Linear search of kChartActions; the position found is the TChartCommand value. Tool, edit and
  // file actions give nullopt.
  for (int i = 0; i < ChartCommandCount; ++i)
    if (kChartActions[i] == id) return TChartCommand(i);
  return std::nullopt;
}

}  // namespace

// The map-set code's view of the main window's chart and graph windows.
class TMainForm::TMapSetWindowsAdapter final : public IMapSetWindows {
 public:
  explicit TMapSetWindowsAdapter(TMainForm& form) : FForm(form) {}

  // Lists charts and graphs in ChildWindows order (topmost first), each with its frame's
  // placement; frames of other kinds are skipped.
  std::vector<TMapSetWindow> ListWindows() const override {
    std::vector<TMapSetWindow> list;
    for (QMdiSubWindow* sub : FForm.ChildWindows()) {
      TMapSetWindow w;
      if (IChartWindow* chart = FForm.ChartOf(sub)) {
        // A chart gives its whole entry, and only the placement is replaced from the frame;
        // std::get requires that entry's state to hold a TChartWindowState.
        w = chart->Entry();
        std::get<TChartWindowState>(w.State).Placement = PlacementOf(sub);
      } else if (IGraphWindow* graph = FForm.GraphOf(sub)) {
        TGraphWindowState state = graph->State();
        state.Placement = PlacementOf(sub);
        // A graph's handle is its widget, which SubOf later matches against the frames.
        w.Handle = graph->Widget();
        w.Caption = sub->windowTitle();
        w.State = std::move(state);
      } else {
        continue;
      }
      list.push_back(std::move(w));
    }
    return list;
  }

  void OpenChartWindow(TGridSet& set, const TChartWindowState& state, bool activate,
                       const std::optional<TWindowPlacement>& placement) override {
    FForm.OpenChart(set, state, activate, placement);
  }

  void OpenGraphWindow(TGridSet& set, const TGraphWindowState& state,
                       const std::optional<TWindowPlacement>& placement) override {
    FForm.OpenGraph(set, state, true, placement);
  }

  // Shows a result only in a chart window that is still open; a handle matching no frame, or a
  // non-chart frame, does nothing.
  void ShowResult(void* handle, TGridSet& set, const TResultView& view) override {
    QMdiSubWindow* sub = SubOf(handle);
    IChartWindow* chart = FForm.ChartOf(sub);
    if (!chart) return;
    chart->ShowResult(set, view);
    // The frame may have been hidden by the layer panel, so it is shown before it is made active
    // and focused.
    sub->show();
    FForm.MdiArea()->setActiveSubWindow(sub);
    sub->widget()->setFocus();
  }

  void MarkSaved(void* handle) override {
    if (IChartWindow* chart = FForm.ChartOf(SubOf(handle))) chart->SetChanged(false);
  }

  void SetChart3dChecked(bool checked) override { FForm.Action(A::Chart3d)->setChecked(checked); }

  void CloseMapSet(bool force) override { FForm.CloseMapSet(force); }

 private:
  // The frame of the window whose widget is Handle, while it is open.
  QMdiSubWindow* SubOf(void* handle) const {
    for (QMdiSubWindow* sub : FForm.ChildWindows())
      if (sub->widget() == handle) return sub;
    return nullptr;
  }

  // Uses the remembered normal geometry when it is valid, else the current one. The state codes
  // are 1 minimised (including frames the layer panel hid), 2 maximised and 0 normal, the same
  // codes AddChild reads back.
  static TWindowPlacement PlacementOf(const QMdiSubWindow* sub) {
    const QRect normal = sub->property(kNormalGeometry).toRect();
    const QRect r = normal.isValid() ? normal : sub->geometry();
    const bool minimised = sub->isMinimized() || sub->property(kHiddenByPanel).toBool();
    return {r.left(), r.top(), r.width(), r.height(), minimised ? 1 : (sub->isMaximized() ? 2 : 0)};
  }

  TMainForm& FForm;
};

// The host's window list: the chart and graph windows, then the script window.
class TMainForm::TWindowHostAdapter final : public host::IWindowHost {
 public:
  explicit TWindowHostAdapter(TMainForm& form) : FForm(form) {}

  // Charts and graphs are labelled by kind and any other frame as Other; the script window, when
  // it exists, comes last with its widget as the handle.
  QList<host::HostWindow> Windows() const override {
    QList<host::HostWindow> list;
    for (QMdiSubWindow* sub : FForm.ChildWindows()) {
      host::WindowKind kind = host::WindowKind::Other;
      if (FForm.ChartOf(sub)) kind = host::WindowKind::Chart;
      else if (FForm.GraphOf(sub)) kind = host::WindowKind::Graph;
      list.append({kind, sub->windowTitle(), sub});
    }
    if (FForm.FScriptingForm)
      list.append({host::WindowKind::Script, FForm.FScriptingForm->windowTitle(), FForm.FScriptingForm.data()});
    return list;
  }

  void Activate(void* handle) override { FForm.ActivateWindow(handle); }

 private:
  TMainForm& FForm;
};

// The chart windows' view of the main window: its commands, status bar, cell-data
// window and chart windows.
class TMainForm::TChartWindowHostAdapter final : public IChartWindowHost {
 public:
  explicit TChartWindowHostAdapter(TMainForm& form) : FForm(form) {}

  QAction* ChartAction(TChartCommand command) override {
    const int i = int(command);
    // Null before start-up has succeeded, when the actions may not all exist, and for an index
    // outside the table.
    return i >= 0 && i < ChartCommandCount && FForm.FStartUpOK ? FForm.Action(kChartActions[i]) : nullptr;
  }

  // The enabling rules are the main window's table, whichever window asks.
  void UpdateActions() override { FForm.UpdateActions(); }

  void SetStatusText(const QString& text) override {
    // Status text is dropped unless start-up succeeded.
    if (FForm.FStartUpOK) FForm.statusBar()->showMessage(text);
  }

  IDataInspection* DataInspection() override { return FForm.FDrillDown; }

  // Only frames whose widget is a TSurfaceChartForm, found by qobject_cast, in ChildWindows order.
  std::vector<TSurfaceChartForm*> ChartWindows() const override {
    std::vector<TSurfaceChartForm*> list;
    for (QMdiSubWindow* sub : FForm.ChildWindows())
      if (auto* chart = qobject_cast<TSurfaceChartForm*>(sub->widget())) list.push_back(chart);
    return list;
  }

  TSaveChangesAnswer& SaveChangesAnswer() override { return FForm.FController->SaveChangesAnswer(); }

 private:
  TMainForm& FForm;
};

// The document controller's view of the main window: the set's windows, its script and the
// recent files.
class TMainForm::TDocumentWindowsAdapter final : public IDocumentWindows {
 public:
  explicit TDocumentWindowsAdapter(TMainForm& form) : FForm(form) {}

  void ClearChartChanges() override { FForm.ClearChartChanges(); }
  // Frees the script window first, then closes and destroys all MDI children while the set they
  // show still exists.
  void CloseSetWindows() override {
    FForm.FreeScriptingForm();
    FForm.CloseAllChildren(false, true);
  }
  bool ScriptChanged() const override {
    // False when no ScriptChanged factory is installed.
    return FForm.FFactories.ScriptChanged && FForm.FFactories.ScriptChanged(FForm.FScriptingForm);
  }
  void ForgetScript() override {
    if (FForm.FFactories.ForgetScriptRows) FForm.FFactories.ForgetScriptRows();
  }
  void FileUsed(const QString& fileName) override {
    // Each used file updates the recent list, rebuilds the File menu's entries and saves the
    // settings at once.
    FForm.FRecentFiles.Add(fileName);
    FForm.RebuildRecentFilesMenu();
    FForm.SaveSettings();
  }

 private:
  TMainForm& FForm;
};

// The main window's commands as graph windows offer them.
class TMainForm::TGraphWindowHostAdapter final : public IGraphWindowHost {
 public:
  explicit TGraphWindowHostAdapter(TMainForm& form) : FForm(form) {}

  // Maps each graph command to the main window's action; Properties, ResetView and SavePictureAs
  // are the same actions the charts use. Before a successful start-up there are none.
  QAction* GraphAction(TGraphCommand command) override {
    if (!FForm.FStartUpOK) return nullptr;
    switch (command) {
      case TGraphCommand::Properties: return FForm.Action(A::ChartProperties);
      case TGraphCommand::ResetView: return FForm.Action(A::ChartResetView);
      case TGraphCommand::SavePictureAs: return FForm.Action(A::ChartSavePictureAs);
      case TGraphCommand::CloseGraph: return FForm.Action(A::GraphCloseGraph);
    }
    return nullptr;
  }

  void UpdateActions() override { FForm.UpdateActions(); }

 private:
  TMainForm& FForm;
};

TMainForm::TMainForm(TWindowFactories factories, QWidget* parent)
    : QMainWindow(parent),
      FFactories(std::move(factories)),
      FDocumentWindows(std::make_unique<TDocumentWindowsAdapter>(*this)),
      FController(std::make_unique<TDocumentController>(*FDocumentWindows)) {
  setObjectName(QStringLiteral("MainForm"));
  SetHelpTopic(this, kMainWindowHelp);
  // Stays false until every step of the try block has run. UpdateActions, SaveSettings, the status
  // text and the chart and graph actions all test it, so after a failed start-up the window is up
  // but these do nothing.
  FStartUpOK = false;
  FMdiArea = new QMdiArea(this);
  FMdiArea->setObjectName(QStringLiteral("MdiArea"));
  FMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(FMdiArea);
  setAcceptDrops(true);
  setWindowTitle(ProgramTitle);
  resize(1000, 700);

  // Any exception is caught and its text kept in FStartUpError; the adapters and scopes below are
  // installed either way.
  try {
    FFirstShow = true;
    InitUnitsCalculator();
    FDrillDown = new TDrillDownForm(this, [this] { UpdateActions(); });
    FProgressForm = new TProgressForm(this);
    FOptions = std::make_unique<TProgramOptions>();
    SetMainOptions(FOptions.get());
    FImages = LoadToolbarImages();
    // Actions first: menus, tool bars and ApplySettings all look them up through Action().
    CreateActions();
    CreateMenus();
    CreateToolBars();
    TLayerPanelHost panelHost;
    // A layer is ticked when at least one of its chart windows is not hidden.
    panelHost.IsShown = [this](TLayerId id) {
      for (QMdiSubWindow* sub : LayerChartWindows(id))
        if (!sub->isHidden()) return true;
      return false;
    };
    panelHost.SetShown = [this](TLayerId id, bool shown) { ShowLayerCharts(id, shown); };
    panelHost.Open = [this](TLayerId id) { OpenLayerChart(id); };
    FLayerPanel = new TLayerPanel(std::move(panelHost));
    FLayerDock = new QDockWidget(QStringLiteral("Layers"), this);
    FLayerDock->setObjectName(QStringLiteral("LayerPanelDock"));
    FLayerDock->setWidget(FLayerPanel);
    addDockWidget(Qt::LeftDockWidgetArea, FLayerDock);
    // Deferred by a zero-time timer so that the View > Layers tick is read after the dock's change
    // has finished; skipped while this window is being destroyed.
    connect(FLayerDock, &QDockWidget::visibilityChanged, this, [this] {
      if (!FDestroying) QTimer::singleShot(0, this, [this] { UpdateActions(); });
    });
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // Hidden from the start, before the first UpdateActions, which keeps it hidden.
    FActions[std::size_t(A::ExportPrescription)]->setVisible(false);
    // Applies the saved geometry, tool-bar visibility and recent files; needs the tool bars and
    // the File menu built above.
    ApplySettings(TMainFormSettings::Load());
    FStartUpOK = true;
  } catch (const std::exception& e) {
    FStartUpOK = false;
    FStartUpError = QString::fromStdString(e.what());
  }

  FMapSetWindows = std::make_unique<TMapSetWindowsAdapter>(*this);
  FWindowHost = std::make_unique<TWindowHostAdapter>(*this);
  FChartWindowHost = std::make_unique<TChartWindowHostAdapter>(*this);
  // Installing returns the previous host, kept so the destructor can put it back; the same holds
  // for the graph host below.
  FPreviousChartWindowHost = InstallChartWindowHost(FChartWindowHost.get());
  FGraphWindowHost = std::make_unique<TGraphWindowHostAdapter>(*this);
  FPreviousGraphWindowHost = InstallGraphWindowHost(FGraphWindowHost.get());
  // Scoped registrations stay in force while these members live; the destructor resets them in a
  // fixed order.
  FMapSetWindowsScope = std::make_unique<ScopedMapSetWindows>(*FMapSetWindows);
  host::Services services;
  services.windows = FWindowHost.get();
  services.progress = FProgressForm;
  FServicesScope = std::make_unique<host::ScopedServices>(services);
  // Lets the script code get the script window, made on demand; the destructor withdraws this with
  // an empty function.
  if (FFactories.ProvideScriptWindow) FFactories.ProvideScriptWindow([this] { return GetScriptingForm(); });

  FSplashScreenTimer = new QTimer(this);
  FSplashScreenTimer->setSingleShot(true);
  // The splash screen goes after 3000 ms at the latest; start-up closes it sooner, before any
  // dialog.
  FSplashScreenTimer->setInterval(3000);
  connect(FSplashScreenTimer, &QTimer::timeout, this, &TMainForm::CloseSplashScreen);
  FSplashScreenTimer->start();

  connect(FMdiArea, &QMdiArea::subWindowActivated, this, [this] { UpdateActions(); });
  // Edit > Undo follows the focus between the script grid and the rest.
  connect(qApp, &QApplication::focusChanged, this, [this] { ScheduleUpdateActions(); });
  // Only after a successful start-up, when every action and menu exists.
  if (FStartUpOK) UpdateActions();
}

TMainForm::~TMainForm() {
  // From here on the deferred updates, destroyed handlers and UpdateActions do nothing, since they
  // would reach members being torn down.
  FDestroying = true;
  // Stops the focus-change updates before anything is deleted.
  disconnect(qApp, nullptr, this, nullptr);
  // Children go while the set they show, and this window's lists of them, still exist; closed
  // ones waiting to be freed too.
  QList<QPointer<QMdiSubWindow>> children;
  // Frames are collected as QPointers first: one deleted as a side effect of an earlier delete
  // becomes null, and deleting null does nothing.
  for (QMdiSubWindow* sub : FMdiArea->findChildren<QMdiSubWindow*>()) children << sub;
  for (const QPointer<QMdiSubWindow>& sub : children) delete sub.data();
  delete FScriptingForm.data();
  delete FScriptDock.data();
  // The dock would tell this half-destroyed window that it was hidden.
  delete FLayerDock;
  FLayerDock = nullptr;
  // The panel was the dock's widget and went with it; the pointer is cleared so nothing reaches it
  // later.
  FLayerPanel = nullptr;
  delete FDrillDown;
  FDrillDown = nullptr;
  // The controller is reset before the service and window scopes end and before the previous chart
  // and graph hosts are put back.
  FController.reset();
  FServicesScope.reset();
  FMapSetWindowsScope.reset();
  InstallChartWindowHost(FPreviousChartWindowHost);
  InstallGraphWindowHost(FPreviousGraphWindowHost);
  if (FFactories.ProvideScriptWindow) FFactories.ProvideScriptWindow({});
  // Clears the global options pointer only when this window made the options.
  if (FOptions) SetMainOptions(nullptr);
}

void TMainForm::CreateActions() {
  // One QAction per table row, stored at its enum index in FActions; each one triggers RunCommand
  // with its id, so all command dispatch goes through one switch.
  for (const TMainActionDecl& decl : MainActionDecls()) {
    auto* action = new QAction(QString::fromLatin1(decl.Caption), this);
    action->setObjectName(QString::fromLatin1(decl.Name));
    action->setCheckable(decl.Checkable);
    action->setShortcuts(MainActionKeys(decl.Id));
    // Image indices past the loaded images are skipped, so a short image list leaves icons off
    // instead of reading out of range.
    if (decl.Image >= 0 && decl.Image < FImages.size()) action->setIcon(FImages[decl.Image]);
    const TMainAction id = decl.Id;
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    FActions[std::size_t(id)] = action;
  }
  // Captions that repeat in several menus say on the tool bar which they are.
  const std::pair<A, const char*> tips[] = {
      {A::LayerContoured, "Layer Contoured"},     {A::LayerContourLines, "Layer Contour Lines"},
      {A::FloorContoured, "Floor Contoured"},     {A::FloorContourLines, "Floor Contour Lines"},
      {A::CeilingContoured, "Ceiling Contoured"}, {A::CeilingContourLines, "Ceiling Contour Lines"},
      {A::LayerMath, "Map analysis"},              {A::ChartResetView, "Reset View"}};
  for (const auto& [id, tip] : tips) Action(id)->setToolTip(QString::fromLatin1(tip));
  // Runs after the tool tips are set so the overrides also reach the status bar; other actions get
  // their tool tip, which Qt takes from the caption.
  for (QAction* action : FActions) action->setStatusTip(action->toolTip());
  // Copy takes the active chart or graph: the key stays with the tool windows' own copy (the
  // script grid's) while they have the focus.
  Action(A::EditCopy)->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // Added to the MDI area so that its widget-with-children context covers the chart and graph
  // windows inside it.
  FMdiArea->addAction(Action(A::EditCopy));
  // Hidden at once, before any UpdateActions runs; the computed state keeps them hidden.
  Action(A::Variogram)->setVisible(false);
  Action(A::ImageReg)->setVisible(false);
  Action(A::ImageTransform)->setVisible(false);
}

void TMainForm::CreateMenus() {
  QMenuBar* bar = menuBar();
  // An action may sit in several menus and tool bars; enabling or ticking it once updates every
  // place.
  auto add = [this](QMenu* menu, std::initializer_list<A> ids) {
    for (A id : ids) menu->addAction(Action(id));
  };

  FFileMenu = bar->addMenu(QStringLiteral("&File"));
  FFileMenu->setObjectName(QStringLiteral("FileMenu"));
  add(FFileMenu, {A::FileNew, A::FileOpen, A::FileClose});
  FFileMenu->addSeparator();
  add(FFileMenu, {A::FileSave, A::FileSaveAs});
  FFileMenu->addSeparator();
  add(FFileMenu, {A::FileImport});
  FExportMenu = FFileMenu->addMenu(QStringLiteral("&Export"));
  FExportMenu->setObjectName(QStringLiteral("ExportMenu"));
  add(FExportMenu, {A::ExportSendToMapInfo, A::ExportSendToGeoTiff});
  QMenu* surfer = FExportMenu->addMenu(QStringLiteral("Send to S&urfer"));
  add(surfer, {A::ExportSurferContour, A::ExportSurferWireframe, A::ExportSurferVector, A::ExportSurferRelief});
  FExportMenu->addSeparator();
  add(FExportMenu, {A::ExportRaster, A::ExportPoints, A::ExportRegions, A::ExportContours, A::ExportData,
                    A::ExportPicture, A::ExportPrescription});
  FFileMenu->addSeparator();
  add(FFileMenu, {A::FilePrint, A::ImageReg, A::ImageTransform});
  // RebuildRecentFilesMenu inserts the recent-file entries between this separator and Exit.
  FRecentSeparator = FFileMenu->addSeparator();
  add(FFileMenu, {A::FileExit});

  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("EditMenu"));
  add(edit, {A::EditUndo, A::EditRedo});
  edit->addSeparator();
  add(edit, {A::EditCopy});

  FMapSetMenu = bar->addMenu(QStringLiteral("Map &Set"));
  FMapSetMenu->setObjectName(QStringLiteral("MapSetMenu"));
  add(FMapSetMenu, {A::ManageLayers, A::LayerMath});
  FNewGraphMenu = FMapSetMenu->addMenu(QStringLiteral("New Gra&ph"));
  FNewGraphMenu->setObjectName(QStringLiteral("NewGraphMenu"));
  add(FNewGraphMenu, {A::ScatterPlot, A::Histogram, A::Variogram});
  add(FMapSetMenu, {A::AddNewLayers});

  FToolMenu = bar->addMenu(QStringLiteral("&Tool"));
  FToolMenu->setObjectName(QStringLiteral("ToolMenu"));
  add(FToolMenu, {A::Selector, A::ZoomIn, A::ZoomOut, A::Rotate, A::Move});
  FToolMenu->addSeparator();
  add(FToolMenu, {A::ChartResetView});

  FGraphMenu = bar->addMenu(QStringLiteral("Gra&ph"));
  FGraphMenu->setObjectName(QStringLiteral("GraphMenu"));
  add(FGraphMenu, {A::ChartProperties, A::ChartResetView, A::GraphRegressionLine, A::ChartSavePictureAs,
                   A::GraphCloseGraph});

  FMapMenu = bar->addMenu(QStringLiteral("&Map"));
  FMapMenu->setObjectName(QStringLiteral("MapMenu"));
  add(FMapMenu, {A::ChartProperties});
  FMapMenu->addSeparator();
  QMenu* layer = FMapMenu->addMenu(QStringLiteral("&Layer"));
  add(layer, {A::LayerContoured, A::LayerContourLines, A::LayerMesh, A::LayerUseCells, A::LayerDataType});
  QMenu* floor = FMapMenu->addMenu(QStringLiteral("&Floor"));
  add(floor, {A::FloorContoured, A::FloorContourLines});
  QMenu* ceiling = FMapMenu->addMenu(QStringLiteral("C&eiling"));
  add(ceiling, {A::CeilingContoured, A::CeilingContourLines});
  QMenu* legend = FMapMenu->addMenu(QStringLiteral("Le&gend"));
  add(legend, {A::ChartLegendNone, A::ChartLegendRight, A::ChartLegendLeft, A::ChartLegendTop, A::ChartLegendBottom});
  // Left empty here; UpdateActions has the active chart fill it on every update and clears it
  // otherwise.
  FOverlayMenu = FMapMenu->addMenu(QStringLiteral("&Overlay"));
  FOverlayMenu->setObjectName(QStringLiteral("OverlayMenu"));
  FMapMenu->addSeparator();
  add(FMapMenu, {A::Chart3d, A::ChartToolBar, A::ChartCopyView, A::ChartCloseChart});

  QMenu* view = bar->addMenu(QStringLiteral("&View"));
  view->setObjectName(QStringLiteral("ViewMenu"));
  add(view, {A::Options});
  QMenu* toolbars = view->addMenu(QStringLiteral("&Toolbars"));
  add(toolbars, {A::MainToolbar, A::ChartToolBar, A::ToolToolbar});
  add(view, {A::LayerPanel, A::DataInspection, A::StatusBar});

  QMenu* window = bar->addMenu(QStringLiteral("&Window"));
  window->setObjectName(QStringLiteral("WindowMenu"));
  add(window, {A::WindowClose, A::WindowCloseAll});
  window->addSeparator();
  add(window, {A::Cascade, A::TileHorizontally, A::TileVertically, A::MinimizeAll});
  FWindowMenu = window;
  // The window list is rebuilt each time the menu opens, so it shows the windows as they are then.
  connect(window, &QMenu::aboutToShow, this, &TMainForm::RebuildWindowList);

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  add(help, {A::About, A::ContentsAndIndex});
}

void TMainForm::CreateToolBars() {
  auto bar = [this](const QString& name, const QString& title, std::initializer_list<A> ids) {
    QToolBar* toolbar = addToolBar(title);
    toolbar->setObjectName(name);
    toolbar->setIconSize(QSize(20, 20));
    for (A id : ids) toolbar->addAction(Action(id));
    // A bar closed by its own handle or context menu changes visibility; the update brings the
    // View > Toolbars tick along.
    connect(toolbar, &QToolBar::visibilityChanged, this, [this] { UpdateActions(); });
    return toolbar;
  };
  FMainToolBar = bar(QStringLiteral("MainToolBar"), QStringLiteral("Main bar"),
                     {A::FileNew, A::FileOpen, A::FileClose, A::FileSave, A::FilePrint, A::ManageLayers, A::LayerMath,
                      A::Cascade, A::TileHorizontally, A::TileVertically, A::ContentsAndIndex});
  FChartToolBar = bar(QStringLiteral("ChartToolBar"), QStringLiteral("Chart bar"),
                      {A::Chart3d, A::ChartCopyView, A::ChartShadingManager, A::ChartSavePictureAs, A::LayerContoured,
                       A::LayerContourLines, A::LayerMesh, A::LayerUseCells, A::LayerDataType, A::FloorContoured,
                       A::FloorContourLines, A::CeilingContoured, A::CeilingContourLines});
  FToolsToolbar = bar(QStringLiteral("ToolsToolbar"), QStringLiteral("Tools bar"),
                      {A::Selector, A::ZoomIn, A::ZoomOut, A::Rotate, A::Move, A::ChartResetView});
}

void TMainForm::ApplySettings(const TMainFormSettings& settings) {
  // An empty saved geometry keeps the constructor's default size.
  if (!settings.Geometry.isEmpty()) setGeometry(settings.Geometry);
  if (settings.Maximized) setWindowState(windowState() | Qt::WindowMaximized);
  FMainToolBar->setVisible(settings.MainToolBar);
  FChartToolBar->setVisible(settings.ChartToolBar);
  FToolsToolbar->setVisible(settings.ToolsToolbar);
  FRecentFiles.SetFiles(settings.RecentFiles);
  RebuildRecentFilesMenu();
}

TMainFormSettings TMainForm::CurrentSettings() const {
  TMainFormSettings s;
  // The normal geometry is stored when valid, so a maximised window restores to its unmaximised
  // size next time.
  s.Geometry = normalGeometry().isValid() ? normalGeometry() : geometry();
  s.Maximized = isMaximized();
  // isHidden rather than isVisible: a bar counts as shown even while the main window itself is
  // hidden or minimised.
  s.MainToolBar = !FMainToolBar->isHidden();
  s.ChartToolBar = !FChartToolBar->isHidden();
  s.ToolsToolbar = !FToolsToolbar->isHidden();
  s.RecentFiles = FRecentFiles.Files();
  return s;
}

void TMainForm::SaveSettings() {
  // Nothing is saved after a failed start-up, so a partly built window does not overwrite the
  // settings.
  if (FStartUpOK) CurrentSettings().Save();
}

void TMainForm::RebuildRecentFilesMenu() {
  for (QAction* action : FRecentActions) {
    FFileMenu->removeAction(action);
    // Freed later, not at once: this runs through FileUsed while a recent-file action's own
    // triggered handler may still be on the stack.
    action->deleteLater();
  }
  FRecentActions.clear();
  QAction* exit = Action(A::FileExit);
  int index = 0;
  for (const QString& file : FRecentFiles.Files()) {
    // Numbered from 1 in FRecentFiles order; RecentFileCaption builds the caption from that number
    // and the path.
    auto* action = new QAction(RecentFileCaption(++index, file), this);
    action->setObjectName(QStringLiteral("RecentFile%1").arg(index));
    action->setToolTip(file);
    action->setStatusTip(file);
    connect(action, &QAction::triggered, this, [this, file] {
      // A click while another command runs is ignored; TBusy then blocks other commands while the
      // set opens.
      if (FBusy) return;
      TBusy busy(FBusy);
      try {
        OpenMapSet(file);
      } catch (const std::exception& e) {
        ShowCommandError(e);
      }
      UpdateActions();
    });
    FFileMenu->insertAction(exit, action);
    FRecentActions << action;
  }
  if (!FRecentActions.isEmpty()) FFileMenu->insertSeparator(exit);
  FRecentSeparator->setVisible(true);
}

// --- Children ---

QList<QMdiSubWindow*> TMainForm::ChildWindows() const {
  QList<QMdiSubWindow*> list;
  const QList<QMdiSubWindow*> stacking = FMdiArea->subWindowList(QMdiArea::StackingOrder);
  // Walks the stacking order backwards, so the topmost frame comes first. Hidden frames are
  // skipped, except minimised ones and those the layer panel hid, which stay listed and saved.
  for (auto it = stacking.crbegin(); it != stacking.crend(); ++it)
    if (!(*it)->isHidden() || (*it)->isMinimized() || (*it)->property(kHiddenByPanel).toBool()) list << *it;
  return list;
}

IChartWindow* TMainForm::ChartOf(QMdiSubWindow* window) const {
  // Looked up by the frame's inner widget; a frame without a registered chart gives null.
  return window ? FCharts.value(window->widget()) : nullptr;
}

IGraphWindow* TMainForm::GraphOf(QMdiSubWindow* window) const {
  return window ? FGraphs.value(window->widget()) : nullptr;
}

void TMainForm::Remember(QWidget* widget, IChartWindow* chart, IGraphWindow* graph) {
  if (chart) FCharts.insert(widget, chart);
  if (graph) FGraphs.insert(widget, graph);
  // The maps lose a window's entry as its widget is destroyed, so a lookup cannot return the
  // interface of a deleted window.
  connect(widget, &QObject::destroyed, this, [this, widget] {
    FCharts.remove(widget);
    FGraphs.remove(widget);
  });
}

QMdiSubWindow* TMainForm::ActiveChild() const {
  QMdiSubWindow* current = FMdiArea->currentSubWindow();
  // A current frame that is hidden (closing, or hidden by the layer panel) does not count as
  // active.
  return current && !current->isHidden() ? current : nullptr;
}

IChartWindow* TMainForm::ActiveChart() const { return ChartOf(ActiveChild()); }
IGraphWindow* TMainForm::ActiveGraph() const { return GraphOf(ActiveChild()); }

QMdiSubWindow* TMainForm::AddChild(QWidget* widget, bool activate, const std::optional<TWindowPlacement>& placement) {
  QMdiSubWindow* sub = FMdiArea->addSubWindow(widget);
  // Frames delete themselves on close; the widget's destroyed signal then clears its map entries.
  sub->setAttribute(Qt::WA_DeleteOnClose);
  // The frame keeps the window's own least size: no tiling, cascade or saved size squeezes
  // the chart inside below it (the window would clip it).
  if (!widget->minimumSize().isEmpty() && sub->sizeHint().isValid() && widget->sizeHint().isValid())
    sub->setMinimumSize(widget->minimumSize() + (sub->sizeHint() - widget->sizeHint()));
  // One Ctrl+W, the Window menu's Close: the frame's own would make the key ambiguous wherever
  // the focus is in a window, and so do nothing.
  if (QMenu* menu = sub->systemMenu())
    for (QAction* action : menu->actions())
      if (QKeySequence::keyBindings(QKeySequence::Close).contains(action->shortcut())) action->setShortcuts({});
  // The filter keeps each frame's normal geometry and schedules updates on hide and close.
  sub->installEventFilter(this);
  connect(sub, &QObject::destroyed, this, [this] {
    // The update is deferred because the frame is still being torn down when destroyed fires;
    // skipped while the main window itself is going.
    if (!FDestroying) QTimer::singleShot(0, this, [this] { UpdateActions(); });
  });
  if (placement) {
    const TWindowPlacement& p = *placement;
    // A placement with zero or negative size keeps Qt's default size, but the normal geometry is
    // recorded either way.
    if (p.Width > 0 && p.Height > 0) sub->setGeometry(p.Left, p.Top, p.Width, p.Height);
    sub->setProperty(kNormalGeometry, sub->geometry());
    // The codes match PlacementOf: 1 minimised, 2 maximised, anything else a normal show.
    if (p.WindowState == 1)
      sub->showMinimized();
    else if (p.WindowState == 2)
      sub->showMaximized();
    else
      sub->show();
  } else {
    sub->show();
    // Qt puts a new window where it overlaps the others least, which may reach past the
    // area's right or bottom edge: it goes whole into the area, or from its top left.
    const QRect area = FMdiArea->viewport()->rect();
    if (!area.isEmpty() && !sub->isMaximized()) {
      const QRect fitted = FitInside(sub->geometry(), area);
      // The fitted rectangle keeps its top left, but its size never drops below the frame's
      // minimum size.
      sub->setGeometry(QRect(fitted.topLeft(), fitted.size().expandedTo(sub->minimumSize())));
    }
  }
  // The new frame becomes active even when activate is false; the flag only decides whether its
  // widget takes the keyboard focus.
  FMdiArea->setActiveSubWindow(sub);
  if (activate) widget->setFocus();
  UpdateActions();
  return sub;
}

void TMainForm::OpenChart(TGridSet& set, const TChartWindowState& state, bool activate,
                          const std::optional<TWindowPlacement>& placement) {
  // With no factory, or a null window from it, nothing opens and nothing is reported.
  if (!FFactories.ChartWindow) return;
  IChartWindow* chart = FFactories.ChartWindow(set, state);
  if (!chart) return;
  Remember(chart->Widget(), chart, nullptr);
  AddChild(chart->Widget(), activate, placement);
}

void TMainForm::OpenGraph(TGridSet& set, const TGraphWindowState& state, bool restoreView,
                          const std::optional<TWindowPlacement>& placement) {
  if (!FFactories.GraphWindow) return;
  IGraphWindow* graph = FFactories.GraphWindow(set, state, restoreView);
  if (!graph) return;
  Remember(graph->Widget(), nullptr, graph);
  // Graphs never take the focus when they open.
  AddChild(graph->Widget(), false, placement);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
        // Only moves and resizes in the normal state are kept, so minimising or maximising does
        // not overwrite the size to restore.
        if (!sub->isMinimized() && !sub->isMaximized()) sub->setProperty(kNormalGeometry, sub->geometry());
        break;
      case QEvent::Hide:
      case QEvent::Close:
        // Deferred so that the update reads the frame's state after the hide or close has
        // finished.
        if (!FDestroying) QTimer::singleShot(0, this, [this] { UpdateActions(); });
        break;
      default: break;
    }
  }
  // The script form's title changes are copied to its dock's title.
  if (watched == FScriptingForm.data() && FScriptDock && event->type() == QEvent::WindowTitleChange)
    FScriptDock->setWindowTitle(FScriptingForm->windowTitle());
  // Every event still goes on to the base filter; nothing is swallowed here.
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::CloseAllChildren(bool markModified, bool destroy) {
  if (FDrillDown) FDrillDown->hide();
  statusBar()->clearMessage();  // the reading of a cell of a window that goes
  QList<QMdiSubWindow*> children = FMdiArea->subWindowList(QMdiArea::CreationOrder);
  // Closes the newest frame first; each close may ask questions or be refused, and processEvents
  // lets that frame's pending events run before the next close.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    (*it)->close();
    // With markModified (Close All from the menu) the set is marked changed after each close,
    // since its window list changes.
    if (markModified) MarkModified();
    QCoreApplication::processEvents();
  }
  // Without destroy, refused frames and frames waiting to be freed stay in the area.
  if (!destroy) return;
  // Whatever is left (a window that refused, or one waiting to be freed) goes now, while the
  // set it shows still exists.
  QList<QPointer<QMdiSubWindow>> left;
  for (QMdiSubWindow* sub : FMdiArea->findChildren<QMdiSubWindow*>()) left << sub;
  for (const QPointer<QMdiSubWindow>& sub : left) delete sub.data();
}

void TMainForm::ArrangeTiles(Qt::Orientation orientation) {
  QList<QMdiSubWindow*> tiles;
  for (QMdiSubWindow* sub : FMdiArea->subWindowList(QMdiArea::CreationOrder))
    if (!sub->isHidden() && !sub->isMinimized()) tiles << sub;
  if (tiles.isEmpty()) return;
  const QRect area = FMdiArea->viewport()->rect();
  const int n = int(tiles.size());
  // Horizontally: windows one below another, full width; where the area's height holds fewer
  // of them at their smallest, they go in columns side by side (vertically: rows), so each is
  // seen whole instead of lying over the next or off the area.
  const bool rows = orientation == Qt::Horizontal;
  // Starts at 1 so the division below never divides by zero.
  int smallest = 1;
  for (const QMdiSubWindow* sub : tiles) {
    // The largest minimum among the tiles, measured along the lane, decides how many tiles fit in
    // one lane.
    const QSize least = sub->minimumSizeHint().expandedTo(sub->minimumSize());
    smallest = std::max(smallest, rows ? least.height() : least.width());
  }
  const int length = rows ? area.height() : area.width();  // along a lane
  const int breadth = rows ? area.width() : area.height();
  // Example: tiling horizontally in an 800x600 area with 5 windows whose largest minimum height is
  // 150 gives perLane = clamp(600/150, 1, 5) = 4 and lanes = (5+3)/4 = 2.
  const int perLane = std::clamp(length / smallest, 1, n);
  const int lanes = (n + perLane - 1) / perLane;
  int next = 0;
  for (int lane = 0; lane < lanes; ++lane) {
    // Windows are spread evenly over the lanes, the extra ones going to the first lanes: in the
    // example lane 0 takes 3 and lane 1 takes 2, and the lanes split the width at 0, 400 and 800.
    const int count = n / lanes + (lane < n % lanes ? 1 : 0);
    const int laneStart = breadth * lane / lanes, laneEnd = breadth * (lane + 1) / lanes;
    for (int k = 0; k < count; ++k, ++next) {
      QMdiSubWindow* sub = tiles[next];
      if (sub->isMaximized()) sub->showNormal();
      // Ends come from k/count in integers, so the pieces meet exactly and fill the whole length:
      // in the example lane 0 gets rows 0–200, 200–400 and 400–600, and lane 1 gets 0–300 and
      // 300–600.
      const int start = length * k / count, end = length * (k + 1) / count;
      sub->setGeometry(rows ? QRect(laneStart, start, laneEnd - laneStart, end - start)
                            : QRect(start, laneStart, end - start, laneEnd - laneStart));
    }
  }
}

void TMainForm::MarkModified() {
  if (GridSet()) GridSet()->MarkModified();
}

void TMainForm::ClearChartChanges() {
  // Clears the changed flag of every listed chart window, minimised and panel-hidden ones
  // included.
  for (QMdiSubWindow* sub : ChildWindows())
    if (IChartWindow* chart = ChartOf(sub)) chart->SetChanged(false);
}

// --- State ---

TMainState TMainForm::CurrentState() const {
  TMainState s;
  s.SetOpen = GridSet() != nullptr;
  if (GridSet()) {
    s.SetFileName = GridSet()->FileName();
    s.LayerCount = GridSet()->LayerCount();
  }
  const QList<QMdiSubWindow*> children = ChildWindows();
  s.ChildCount = int(children.size());
  for (QMdiSubWindow* sub : children)
    if (ChartOf(sub)) ++s.ChartWindowCount;
  QMdiSubWindow* active = ActiveChild();
  if (IChartWindow* chart = ChartOf(active)) {
    s.Active = TActiveChild::Chart;
    s.ChartOptions = &chart->ChartOptions();
    const TChartWindowState state = chart->State();
    const TGridSet* set = chart->GridSet();
    const TGrid* shown = set ? set->FindLayer(state.Layer) : nullptr;
    // The shown layer is looked up by id; a missing set or layer counts as numeric, so the contour
    // switches stay enabled.
    s.ChartLayerNumeric = !shown || shown->Numeric();
    s.Tool = chart->Tool();
  } else if (IGraphWindow* graph = GraphOf(active)) {
    s.Active = TActiveChild::Graph;
    s.GraphKind = graph->State().Kind;
    s.GraphShowRegression = graph->Options().ShowRegression;
    s.Tool = graph->Tool();
  } else if (active) {
    s.Active = TActiveChild::Other;
  }
  s.MainBarVisible = !FMainToolBar->isHidden();
  s.ChartBarVisible = !FChartToolBar->isHidden();
  s.ToolsBarVisible = !FToolsToolbar->isHidden();
  s.DataInspectionVisible = FDrillDown && FDrillDown->isVisible();
  s.StatusBarVisible = !statusBar()->isHidden();
  s.LayerPanelVisible = FLayerDock && !FLayerDock->isHidden();
  // Undo state comes from the script's history while the script has the focus, else from the
  // set's; with neither, both stay false.
  if (const TUndoHistory* history = ActiveHistory()) {
    s.CanUndo = history->CanUndo();
    s.CanRedo = history->CanRedo();
    s.UndoText = history->UndoText();
    s.RedoText = history->RedoText();
  }
  TAvailableWindows& has = s.Available;
  const TWindowFactories& f = FFactories;
  // Each factory's presence becomes an availability flag; an empty std::function keeps that
  // feature's commands disabled.
  has.Chart = bool(f.ChartWindow);
  has.Graph = bool(f.GraphWindow);
  has.GraphParameters = bool(f.GraphParameters);
  has.Script = bool(f.ScriptWindow);
  has.Report = bool(f.ReportForm);
  has.LayerManager = bool(f.LayerManager);
  has.Options = bool(f.OptionsDialog);
  has.ImportGrid = bool(f.ImportGrid);
  has.ExportLayerChoice = bool(f.ExportLayerChoice);
  has.RasterExport = bool(f.RasterExport);
  has.ExportContours = bool(f.ExportContours);
  has.SendToMapInfo = bool(f.SendToMapInfo);
  has.SendToSurfer = bool(f.SendToSurfer);
  has.SendToGeoTiff = bool(f.SendToGeoTiff);
  return s;
}

void TMainForm::UpdateActions() {
  // Nothing during destruction or after a failed start-up, when actions and menus may be missing.
  if (FDestroying || !FStartUpOK) return;
  const TMainState s = CurrentState();
  const TMainUiState ui = ComputeMainUiState(s, ProgramTitle);
  for (std::size_t i = 0; i < MainActionCount; ++i) {
    QAction* action = FActions[i];
    const TActionState& state = ui.Actions[i];
    action->setEnabled(state.Enabled);
    // The computed tick is applied only to checkable actions.
    if (action->isCheckable()) action->setChecked(state.Checked);
    action->setVisible(state.Visible);
  }
  FMapSetMenu->menuAction()->setVisible(ui.MapSetMenuVisible);
  FNewGraphMenu->menuAction()->setEnabled(ui.NewGraphMenuEnabled);
  FGraphMenu->menuAction()->setVisible(ui.GraphMenuVisible);
  FMapMenu->menuAction()->setVisible(ui.MapMenuVisible);
  FToolMenu->menuAction()->setVisible(ui.ToolMenuVisible);
  FExportMenu->menuAction()->setEnabled(ui.ExportMenuEnabled);
  // The active chart rebuilds the overlay menu on every update; with no active chart the menu is
  // emptied.
  if (IChartWindow* chart = ActiveChart())
    chart->BuildOverlayMenu(FOverlayMenu);
  else
    FOverlayMenu->clear();
  // The title is set only when it differs, so repeated updates do not raise title-change events.
  if (windowTitle() != ui.Caption) setWindowTitle(ui.Caption);
  // Undo and Redo captions name the step, with each '&' of the history's text doubled so it shows
  // literally: "Rename A&B" gives "&Undo Rename A&&B"; an empty text leaves just the verb.
  const auto withText = [](const char* verb, const QString& text) {
    QString caption = QString::fromLatin1(verb);
    if (!text.isEmpty()) caption += QLatin1Char(' ') + QString(text).replace(QLatin1Char('&'), QLatin1String("&&"));
    return caption;
  };
  Action(A::EditUndo)->setText(withText("&Undo", s.UndoText));
  Action(A::EditRedo)->setText(withText("&Redo", s.RedoText));
  // The change callbacks are registered on every update, since the set or the script window may
  // have changed since the last one.
  WatchHistories();
  if (FLayerPanel) {
    // A different set, or none, is handed to the panel, which then rebuilds; the same set only
    // refreshes the ticks.
    if (FLayerPanel->GridSet() != GridSet())
      FLayerPanel->SetGridSet(GridSet());
    else
      FLayerPanel->RefreshTicks();
  }
}

void TMainForm::ScheduleUpdateActions() {
  // Merges bursts of requests into one deferred update: further calls before the timer fires are
  // dropped.
  if (FUpdatePending || FDestroying) return;
  FUpdatePending = true;
  QTimer::singleShot(0, this, [this] {
    FUpdatePending = false;
    UpdateActions();
  });
}

TUndoHistory* TMainForm::ScriptHistoryInFocus() const {
  if (!FScriptingForm || !FFactories.ScriptHistory) return nullptr;
  const QWidget* focus = QApplication::focusWidget();
  // The script's own history applies only while the focus is in the script form or one of its
  // children.
  if (focus && (focus == FScriptingForm || FScriptingForm->isAncestorOf(focus)))
    return FFactories.ScriptHistory(FScriptingForm);
  return nullptr;
}

const TUndoHistory* TMainForm::ActiveHistory() const {
  if (const TUndoHistory* script = ScriptHistoryInFocus()) return script;
  return GridSet() ? &GridSet()->History() : nullptr;
}

void TMainForm::WatchHistories() {
  if (GridSet()) GridSet()->SetOnHistoryChanged([this] { ScheduleUpdateActions(); });
  if (FScriptingForm && FFactories.ScriptHistory)
    if (TUndoHistory* script = FFactories.ScriptHistory(FScriptingForm))
      script->SetOnChanged([this] { ScheduleUpdateActions(); });
}

void TMainForm::UndoRedo(bool undo) {
  // With the focus in the script, undo and redo act on the script alone and touch no windows.
  if (TUndoHistory* script = ScriptHistoryInFocus()) {
    undo ? script->Undo() : script->Redo();
    return;
  }
  if (!GridSet()) return;
  // Without a redo step left, no later redo can bring back a removed layer, so the stashed window
  // states are dropped.
  if (!GridSet()->History().CanRedo()) FTakenCharts.clear();  // nothing left that could bring them back
  QSet<TLayerId> before;
  // Layer ids before the step, to tell afterwards which layers the step brought back.
  for (int i = 1; i <= GridSet()->LayerCount(); ++i) before.insert(GridSet()->LayerIdAt(i));
  // The window list is taken before the step so that the states of windows whose layer the step
  // removes can be stashed.
  const std::vector<TMapSetWindow> windows = FMapSetWindows->ListWindows();
  undo ? GridSet()->Undo() : GridSet()->Redo();  // the set's modified state follows the history
  // A window goes with its layer; the redo that brings the layer back brings the window back
  // as it was (its view as its step showed it, its place), not as a new window of the layer.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (const TChartWindowState* chart = it->Chart(); chart && !GridSet()->FindLayer(chart->Layer))
      FTakenCharts.push_back(*chart);
  // Example: an undo that removes layer 7, which had two chart windows, stashes both states; the
  // redo that brings 7 back reopens both as they were. A returning layer with nothing stashed and
  // no window gets a fresh one.
  for (int i = 1; i <= GridSet()->LayerCount(); ++i) {
    const TLayerId id = GridSet()->LayerIdAt(i);
    if (before.contains(id) || !LayerChartWindows(id).isEmpty()) continue;
    // stable_partition moves this layer's stashed states to the end, keeping their order; they are
    // copied out and erased before reopening.
    const auto taken = std::stable_partition(FTakenCharts.begin(), FTakenCharts.end(),
                                             [id](const TChartWindowState& chart) { return chart.Layer != id; });
    const std::vector<TChartWindowState> shown(taken, FTakenCharts.end());
    FTakenCharts.erase(taken, FTakenCharts.end());
    // Reopened without taking the focus, at their saved placements.
    for (const TChartWindowState& chart : shown) OpenChart(*GridSet(), chart, false, chart.Placement);
    if (shown.empty()) OpenLayerWindow(*GridSet(), id);
  }
}

void TMainForm::CopyActiveWindow() {
  QMdiSubWindow* active = ActiveChild();
  if (!active || !(ActiveChart() || ActiveGraph())) return;
  // The inner widget is grabbed as a picture and put on the clipboard; other kinds of windows are
  // not copied.
  QGuiApplication::clipboard()->setPixmap(active->widget()->grab());
}

QList<QMdiSubWindow*> TMainForm::LayerChartWindows(TLayerId id) const {
  QList<QMdiSubWindow*> list;
  if (id == TLayerId::None) return list;
  // Frames are kept unless they are hidden for closing: minimised and panel-hidden frames are
  // still the layer's windows.
  for (QMdiSubWindow* sub : FMdiArea->subWindowList(QMdiArea::CreationOrder)) {
    if (sub->isHidden() && !sub->isMinimized() && !sub->property(kHiddenByPanel).toBool()) continue;  // closing
    // Matches by the layer id in the chart's state, so every window of that layer is returned,
    // oldest first.
    if (IChartWindow* chart = ChartOf(sub); chart && chart->State().Layer == id) list << sub;
  }
  return list;
}

void TMainForm::ShowLayerCharts(TLayerId id, bool shown) {
  const QList<QMdiSubWindow*> windows = LayerChartWindows(id);
  // Ticking a layer that has no window opens one. Otherwise every window of the layer is shown or
  // hidden, and hidden ones are marked so they stay listed and saved as minimised.
  if (shown && windows.isEmpty()) {
    OpenLayerChart(id);
    return;
  }
  for (QMdiSubWindow* sub : windows) {
    sub->setProperty(kHiddenByPanel, !shown);
    sub->setVisible(shown);
  }
  // When shown, the layer's oldest window becomes the active one.
  if (shown) FMdiArea->setActiveSubWindow(windows.front());
  UpdateActions();
}

void TMainForm::OpenLayerChart(TLayerId id) {
  // Refused while a command runs, since opening may bring up dialogs.
  if (!GridSet() || FBusy) return;
  const QList<QMdiSubWindow*> windows = LayerChartWindows(id);
  if (windows.isEmpty()) {
    // Opens a new window only when the layer still exists; otherwise the oldest window is brought
    // back from hidden or minimised and activated.
    if (GridSet()->FindLayer(id)) OpenLayerWindow(*GridSet(), id);
  } else {
    QMdiSubWindow* sub = windows.front();
    sub->setProperty(kHiddenByPanel, false);
    sub->show();
    if (sub->isMinimized()) sub->showNormal();
    FMdiArea->setActiveSubWindow(sub);
  }
  UpdateActions();
}

// --- Commands ---

void TMainForm::Execute(TMainAction id) { Action(id)->trigger(); }

void TMainForm::RunCommand(TMainAction id) {
  // A busy window refuses every command, so a command cannot start inside the dialogs of a running
  // one. A disabled action does not run either; in both cases the enabling is refreshed.
  if (FBusy || !Action(id)->isEnabled()) {
    UpdateActions();
    return;
  }
  // FBusy stays true until the command returns, also when it throws.
  TBusy busy(FBusy);
  try {
    switch (id) {
      case A::FileNew: NewMapSet(); break;
      case A::FileOpen: OpenMapSet(QString()); break;
      case A::FileClose: CloseMapSet(false); break;
      case A::FileSave: SaveMapSet(); break;
      case A::FileSaveAs: SaveMapSetAs(); break;
      case A::FileImport: ImportGrid(); break;
      case A::FilePrint:
        // Relies on the enabling rules: FilePrint is enabled only when the report factory exists.
        if (GridSet()) FFactories.ReportForm(this, *GridSet(), ReportHost());
        break;
      // The close is deferred so that closeEvent, which refuses while FBusy is set, runs after
      // this command's TBusy has ended.
      case A::FileExit: QTimer::singleShot(0, this, &QWidget::close); break;
      case A::ImageReg:
      case A::ImageTransform:
        host::Prompts().ShowInfo(QStringLiteral("Image registration and transformation are not available on this "
                                                "system."),
                                 ProgramTitle);
        break;
      case A::ManageLayers:
        // Relies on the enabling rules: ManageLayers needs the layer manager factory.
        if (GridSet()) FFactories.LayerManager(this, *GridSet(), DisplayWindows());
        break;
      case A::LayerMath: LayerMath(); break;
      case A::ScatterPlot: GraphData(TGraphKind::ScatterPlot); break;
      case A::Histogram: GraphData(TGraphKind::Histogram); break;
      // Variogram does nothing here; the action is hidden.
      case A::Variogram: break;
      case A::AddNewLayers: AddNewLayers(); break;
      case A::Options: FFactories.OptionsDialog(this, *FOptions, nullptr, nullptr, DisplayWindows()); break;
      // Visibility follows the tick the action has already taken on being triggered; the same
      // holds for the other tool bar and window switches below.
      case A::MainToolbar: FMainToolBar->setVisible(Action(id)->isChecked()); break;
      case A::ChartToolBar: FChartToolBar->setVisible(Action(id)->isChecked()); break;
      case A::ToolToolbar: FToolsToolbar->setVisible(Action(id)->isChecked()); break;
      case A::DataInspection: FDrillDown->setVisible(Action(id)->isChecked()); break;
      case A::StatusBar: statusBar()->setVisible(Action(id)->isChecked()); break;
      case A::LayerPanel: FLayerDock->setVisible(Action(id)->isChecked()); break;
      case A::EditUndo: UndoRedo(true); break;
      case A::EditRedo: UndoRedo(false); break;
      case A::EditCopy: CopyActiveWindow(); break;
      case A::Cascade:
        // Arranging windows marks the set modified, since its window list carries their
        // placements.
        FMdiArea->cascadeSubWindows();
        MarkModified();
        break;
      case A::TileHorizontally:
        ArrangeTiles(Qt::Horizontal);
        MarkModified();
        break;
      case A::TileVertically:
        ArrangeTiles(Qt::Vertical);
        MarkModified();
        break;
      case A::MinimizeAll:
        for (QMdiSubWindow* sub : ChildWindows()) sub->showMinimized();
        MarkModified();
        break;
      case A::WindowClose:
        if (QMdiSubWindow* active = ActiveChild()) active->close();
        MarkModified();
        break;
      // Close All marks the set modified after each window it closes.
      case A::WindowCloseAll: CloseAllChildren(true, false); break;
      case A::About: ShowAboutBox(this, QStringLiteral("About ") + ProgramTitle, windowIcon()); break;
      case A::ContentsAndIndex: ShowHelpTopic(0); break;
      case A::Selector: SetTool(TChartTool::Selector); break;
      case A::ZoomIn: SetTool(TChartTool::ZoomIn); break;
      case A::ZoomOut: SetTool(TChartTool::ZoomOut); break;
      case A::Rotate: SetTool(TChartTool::Rotate); break;
      case A::Move: SetTool(TChartTool::Move); break;
      case A::ChartProperties: ChartProperties(); break;
      case A::ChartShadingManager: ChartCommand(id); break;
      case A::ChartResetView:
        // A chart resets through its command; a graph resets directly and marks the set changed.
        if (ActiveChart()) {
          ChartCommand(id);
        } else if (IGraphWindow* graph = ActiveGraph()) {
          graph->ResetGraphView();
          MarkModified();
        }
        break;
      case A::ChartCopyView: ChartCommand(id); break;
      case A::ChartSavePictureAs:
        if (IChartWindow* chart = ActiveChart())
          chart->SavePicture(QString(), 0);
        else if (IGraphWindow* graph = ActiveGraph())
          graph->SavePicture();
        break;
      case A::ChartCloseChart:
        // Closes the frame of the active chart or graph; other kinds of window stay open.
        if (ActiveChart() || ActiveGraph()) ActiveChild()->close();
        break;
      case A::GraphCloseGraph:
        if (ActiveGraph()) ActiveChild()->close();
        break;
      case A::GraphRegressionLine:
        if (IGraphWindow* graph = ActiveGraph()) {
          // The trigger has already toggled the tick, so it is the new value.
          graph->Options().ShowRegression = Action(id)->isChecked();
          if (TGridSet* set = graph->GridSet()) set->MarkModified();
          graph->RefreshGraph();
        }
        break;
      case A::Chart3d:
      case A::LayerContoured:
      case A::LayerContourLines:
      case A::LayerMesh:
      case A::FloorContoured:
      case A::FloorContourLines:
      case A::CeilingContoured:
      case A::CeilingContourLines:
      case A::LayerUseCells:
      case A::ChartLegendNone:
      case A::ChartLegendRight:
      case A::ChartLegendLeft:
      case A::ChartLegendTop:
      case A::ChartLegendBottom:
      // Chart switches pass their new tick to the active chart through ChartCommand.
      case A::LayerDataType: ChartCommand(id); break;
      case A::ExportSendToMapInfo: SendToMapInfo(); break;
      case A::ExportSendToGeoTiff: SendToGeoTiff(); break;
      case A::ExportSurferContour: SendToSurfer(host::TSurferMap::ContourMap); break;
      case A::ExportSurferWireframe: SendToSurfer(host::TSurferMap::Wireframe); break;
      case A::ExportSurferVector: SendToSurfer(host::TSurferMap::VectorMap); break;
      case A::ExportSurferRelief: SendToSurfer(host::TSurferMap::ReliefMap); break;
      case A::ExportRaster: ExportLayers(TExportKind::Raster); break;
      case A::ExportPoints: ExportLayers(TExportKind::Points); break;
      case A::ExportRegions: ExportLayers(TExportKind::Regions); break;
      case A::ExportContours: ExportLayers(TExportKind::Contours); break;
      case A::ExportData: ExportLayers(TExportKind::Data); break;
      case A::ExportPicture: ExportLayers(TExportKind::Picture); break;
      case A::ExportPrescription: ExportLayers(TExportKind::Prescription); break;
    }
  } catch (const std::exception& e) {
    ShowCommandError(e);
  }
  UpdateActions();
}

void TMainForm::ChartCommand(TMainAction id) {
  IChartWindow* chart = ActiveChart();
  const std::optional<TChartCommand> command = ChartCommandOf(id);
  // Nothing happens without an active chart or for an action with no chart command; for
  // non-checkable actions the tick passed is false.
  if (chart && command) chart->Command(*command, Action(id)->isChecked());
}

void TMainForm::ChartProperties() {
  if (!FFactories.OptionsDialog) return;
  // Opens the options dialog on the active chart, else on the active graph; other windows get
  // nothing.
  if (IChartWindow* chart = ActiveChart())
    FFactories.OptionsDialog(this, *FOptions, chart, nullptr, DisplayWindows());
  else if (IGraphWindow* graph = ActiveGraph())
    FFactories.OptionsDialog(this, *FOptions, nullptr, graph, DisplayWindows());
}

TReportHost TMainForm::ReportHost() {
  TReportHost host;
  // The report sees every listed window's widget and the active one; report options can be edited
  // only when that factory exists.
  for (QMdiSubWindow* sub : ChildWindows()) host.Windows << sub->widget();
  if (QMdiSubWindow* current = ActiveChild()) host.Active = current->widget();
  if (FFactories.ReportOptionsDialog)
    host.EditReportOptions = [this](QWidget* owner) { FFactories.ReportOptionsDialog(owner, Options()); };
  return host;
}

TDisplayWindows TMainForm::DisplayWindows() const {
  TDisplayWindows windows;
  // Both lists are read when called, so each call sees the windows open at that moment.
  windows.Charts = [this] { return FChartWindowHost->ChartWindows(); };
  windows.Graphs = [this] {
    std::vector<IGraphWindow*> graphs;
    for (QMdiSubWindow* sub : ChildWindows())
      if (IGraphWindow* graph = GraphOf(sub)) graphs.push_back(graph);
    return graphs;
  };
  return windows;
}

void TMainForm::SetTool(TChartTool tool) {
  // The tool applies to every listed window, not only the active one; windows that are neither
  // chart nor graph get a forbidden cursor.
  for (QMdiSubWindow* sub : ChildWindows()) {
    if (IChartWindow* chart = ChartOf(sub))
      chart->SetTool(tool);
    else if (IGraphWindow* graph = GraphOf(sub))
      graph->SetTool(tool);
    else
      sub->widget()->setCursor(Qt::ForbiddenCursor);
  }
}

// --- Map-set life cycle ---

bool TMainForm::Follow(TDocumentController::TAsk ask) {
  using TAsk = TDocumentController::TAsk;
  TDocumentController& c = *FController;
  // Each answer makes the controller return its next question, and the loop runs until Nothing is
  // left.
  while (ask != TAsk::Nothing) {
    switch (ask) {
      case TAsk::SaveSet:
        // The icon is a question when SharedQuestion holds, else information; the button pressed
        // goes straight back to the controller.
        ask = c.AnswerSet(host::Prompts().Message(c.SetQuestion(), ProgramTitle,
                                                  c.SharedQuestion() ? MessageIcon::Question : MessageIcon::Information,
                                                  Buttons::YesNoCancel));
        break;
      case TAsk::SaveScript: {
        QWidget* script = GetScriptingForm();  // a closed window's changed rows come back into it
        // With no script window, or no QuerySaveScript factory, the script counts as answered yes.
        ask = c.AnswerScript(!script || !FFactories.QuerySaveScript || FFactories.QuerySaveScript(script));
        break;
      }
      // A cancelled dialog passes nullopt to SaveAs.
      case TAsk::SetFileName: ask = c.SaveAs(ChooseSaveAsName()); break;
      case TAsk::Nothing: break;
    }
  }
  // A reload the controller asks for runs from the event loop after the current command, not
  // inside it.
  if (const std::optional<QString> reload = c.TakeReload())
    QTimer::singleShot(0, this, [this, file = *reload] { ReloadMapSet(file); });
  // True when the controller goes on with the action the questions were about.
  return c.Proceeding();
}

std::optional<QString> TMainForm::ChooseSaveAsName() {
  TFileDialog& dialog = SharedFileDialogs().SaveAsGridSetDialog;
  const QString oldName = GridSet() ? GridSet()->FileName() : QString();
  // A name with a folder lets the dialog start beside that file, so no start folder is given; a
  // bare name starts in the saved data path.
  dialog.Request.initialDir = HasFolder(oldName) ? QString() : ReadAppRegString(QStringLiteral("GridSetDataPath"), QString());
  // The untitled placeholder is not offered as a file name.
  dialog.Request.fileName = oldName == UntitledMapSetName ? QString() : oldName;
  if (!dialog.Execute()) return std::nullopt;
  return dialog.FileName();
}

bool TMainForm::SaveMapSet() { return GridSet() && Follow(FController->Save()); }

bool TMainForm::SaveMapSetAs() { return GridSet() && Follow(FController->BeginSaveAs()); }

bool TMainForm::CloseMapSet(bool force) {
  if (!GridSet()) return true;
  // Closes only when every question was answered so as to proceed; force is passed on to the
  // controller.
  const bool closing = Follow(FController->QueryClose(force, true));
  if (closing) FController->Close();
  UpdateActions();
  return closing;
}

// With no open set there is nothing to save, so the answer is true.
bool TMainForm::QuerySaveChanges() { return !GridSet() || Follow(FController->QueryClose(false, false)); }

void TMainForm::NewMapSet(const QStringList& pointFiles) {
  if (!QuerySaveChanges()) return;
  // The open set stays open until the new one is made: a cancelled wizard changes nothing.
  auto made = std::make_unique<TMapSetDocument>();
  TGridSet& set = made->Set();

  TCreateGridWizard::TVariogramOpener variogram;
  if (FFactories.GraphWindow)
    // A window of the wizard's own: in front of it, usable while the wizard is modal, and gone
    // with it.
    variogram = [this](TGridSet& set, int layer, const TVariogramModel& model, QWidget* over) {
      TGraphWindowState state;
      state.Kind = int(TGraphKind::Variogram);
      state.Layer = set.LayerIdAt(layer);
      // Made without restoring a view and then reparented to the wizard as a separate window, so
      // it is freed on close or with the wizard.
      IGraphWindow* graph = FFactories.GraphWindow(set, state, false);
      if (!graph) return;
      graph->ShowVariogramModel(model);
      QWidget* window = graph->Widget();
      window->setParent(over, Qt::Window);
      window->setAttribute(Qt::WA_DeleteOnClose);
      // Placed beside the wizard at a size of 720x520.
      PlaceBeside(window, over, QSize(720, 520));
      window->show();
      window->raise();
      window->activateWindow();
    };
  bool keep = false, empty = false;
  QString name;
  {
    // The wizard lives in this inner block so that it is destroyed, with any variogram window it
    // owns, before the new set is adopted.
    TCreateGridWizard wizard(this, variogram);
    try {
      // A wizard that cannot bind the set runs nothing and keeps nothing.
      const bool bound = wizard.InitForGridSet(set);
      if (bound && !pointFiles.isEmpty()) wizard.AddDataFiles(pointFiles);
      if (bound && wizard.exec() == QDialog::Accepted) {
        empty = wizard.EmptyGridSet();
        name = wizard.MapSetName();
        // An empty set is kept as it is; otherwise its maps must be created successfully.
        keep = empty || set.CreateMaps();
      }
    } catch (const std::exception& e) {
      ShowCommandError(e);
      keep = false;
    }
  }
  // Only now does the new document replace the open one.
  if (keep) FController->Adopt(std::move(made), name, empty);
  UpdateActions();
}

void TMainForm::OpenMapSet(const QString& fileName) {
  if (!QuerySaveChanges()) return;
  QString name = fileName;
  // An empty name asks the user; cancelling the dialog leaves the open set as it is.
  if (name.isEmpty()) {
    TFileDialog& dialog = SharedFileDialogs().LoadGridSetOpenDialog;
    dialog.Request.initialDir = ReadAppRegString(QStringLiteral("GridSetDataPath"), QString());
    if (!dialog.Execute()) {
      UpdateActions();
      return;
    }
    name = dialog.FileName();
  }
  FController->Open(name);
  UpdateActions();
}

void TMainForm::ReloadMapSet(const QString& fileName) {
  // With a set open, its questions come first; a refusal leaves it open and skips the reload.
  if (GridSet() && !Follow(FController->QueryReload())) {
    UpdateActions();
    return;
  }
  FController->Open(fileName);
  UpdateActions();
}

void TMainForm::AddNewLayers(const QStringList& pointFiles) {
  if (!GridSet()) return;
  TGridSet added;
  // A scratch set with the open set's boundary and geometry, so the wizard's new layers match it.
  // It is added to the open set only when the wizard is accepted and its maps are created.
  added.SetBoundaryFile(GridSet()->BoundaryFile(), GridSet()->BoundarySystem());
  added.TakeGeometry(*GridSet());

  TCreateGridWizard wizard(this);
  if (!wizard.InitForGridSet(added)) return;
  if (!pointFiles.isEmpty()) wizard.AddDataFiles(pointFiles);
  if (wizard.exec() != QDialog::Accepted || !added.CreateMaps()) return;
  FController->AddLayers(added);
}

void TMainForm::ImportGrid() {
  if (!FFactories.ImportGrid) return;
  TFileDialog& dialog = SharedFileDialogs().ImportFileDialog;
  if (!dialog.Execute()) return;
  ImportGridFile(dialog.FileName(), dialog.Request.filterIndex);
}

void TMainForm::ImportGridFile(const QString& fileName, int filterIndex) {
  if (!FFactories.ImportGrid) return;
  // The factory is told whether the set it fills is new, as the controller decides.
  FController->Import([&](TGridSet& set, bool newSet) {
    return FFactories.ImportGrid(this, set, newSet, filterIndex, fileName);
  });
}

void TMainForm::ExportLayers(TExportKind kind) {
  if (!GridSet()) return;
  // An empty filter means no format fits the kind, and nothing happens.
  const QString filter = ExportCommandFilter(kind, ChartPictureFilter);
  if (filter.isEmpty()) return;

  QStringList names;
  // Pictures are chosen among chart window titles, every other kind among layer names in layer
  // order.
  if (kind == TExportKind::Picture) {
    for (QMdiSubWindow* sub : ChildWindows())
      if (IChartWindow* chart = ChartOf(sub)) names << chart->State().Title;
  } else {
    for (int i = 1; i <= GridSet()->LayerCount(); ++i) names << GridSet()->GetLayer(i).Name();
  }
  if (names.isEmpty()) {
    host::Prompts().ShowInfo(kind == TExportKind::Picture ? QStringLiteral("There is no map window to export.")
                                       : QStringLiteral("This map set has no layers to export."),
                             ProgramTitle);
    return;
  }
  // The choice dialog appears only with more than one candidate; a cancelled or empty choice ends
  // the export.
  if (names.size() > 1) {
    if (!FFactories.ExportLayerChoice) return;
    const std::optional<QStringList> chosen = FFactories.ExportLayerChoice(this, names, kind);
    if (!chosen || chosen->isEmpty()) return;
    names = *chosen;
  }

  TFileDialog& dialog = SharedFileDialogs().ExportFileDialog;
  const QString setName = GridSet()->FileName();
  // Start folder: the set's own folder when its name has one, else the last export folder saved.
  dialog.Request.initialDir = HasFolder(setName) ? QFileInfo(setName).path()
                                              : ReadAppRegString(QStringLiteral("ExportDataPath"), QString());
  dialog.Request.filter = filter;
  dialog.Request.filterIndex = 1;
  dialog.Request.defaultExt.clear();
  // One name is offered as the file name; several offer the set's base name instead, so
  // "/data/farm.ogs" gives "farm".
  dialog.Request.fileName = names.size() == 1 ? names.front() : QFileInfo(setName).completeBaseName();
  if (!dialog.Execute()) return;
  const QString fileName = dialog.FileName();
  const TExportEntry entry = ExportEntryOfName(kind, filter, ChartPictureEntries, fileName, dialog.Request.filterIndex);
  // Entry 0 means the chosen name or filter is refused, and its reason is shown.
  if (entry.Entry == 0) {
    host::Prompts().ShowError(entry.Refusal, ProgramTitle);
    return;
  }
  const int filterIndex = entry.Entry;
  // The folder is remembered only after a format has been accepted.
  WriteAppRegString(QStringLiteral("ExportDataPath"), QFileInfo(fileName).path());

  std::optional<TExportRecord> prescription;
  if (kind == TExportKind::Prescription) {
    int layer = 0;
    // Finds the layer named like the first choice; with duplicate names the last match wins, and
    // no match ends the export silently.
    for (int i = 1; i <= GridSet()->LayerCount(); ++i)
      if (GridSet()->GetLayer(i).Name() == names.front()) layer = i;
    if (layer == 0) return;
    TExportVerifyForm verify(this, GridSet()->GetLayer(layer));
    if (verify.exec() != QDialog::Accepted) return;
    TExportRecord r;
    r.LogInterval = verify.GetLogInterval();
    r.FldName = verify.GetFieldName();
    r.ProdName = verify.GetProductName();
    r.Units = verify.GetUnitsIndex();
    r.MinRate = verify.GetMinRate();
    r.MaxRate = verify.GetMaxRate();
    r.DefRate = verify.GetDefaultRate();
    r.Conversion = verify.Conversion();
    prescription = r;
  }

  // Stays false on failure or a missing factory, and then no completion message appears.
  bool finished = false;
  switch (kind) {
    case TExportKind::Raster:
      if (FFactories.RasterExport) finished = FFactories.RasterExport(this, *GridSet(), names.front(), RasterFormatOfEntry(filterIndex), fileName);
      break;
    case TExportKind::Points:
    case TExportKind::Regions: {
      finished = GridSet()->ExportToMapFile(fileName, VectorKindOfEntry(filterIndex), names, ProgramTitle, nullptr,
                                           kind == TExportKind::Regions);
      break;
    }
    case TExportKind::Contours:
      if (FFactories.ExportContours) finished = FFactories.ExportContours(this, *GridSet(), names, fileName);
      break;
    case TExportKind::Data:
      finished = GridSet()->ExportToMapFile(fileName, DataKindOfEntry(filterIndex), names, ProgramTitle,
                                           nullptr, false);
      break;
    case TExportKind::Picture:
      // Every chart window whose title matches the chosen one saves the picture, and finished
      // reflects the last of them.
      for (QMdiSubWindow* sub : ChildWindows())
        if (IChartWindow* chart = ChartOf(sub); chart && chart->State().Title == names.front())
          finished = chart->SavePicture(fileName, filterIndex);
      break;
    case TExportKind::Prescription:
      // prescription is set in this branch, since the Prescription path above returns before here
      // whenever it does not fill it.
      finished = GridSet()->ExportToMapFile(fileName, kAgLeaderTarget, names, ProgramTitle, &*prescription, false);
      break;
    case TExportKind::SendToMapInfo:
    case TExportKind::SendToSurfer:
    case TExportKind::SendToGeoTiff: break;
  }
  if (finished) host::Prompts().ShowInfo(QStringLiteral("Export Complete"), ProgramTitle);
}

std::optional<QStringList> TMainForm::ChooseLayersToSend(TExportKind kind) {
  // Send-to always shows the layer choice with all the layers, even for one; nullopt without a set
  // or a dialog.
  if (!GridSet() || !FFactories.ExportLayerChoice) return std::nullopt;
  QStringList names;
  for (int i = 1; i <= GridSet()->LayerCount(); ++i) names << GridSet()->GetLayer(i).Name();
  return FFactories.ExportLayerChoice(this, names, kind);
}

void TMainForm::SendToMapInfo() {
  if (const std::optional<QStringList> chosen = ChooseLayersToSend(TExportKind::SendToMapInfo))
    if (FFactories.SendToMapInfo) FFactories.SendToMapInfo(this, *GridSet(), *chosen);
}

void TMainForm::SendToGeoTiff() {
  if (const std::optional<QStringList> chosen = ChooseLayersToSend(TExportKind::SendToGeoTiff))
    if (FFactories.SendToGeoTiff) FFactories.SendToGeoTiff(this, *GridSet(), *chosen);
}

void TMainForm::SendToSurfer(host::TSurferMap view) {
  if (const std::optional<QStringList> chosen = ChooseLayersToSend(TExportKind::SendToSurfer))
    if (FFactories.SendToSurfer) FFactories.SendToSurfer(this, *GridSet(), *chosen, view);
}

void TMainForm::GraphData(TGraphKind kind) {
  if (!GridSet() || !FFactories.GraphWindow) return;
  std::vector<TLayerChoice> layers;
  // Only numeric layers can be graphed.
  for (int i = 1; i <= GridSet()->LayerCount(); ++i)
    if (GridSet()->GetLayer(i).Numeric()) layers.push_back({GridSet()->GetLayer(i).Name(), GridSet()->LayerIdAt(i)});
  if (layers.empty()) {
    host::Prompts().ShowInfo(QStringLiteral("This map set does not have any map layers with continuous data."),
                             ProgramTitle);
    return;
  }
  TGraphLayers chosen;
  // With one numeric layer, a histogram uses it without asking, while a scatter plot, which needs
  // two, is refused.
  if (layers.size() == 1) {
    if (kind == TGraphKind::ScatterPlot) {
      host::Prompts().ShowInfo(
          QStringLiteral("You must have at least two map layers (with continuous data) to create a scatter plot."),
          ProgramTitle);
      return;
    }
    chosen.X = layers.front().Id;
  } else {
    if (!FFactories.GraphParameters) return;
    const std::optional<TGraphLayers> answer = FFactories.GraphParameters(this, kind, layers);
    if (!answer) return;
    chosen = *answer;
  }
  TGraphWindowState state;
  state.Kind = int(kind);
  state.Layer = chosen.X;
  // For a single-layer histogram, Y keeps whatever TGraphLayers holds by default.
  state.SecondLayer = chosen.Y;
  OpenGraph(*GridSet(), state, false);
  // A new graph marks the set changed, since it joins the set's window list.
  GridSet()->MarkModified();
}

// --- Script window ---

QWidget* TMainForm::GetScriptingForm() {
  // Made once on demand: returns the existing form, or null when there is no set or no factory.
  if (FScriptingForm || !GridSet() || !FFactories.ScriptWindow) return FScriptingForm;
  QWidget* form = FFactories.ScriptWindow(this, *GridSet(), [this] { ScriptingFormTerminated(); });
  if (!form) return nullptr;
  // The form goes into a bottom dock titled after it, hidden until ShowScriptingForm.
  auto* dock = new QDockWidget(form->windowTitle(), this);
  dock->setObjectName(QStringLiteral("MapAnalysisDock"));
  form->setParent(dock, Qt::Widget);
  dock->setWidget(form);
  dock->hide();
  addDockWidget(Qt::BottomDockWidgetArea, dock);
  dock->hide();
  form->installEventFilter(this);  // its title names the script: the dock's follows
  FScriptDock = dock;
  // Both pointers are set only once the dock holds the form, so the form is never found without
  // its dock.
  FScriptingForm = form;
  return form;
}

void TMainForm::ShowScriptingForm() {
  QWidget* form = GetScriptingForm();
  if (!form) return;
  if (FScriptDock) {
    FScriptDock->show();
    FScriptDock->raise();
  }
  form->show();
  form->setFocus(Qt::OtherFocusReason);
  // A floating dock is a window of its own and must be activated itself to get the focus.
  if (FScriptDock && FScriptDock->isFloating()) FScriptDock->activateWindow();
}

QList<host::HostWindow> TMainForm::OpenWindows() const {
  // Lists MDI frames in creation order, the script form, then visible non-modal top-level children
  // other than the progress form, menus, docks, popups, tool tips and splash screens.
  QList<host::HostWindow> list;
  for (QMdiSubWindow* sub : FMdiArea->subWindowList(QMdiArea::CreationOrder)) {
    // Hidden frames appear only when minimised; frames the layer panel hid are left out of this
    // list.
    if (sub->isHidden() && !sub->isMinimized()) continue;
    host::WindowKind kind = host::WindowKind::Other;
    if (ChartOf(sub)) kind = host::WindowKind::Chart;
    else if (GraphOf(sub)) kind = host::WindowKind::Graph;
    list.append({kind, sub->windowTitle(), sub});
  }
  if (FScriptingForm)
    list.append({host::WindowKind::Script, FScriptingForm->windowTitle(), FScriptingForm.data()});
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->isWindow() || !w->isVisible() || w->isModal() || w == FProgressForm) continue;
    if (qobject_cast<QMenu*>(w) || qobject_cast<QDockWidget*>(w) || w->windowType() == Qt::Popup ||
        w->windowType() == Qt::ToolTip || w->windowType() == Qt::SplashScreen)
      continue;
    list.append({host::WindowKind::Other, w->windowTitle(), w});
  }
  return list;
}

void TMainForm::ActivateWindow(void* handle) {
  // Tries the MDI frames, then the script form, then this window's direct top-level children; a
  // handle matching none of them does nothing.
  for (QMdiSubWindow* sub : FMdiArea->subWindowList())
    if (sub == handle) {
      if (sub->isMinimized()) sub->showNormal();
      FMdiArea->setActiveSubWindow(sub);
      sub->widget()->setFocus(Qt::OtherFocusReason);
      return;
    }
  if (FScriptingForm && FScriptingForm.data() == handle) {
    ShowScriptingForm();
    return;
  }
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w == handle && w->isWindow()) {
      if (w->isMinimized()) w->showNormal();
      w->show();
      w->raise();
      w->activateWindow();
      return;
    }
}

void TMainForm::RebuildWindowList() {
  // Removes the previous list entries before adding a separator and one checkable entry per
  // window, with the active frame ticked.
  for (QAction* action : FWindowListActions) {
    FWindowMenu->removeAction(action);
    action->deleteLater();
  }
  FWindowListActions.clear();
  const QList<host::HostWindow> windows = OpenWindows();
  if (windows.isEmpty()) return;
  FWindowListActions << FWindowMenu->addSeparator();
  QMdiSubWindow* active = ActiveChild();
  int n = 0;
  for (const host::HostWindow& w : windows) {
    QString title = w.caption;
    // Ampersands in titles are doubled so they are not read as accelerators.
    title.replace(QLatin1Char('&'), QLatin1String("&&"));
    ++n;
    // The first nine entries get &1 to &9 accelerators; later ones show the bare title.
    QAction* action = FWindowMenu->addAction(n <= 9 ? QStringLiteral("&%1 %2").arg(n).arg(title) : title);
    action->setObjectName(QStringLiteral("OpenWindow%1").arg(n));
    action->setCheckable(true);
    action->setChecked(w.handle == active);
    void* handle = w.handle;
    connect(action, &QAction::triggered, this, [this, handle] {
      ActivateWindow(handle);
      UpdateActions();
    });
    FWindowListActions << action;
  }
}

void TMainForm::LayerMath() {
  // Needs a set and a script factory; the script window is then shown and its script marked
  // untitled.
  if (!GetScriptingForm()) return;
  ShowScriptingForm();
  if (FFactories.MarkScriptUntitled) FFactories.MarkScriptUntitled();
}

void TMainForm::FreeScriptingForm() {
  if (!FScriptingForm) return;
  QWidget* form = FScriptingForm;
  // The pointer is cleared first so nothing reaches the form while it goes; form and dock are both
  // freed later through deleteLater.
  FScriptingForm = nullptr;
  form->removeEventFilter(this);
  form->hide();
  form->deleteLater();
  if (QDockWidget* dock = FScriptDock) {
    FScriptDock = nullptr;
    dock->hide();
    dock->deleteLater();  // and with it the form
  }
}

void TMainForm::ScriptingFormTerminated() {
  FreeScriptingForm();
  UpdateActions();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  // Drops are refused while a command runs.
  if (!FBusy && !DroppableFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event) {
  if (!FBusy && !DroppableFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
  const QStringList files = DroppableFiles(event->mimeData());
  if (FBusy || files.isEmpty()) return;
  event->acceptProposedAction();
  // The work opens dialogs: after the drop has ended, not inside it.
  QTimer::singleShot(0, this, [this, files] { OpenDroppedFiles(files); });
}

std::optional<QString> TMainForm::ChooseSetForScript(const QString& script) {
  const QFileInfo info(script);
  // The request is copied so the shared dialog's own settings stay unchanged.
  host::FileDialogRequest request = SharedFileDialogs().LoadGridSetOpenDialog.Request;
  request.title = QStringLiteral("Open the Map Set to Run %1 On").arg(info.fileName());
  request.initialDir = info.absolutePath();
  // The set beside the script: the one of its name, else the only one there.
  const QStringList sets = QDir(info.absolutePath()).entryList({QStringLiteral("*.ogs"), QStringLiteral("*.OGS")},
                                                               QDir::Files, QDir::Name | QDir::IgnoreCase);
  request.fileName.clear();
  // Preselects the set whose base name matches the script's, ignoring case, so a script named
  // "yield" picks "Yield.OGS"; otherwise the only set in the folder, otherwise none.
  for (const QString& set : sets)
    if (QFileInfo(set).completeBaseName().compare(info.completeBaseName(), Qt::CaseInsensitive) == 0)
      request.fileName = set;
  if (request.fileName.isEmpty() && sets.size() == 1) request.fileName = sets.front();
  const std::optional<host::FileDialogResult> chosen = host::Prompts().OpenFile(request);
  if (!chosen || chosen->files.isEmpty()) return std::nullopt;
  return chosen->files.front();
}

bool TMainForm::OpenScriptOnMapSet(const QString& file) {
  // The script opens only when a set is open by the time it is reached.
  if (!GridSet()) {
    // A script alone (opened from the desktop, dropped on an empty window) asks for its set.
    const std::optional<QString> set = ChooseSetForScript(file);
    if (!set) return false;
    OpenMapSet(*set);
    if (!GridSet()) return false;
  }
  if (!FFactories.OpenScriptFile || !GetScriptingForm()) return false;
  ShowScriptingForm();
  return FFactories.OpenScriptFile(FScriptingForm, file);
}

bool TMainForm::OpenDroppedFiles(const QStringList& files) {
  // While busy the whole drop is ignored and false is returned.
  if (FBusy) return false;
  TBusy busy(FBusy);
  QStringList points;
  bool taken = false;
  try {
    for (const QString& file : files) {
      switch (DropKindOf(file)) {
        case TDropKind::MapSet:
          OpenMapSet(file);
          taken = true;
          break;
        // taken stays true once any file has been used, whatever later scripts return.
        case TDropKind::Script: taken = OpenScriptOnMapSet(file) || taken; break;
        // Point files are gathered and handled together after the loop.
        case TDropKind::Points: points << file; break;
        case TDropKind::Raster:
          ImportGridFile(file, ImportFilterOf(file));
          taken = true;
          break;
        case TDropKind::None: break;
      }
    }
    if (!points.isEmpty()) {
      // Points become new layers of the open set, or a new set when none is open.
      if (GridSet())
        AddNewLayers(points);
      else
        NewMapSet(points);
      taken = true;
    }
  } catch (const std::exception& e) {
    ShowCommandError(e);
  }
  UpdateActions();
  return taken;
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !FScriptDock) return;
  // The script window pulled out of its dock is a window of its own: it goes and comes back
  // with the program.
  if (isMinimized()) {
    // Remembers whether the floating script window was showing, so it can come back when the main
    // window is restored.
    FScriptingWasVisible = FScriptDock->isFloating() && FScriptDock->isVisible();
    if (FScriptingWasVisible) FScriptDock->hide();
  } else if (FScriptingWasVisible) {
    FScriptDock->show();
    FScriptingWasVisible = false;
  }
}

// --- Start-up and closing ---

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FFirstShow) {
    FFirstShow = false;
    // Start-up is queued so it runs from the event loop after the show event has returned.
    QMetaObject::invokeMethod(this, &TMainForm::WMStartUp, Qt::QueuedConnection);
  }
}

void TMainForm::CloseSplashScreen() {
  FSplashScreenTimer->stop();
  ReleaseSplashScreen();
}

void TMainForm::WMStartUp() {
  FFirstShow = false;
  // Lets pending events run first; if the window began to be destroyed meanwhile, nothing more
  // happens.
  QCoreApplication::processEvents();
  if (FDestroying) return;
  // From here on, a change of focus window refreshes the actions.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { UpdateActions(); });
  {
    TBusy busy(FBusy);
    try {
      bool quickStart = true;
      // The map set named first; a script named with it (a file manager passes both at once)
      // opens in the script window on that set.
      QString mapSet, script;
      // Only the first map set and the first script among the parameters are used; later ones are
      // ignored.
      for (const QString& file : FParameters) {
        QString& slot = DropKindOf(file) == TDropKind::Script ? script : mapSet;
        if (slot.isEmpty()) slot = file;
      }
      if (!mapSet.isEmpty()) {
        if (QFileInfo(mapSet).isFile()) {
          OpenMapSet(mapSet);
          quickStart = false;
        } else {
          // The splash screen is closed before any message box so it cannot cover it.
          CloseSplashScreen();
          ShowErrorBox(MapSetNotFoundMessage(mapSet), ProgramTitle);
        }
      }
      if (!script.isEmpty()) {
        CloseSplashScreen();
        if (!QFileInfo(script).isFile())
          ShowErrorBox(QStringLiteral("The script %1 was not found.").arg(QDir::toNativeSeparators(script)), ProgramTitle);
        else if (OpenScriptOnMapSet(script))
          quickStart = false;
      }
      // When the parameters opened nothing, the quick start dialog may run, followed by the chosen
      // start action.
      if (quickStart) {
        TGeneralOptions& general = FOptions->General();
        bool proceed = true;
        if (general.DispQuickStart) {
          CloseSplashScreen();
          TQuickStartForm form(this, general);
          proceed = form.exec() == QDialog::Accepted;
        }
        if (proceed) {
          QCoreApplication::processEvents();
          RunStartAction(general.QuickStartWith);
        }
      }
    } catch (const std::exception& e) {
      ShowCommandError(e);
    }
  }
  UpdateActions();
  // Emitted after every start-up path, errors included.
  emit StartUpFinished();
}

void TMainForm::RunStartAction(int action) {
  // 0 makes a new set, 1 opens the most recent file (or the open dialog when there is none), 2
  // shows the open dialog; any other value does nothing.
  switch (action) {
    case 0: NewMapSet(); break;
    case 1:
      OpenMapSet(FRecentFiles.Files().isEmpty() ? QString() : FRecentFiles.Files().front());
      break;
    case 2: OpenMapSet(QString()); break;
    default: break;
  }
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // A close that arrives during a command is refused, which is why Exit defers its close.
  if (FBusy) {
    event->ignore();
    return;
  }
  TBusy busy(FBusy);
  // A stale answer of an earlier question must not stand in for this one.
  FController->SaveChangesAnswer() = TSaveChangesAnswer::Ask;
  for (QMdiSubWindow* sub : ChildWindows())
    if (IChartWindow* chart = ChartOf(sub); chart && !chart->CloseQuery()) {
      FController->SaveChangesAnswer() = TSaveChangesAnswer::Ask;
      event->ignore();
      return;
    }
  // Then the set's own questions; a cancel keeps the window open.
  if (!CloseMapSet(false)) {
    event->ignore();
    return;
  }
  if (!isMinimized()) SaveSettings();
  CloseSplashScreen();
  if (FDrillDown) FDrillDown->hide();
  event->accept();
  // Emitted only when the close is accepted.
  emit Closed();
}

}  // namespace quorvan
