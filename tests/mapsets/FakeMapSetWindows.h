#pragma once
// A recording stand-in for the display code's chart and graph windows. Windows it opens
// join its list at the front, as new MDI children do, and take a pending placement as the
// real windows do; tests may also put windows in the list themselves.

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
    bool placed = false;  // a pending placement was taken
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
  std::vector<void*> closedCharts;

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

  void OpenChartWindow(TGridSet& set, const TChartWindowState& state, bool activate) override {
    OpenedChart opened{state, activate, false};
    opened.placed = TakePlacement(opened.state.Placement);
    const QString caption = state.WorkSpace ? QStringLiteral("Work Space")
                                            : QStringLiteral("Layer : ") + set.GetLayer(state.LayerIndex).Name();
    TMapSetWindow w;
    w.Handle = NextHandle();
    w.Caption = caption;
    w.State = opened.state;
    windows.insert(windows.begin(), std::move(w));
    charts.push_back(std::move(opened));
  }

  void OpenGraphWindow(TGridSet&, const TGraphWindowState& state) override {
    OpenedGraph opened{state, false};
    opened.placed = TakePlacement(opened.state.Placement);
    TMapSetWindow w;
    w.Handle = NextHandle();
    w.Caption = QStringLiteral("Graph");
    w.State = opened.state;
    windows.insert(windows.begin(), std::move(w));
    graphs.push_back(std::move(opened));
  }

  void ShowResult(void* handle, TGridSet&, const TResultView& view) override { results.push_back({handle, view}); }
  void MarkSaved(void* handle) override { saved.push_back(handle); }
  // The window leaves the list.
  void CloseChartWindow(void* handle) override {
    closedCharts.push_back(handle);
    std::erase_if(windows, [handle](const TMapSetWindow& w) { return w.Handle == handle; });
  }
  // The listed window takes the new indexes.
  void SetChartLayers(void* handle, int layer, int overlay) override {
    for (TMapSetWindow& w : windows)
      if (w.Handle == handle)
        if (auto* chart = std::get_if<TChartWindowState>(&w.State)) {
          chart->LayerIndex = layer;
          chart->OverlayIndex = overlay;
        }
  }
  void SetChart3dChecked(bool checked) override { chart3dChecks.push_back(checked); }
  void CloseMapSet(bool force) override {
    closes.push_back(force);
    windows.clear();
  }

 private:
  // A new window's placement: the pending one when set (the flag is then cleared), else its own.
  static bool TakePlacement(TWindowPlacement& placement) {
    const bool placed = PendingPlacementValid;
    placement = placed ? PendingWindowPlacement : TWindowPlacement{};
    PendingPlacementValid = false;
    return placed;
  }
  void* NextHandle() { return reinterpret_cast<void*>(++lastHandle_); }

  std::uintptr_t lastHandle_ = 0;
  ScopedMapSetWindows scope_;
};

}  // namespace quorvan::test
