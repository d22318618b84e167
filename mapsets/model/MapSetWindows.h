#pragma once
// The chart and graph windows of a map set as the map-set code sees them. The display code
// implements IMapSetWindows; the map-set file reader opens windows through it, the writer
// lists them with their state, and storing a result shows it through it. What crosses is
// plain data: the state a window keeps in a map-set file, its layers held by id (the file's
// reader and writer translate them to and from positions). Windows follow the set's changes
// themselves (MapSetEvents.h): a deleted layer closes the windows showing it.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "mapsets/model/GridTheme.h"
#include "mapsets/model/LayerId.h"
#include "mapsets/options/ProgramOptions.h"

namespace quorvan {

class TGridSet;

// Where a window stands: its normal-position rectangle and its state (0 normal,
// 1 minimised, 2 maximised).
struct TWindowPlacement {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int WindowState = 0;

  bool operator==(const TWindowPlacement&) const = default;
};

// The size of a layer's window where nothing gives another: the map-set file's size of the
// window of a layer that has a theme but no open window.
inline constexpr int LayerWindowWidth = 822;
inline constexpr int LayerWindowHeight = 405;

// The text that stands for an automatic chart title, graph header or footer.
inline const QString AutomaticText = QStringLiteral("<<<<>>>>");

// A layer chart window's settings. Defaults are those of a new window.
struct TChartWindowState {
  TChartWindowState() = default;
  TChartWindowState(const TChartWindowState& other) { *this = other; }
  TChartWindowState& operator=(const TChartWindowState& other);
  TChartWindowState(TChartWindowState&&) = default;
  TChartWindowState& operator=(TChartWindowState&&) = default;

  TLayerId Layer = TLayerId::None;
  TLayerId Overlay = TLayerId::None;  // None: no overlay
  QString Title = AutomaticText;
  double ZMin = -999;
  double ZMax = 999;
  bool ZDefaultScale = true;  // the z axis follows the layer
  bool WorkSpace = false;     // the window that results go to with the option UseWorkspace
  TChartOptions ChartOptions;
  TGridTheme Theme;  // without ranges: the window's default theme for the layer
  TWindowPlacement Placement;
};

enum class TGraphKind : int { ScatterPlot = 0, Histogram = 1, Variogram = 2 };

// A graph window's settings.
struct TGraphWindowState {
  int Kind = 0;         // TGraphKind; other values are kept as read
  TLayerId Layer = TLayerId::None;        // the histogram or variogram layer, the scatter plot's X layer
  TLayerId SecondLayer = TLayerId::None;  // the scatter plot's Y layer
  std::array<int, 4> ViewValues{};  // the chart's plot-area view, as the window reports it
  QString HeaderText = AutomaticText;
  QString FooterText = AutomaticText;
  TGraphOptions GraphOptions;
  TWindowPlacement Placement;
};

// One open window: an opaque handle of the display code, its caption, whether it has
// unsaved view changes (charts), and its state.
struct TMapSetWindow {
  void* Handle = nullptr;
  QString Caption;
  bool Changed = false;
  std::variant<TChartWindowState, TGraphWindowState> State;

  const TChartWindowState* Chart() const { return std::get_if<TChartWindowState>(&State); }
  const TGraphWindowState* Graph() const { return std::get_if<TGraphWindowState>(&State); }
};

// A stored result shown again in a chart window that is already open.
struct TResultView {
  TLayerId Layer = TLayerId::None;
  QString Title;
  bool Disp3d = true;
  bool MeshOff = false;  // switch IsMeshed, IsRowMeshed and IsColMeshed off (categorical layers)
  int Width = 0;         // 0 keeps the window's width
  int Height = 0;        // 0 keeps the window's height
};

class IMapSetWindows {
 public:
  virtual ~IMapSetWindows() = default;

  // The open chart and graph windows of the main window, front first.
  virtual std::vector<TMapSetWindow> ListWindows() const = 0;

  // A new chart window on Set, bound in the callers' one order: SetGridSet, the z range,
  // SetTitle, SetWorkSpace, the chart options, ShowLayer, ShowOverlay when there is an
  // overlay, ApplyTheme when the theme has ranges, RefreshChart, ShowChart (BindChartWindow of
  // the display code); with Activate it then comes to the front with the focus. The window is
  // placed (bounds, then state) by Placement when given (a window reopened from a file), else
  // where the display code puts new windows; State.Placement is not read.
  virtual void OpenChartWindow(TGridSet& set, const TChartWindowState& state, bool activate,
                               const std::optional<TWindowPlacement>& placement = std::nullopt) = 0;

  // A new graph window on Set (kinds 0 and 1): the texts, the options, the scatter plot of
  // (Layer, SecondLayer) or the histogram of Layer, then the four view values; made visible,
  // placed by Placement as chart windows are.
  virtual void OpenGraphWindow(TGridSet& set, const TGraphWindowState& state,
                               const std::optional<TWindowPlacement>& placement = std::nullopt) = 0;

  // Rebinds the chart window Handle to Set and shows View.Layer there: mesh switches,
  // Disp3d, the title, a refresh, the new size when given, then to the front with the focus.
  virtual void ShowResult(void* handle, TGridSet& set, const TResultView& view) = 0;

  // Clears the unsaved-changes mark of the chart window Handle.
  virtual void MarkSaved(void* handle) = 0;

  // Checks or clears the main window's "&3d" action.
  virtual void SetChart3dChecked(bool checked) = 0;

  // The main window closes the open map set, without asking when Force: its windows close
  // and the set is freed, so its caller touches the set no more.
  virtual void CloseMapSet(bool force) = 0;
};

// The windows of a program without a display (the stand-in until the display code installs
// its own, and the command-line tools): it opens no window, lists the windows it was given,
// and remembers that the map-set reader gave up on its file (CloseMapSet).
class THeadlessMapSetWindows : public IMapSetWindows {
 public:
  void SetWindows(std::vector<TMapSetWindow> windows) { FWindows = std::move(windows); }
  bool MapSetClosed() const { return FMapSetClosed; }

  std::vector<TMapSetWindow> ListWindows() const override { return FWindows; }
  void OpenChartWindow(TGridSet&, const TChartWindowState&, bool, const std::optional<TWindowPlacement>&) override {}
  void OpenGraphWindow(TGridSet&, const TGraphWindowState&, const std::optional<TWindowPlacement>&) override {}
  void ShowResult(void*, TGridSet&, const TResultView&) override {}
  void MarkSaved(void*) override {}
  void SetChart3dChecked(bool) override {}
  void CloseMapSet(bool) override { FMapSetClosed = true; }

 private:
  std::vector<TMapSetWindow> FWindows;
  bool FMapSetClosed = false;
};

// The windows of a set worked on without a display (the command-line tools): none is shown,
// but each window the set's file reopens, and each a step or the map-set creation opens, is
// kept with its state and place and listed back for the save, so that a set saved here keeps
// the windows the program shows. A window whose layer the set no longer holds is left out, as
// the program closes it. A new window takes the program's default chart size, cascaded.
class TKeptMapSetWindows : public IMapSetWindows {
 public:
  std::vector<TMapSetWindow> ListWindows() const override;
  void OpenChartWindow(TGridSet& set, const TChartWindowState& state, bool activate,
                       const std::optional<TWindowPlacement>& placement) override;
  void OpenGraphWindow(TGridSet& set, const TGraphWindowState& state,
                       const std::optional<TWindowPlacement>& placement) override;
  void ShowResult(void* handle, TGridSet& set, const TResultView& view) override;
  void MarkSaved(void*) override {}
  void SetChart3dChecked(bool) override {}
  void CloseMapSet(bool) override {}

 private:
  void Keep(TGridSet& set, std::variant<TChartWindowState, TGraphWindowState> state,
            const std::optional<TWindowPlacement>& placement);

  struct TKept {
    TGridSet* Set = nullptr;
    std::unique_ptr<int> Handle;  // a distinct address per window
    std::variant<TChartWindowState, TGraphWindowState> State;
  };
  std::vector<TKept> FWindows;  // back to front
};

// The installed windows; until the display code installs its own, a THeadlessMapSetWindows.
IMapSetWindows& MapSetWindows();
// Installs Windows (null: the stand-in) and returns what was installed before.
IMapSetWindows* InstallMapSetWindows(IMapSetWindows* windows);

class ScopedMapSetWindows {
 public:
  explicit ScopedMapSetWindows(IMapSetWindows& windows) : previous_(InstallMapSetWindows(&windows)) {}
  ~ScopedMapSetWindows() { InstallMapSetWindows(previous_); }
  IMapSetWindows* Previous() const { return previous_; }
  ScopedMapSetWindows(const ScopedMapSetWindows&) = delete;
  ScopedMapSetWindows& operator=(const ScopedMapSetWindows&) = delete;

 private:
  IMapSetWindows* previous_;
};

}  // namespace quorvan
