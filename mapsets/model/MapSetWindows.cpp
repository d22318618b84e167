#include "mapsets/model/MapSetWindows.h"

#include "mapsets/model/GridSet.h"

namespace quorvan {

// The theme cannot be copied, so it is taken over through Assign.
TChartWindowState& TChartWindowState::operator=(const TChartWindowState& other) {
  if (this == &other) return *this;
  Layer = other.Layer;
  Overlay = other.Overlay;
  Title = other.Title;
  ZMin = other.ZMin;
  ZMax = other.ZMax;
  ZDefaultScale = other.ZDefaultScale;
  WorkSpace = other.WorkSpace;
  ChartOptions = other.ChartOptions;
  Theme.Assign(other.Theme);
  Placement = other.Placement;
  return *this;
}

namespace {

// New windows cascade at the size the file gives a layer's window.
constexpr int kCascadeStep = 30;

// None counts as held, so a window with no overlay or no second layer is kept.
bool Holds(const TGridSet& set, TLayerId id) { return id == TLayerId::None || set.FindLayer(id); }

// As a chart window shows its layer: an automatic title becomes the layer's name, and the
// layers of that name are marked as shown in a window.
void ShowLayer(TGridSet& set, TChartWindowState& chart) {
  const TGrid* layer = set.FindLayer(chart.Layer);
  const TGrid* overlay = chart.Overlay == TLayerId::None ? nullptr : set.FindLayer(chart.Overlay);
  if (!layer) return;
  // With an overlay, the title reads "Overlay over Layer", using the layers' names.
  if (chart.Title == AutomaticText)
    chart.Title = overlay ? overlay->Name() + QStringLiteral(" over ") + layer->Name() : layer->Name();
  // Every layer whose name equals the title is marked, from position 1. A custom title that names
  // no layer marks none.
  for (int i = 1; i <= set.LayerCount(); ++i)
    if (set.GetLayer(i).Name() == chart.Title) set.GetLayer(i).SetWindowOpen(true);
}

}  // namespace

std::vector<TMapSetWindow> TKeptMapSetWindows::ListWindows() const {
  std::vector<TMapSetWindow> list;
  for (auto kept = FWindows.rbegin(); kept != FWindows.rend(); ++kept) {
    const TGridSet& set = *kept->Set;
    TMapSetWindow window;
    window.Handle = kept->Handle.get();
    window.State = kept->State;
    if (const TChartWindowState* chart = std::get_if<TChartWindowState>(&window.State)) {
      // A chart window needs a layer that the set holds; one showing None is left out.
      if (chart->Layer == TLayerId::None || !set.FindLayer(chart->Layer) || !Holds(set, chart->Overlay)) continue;
      window.Caption = QStringLiteral("Layer : ") + set.FindLayer(chart->Layer)->Name();
    } else if (const TGraphWindowState* graph = std::get_if<TGraphWindowState>(&window.State)) {
      if (!Holds(set, graph->Layer) || !Holds(set, graph->SecondLayer)) continue;
    }
    list.push_back(std::move(window));
  }
  return list;
}

void TKeptMapSetWindows::Keep(TGridSet& set, std::variant<TChartWindowState, TGraphWindowState> state,
                              const std::optional<TWindowPlacement>& placement) {
  // The offsets run 0, 30 and so on up to 270, then wrap: the twelfth window steps back to 30.
  const int step = kCascadeStep * int(FWindows.size() % 10);
  const TWindowPlacement place = placement.value_or(
      TWindowPlacement{step, step, LayerWindowWidth, LayerWindowHeight, 0});
  std::visit([&](auto& s) { s.Placement = place; }, state);
  if (TChartWindowState* chart = std::get_if<TChartWindowState>(&state)) ShowLayer(set, *chart);
  // The int lives on the heap, so its address stays distinct and stable as the vector grows; that
  // address is the handle.
  FWindows.push_back({&set, std::make_unique<int>(0), std::move(state)});
}

void TKeptMapSetWindows::OpenChartWindow(TGridSet& set, const TChartWindowState& state, bool,
                                         const std::optional<TWindowPlacement>& placement) {
  Keep(set, state, placement);
}

void TKeptMapSetWindows::OpenGraphWindow(TGridSet& set, const TGraphWindowState& state,
                                         const std::optional<TWindowPlacement>& placement) {
  Keep(set, state, placement);
}

// Only a chart window whose handle matches is rebound. Its overlay is dropped, and an empty title
// becomes automatic.
void TKeptMapSetWindows::ShowResult(void* handle, TGridSet& set, const TResultView& view) {
  for (TKept& kept : FWindows)
    if (kept.Handle.get() == handle)
      if (TChartWindowState* chart = std::get_if<TChartWindowState>(&kept.State)) {
        kept.Set = &set;
        chart->Layer = view.Layer;
        chart->Overlay = TLayerId::None;
        chart->Title = view.Title.isEmpty() ? AutomaticText : view.Title;
        ShowLayer(set, *chart);
      }
}

namespace {

IMapSetWindows& Headless() {
  static THeadlessMapSetWindows headless;
  return headless;
}

IMapSetWindows*& Installed() {
  static IMapSetWindows* installed = &Headless();
  return installed;
}

}  // namespace

IMapSetWindows& MapSetWindows() { return *Installed(); }

IMapSetWindows* InstallMapSetWindows(IMapSetWindows* windows) {
  IMapSetWindows* previous = Installed();
  Installed() = windows ? windows : &Headless();
  return previous;
}

}  // namespace quorvan
