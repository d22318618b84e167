#include "mapsets/model/MapSetWindows.h"

#include "mapsets/io/MapSetFileFormat.h"
#include "mapsets/model/GridSet.h"

namespace quorvan {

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

bool Holds(const TGridSet& set, TLayerId id) { return id == TLayerId::None || set.FindLayer(id); }

}  // namespace

std::vector<TMapSetWindow> TKeptMapSetWindows::ListWindows() const {
  std::vector<TMapSetWindow> list;
  for (auto kept = FWindows.rbegin(); kept != FWindows.rend(); ++kept) {
    const TGridSet& set = *kept->Set;
    TMapSetWindow window;
    window.Handle = kept->Handle.get();
    window.State = kept->State;
    if (TChartWindowState* chart = std::get_if<TChartWindowState>(&window.State)) {
      if (chart->Layer == TLayerId::None || !set.FindLayer(chart->Layer) || !Holds(set, chart->Overlay)) continue;
      // As a chart window names itself once it shows its layer.
      if (chart->Title == AutomaticText) {
        const QString name = set.FindLayer(chart->Layer)->Name();
        chart->Title = chart->Overlay == TLayerId::None ? name
                                                         : set.FindLayer(chart->Overlay)->Name() + QStringLiteral(" over ") + name;
      }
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
  const int step = kCascadeStep * int(FWindows.size() % 10);
  const TWindowPlacement place = placement.value_or(TWindowPlacement{step, step, mapsetfile::kLayerSectionWidth, mapsetfile::kLayerSectionHeight, 0});
  std::visit([&](auto& s) { s.Placement = place; }, state);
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

void TKeptMapSetWindows::ShowResult(void* handle, TGridSet& set, const TResultView& view) {
  for (TKept& kept : FWindows)
    if (kept.Handle.get() == handle)
      if (TChartWindowState* chart = std::get_if<TChartWindowState>(&kept.State)) {
        kept.Set = &set;
        chart->Layer = view.Layer;
        chart->Overlay = TLayerId::None;
        chart->Title = view.Title.isEmpty() ? AutomaticText : view.Title;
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
