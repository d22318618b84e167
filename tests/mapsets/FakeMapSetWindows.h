#pragma once
// A recording stand-in for the display code's chart and graph windows. Windows it opens
// join its list at the front, as new MDI children do, placed as they are told; tests may also
// put windows in the list themselves.

#include <cstdint>
#include <vector>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/MapSetWindows.h"

namespace quorvan::test {

class FakeMapSetWindows final : public IMapSetWindows {
 public:
  struct OpenedChart {
    TChartWindowState state;
    bool activate = false;
    bool placed = false;  // a placement was given
  };
  struct OpenedGraph {
    TGraphWindowState state;
    bool placed = false;
  };
  struct Result {
    void* handle;
    TResultView view;
  };

  std::vector<TMapSetWindow> windows;  // front first
  std::vector<OpenedChart> charts;
  std::vector<OpenedGraph> graphs;
  std::vector<Result> results;
  std::vector<void*> saved;
  std::vector<bool> chart3dChecks;
  std::vector<bool> closes;  // the Force of each CloseMapSet

  FakeMapSetWindows() : scope_(*this) {}

  // A chart window of the list, front first, whose handle is its number.
  TMapSetWindow& AddChart(const TChartWindowState& state, const QString& caption) {
    TMapSetWindow w;
    w.Handle = NextHandle();
    w.Caption = caption;
    w.State = state;
    windows.push_back(std::move(w));
    return windows.back();
  }
  TMapSetWindow& AddGraph(const TGraphWindowState& state) {
    TMapSetWindow w;
    w.Handle = NextHandle();
    w.Caption = QStringLiteral("Graph");
    w.State = state;
    windows.push_back(std::move(w));
    return windows.back();
  }

  std::vector<TMapSetWindow> ListWindows() const override { return windows; }

  void OpenChartWindow(TGridSet& set, const TChartWindowState& state, bool activate,
                       const std::optional<TWindowPlacement>& placement) override {
    OpenedChart opened{state, activate, placement.has_value()};
    opened.state.Placement = placement.value_or(TWindowPlacement{});
    const TGrid* layer = set.FindLayer(state.Layer);
    const QString caption = state.WorkSpace ? QStringLiteral("Work Space")
                                            : QStringLiteral("Layer : ") + (layer ? layer->Name() : QString());
    TMapSetWindow w;
    w.Handle = NextHandle();
    w.Caption = caption;
    w.State = opened.state;
    windows.insert(windows.begin(), std::move(w));
    charts.push_back(std::move(opened));
  }

  void OpenGraphWindow(TGridSet&, const TGraphWindowState& state,
                       const std::optional<TWindowPlacement>& placement) override {
    OpenedGraph opened{state, placement.has_value()};
    opened.state.Placement = placement.value_or(TWindowPlacement{});
    TMapSetWindow w;
    w.Handle = NextHandle();
    w.Caption = QStringLiteral("Graph");
    w.State = opened.state;
    windows.insert(windows.begin(), std::move(w));
    graphs.push_back(std::move(opened));
  }

  void ShowResult(void* handle, TGridSet&, const TResultView& view) override { results.push_back({handle, view}); }
  void MarkSaved(void* handle) override { saved.push_back(handle); }
  void SetChart3dChecked(bool checked) override { chart3dChecks.push_back(checked); }
  void CloseMapSet(bool force) override {
    closes.push_back(force);
    windows.clear();
  }

 private:
  void* NextHandle() { return reinterpret_cast<void*>(++lastHandle_); }

  std::uintptr_t lastHandle_ = 0;
  ScopedMapSetWindows scope_;
};

}  // namespace quorvan::test
