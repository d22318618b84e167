#include "mapsets/model/MapSetWindows.h"

namespace quorvan {

TWindowPlacement PendingWindowPlacement;
bool PendingPlacementValid = false;
std::uint8_t SaveChangesAnswer = 0;

TChartWindowState& TChartWindowState::operator=(const TChartWindowState& other) {
  if (this == &other) return *this;
  LayerIndex = other.LayerIndex;
  OverlayIndex = other.OverlayIndex;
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

class HeadlessMapSetWindows final : public IMapSetWindows {
 public:
  std::vector<TMapSetWindow> ListWindows() const override { return {}; }
  void OpenChartWindow(TGridSet&, const TChartWindowState&, bool) override { PendingPlacementValid = false; }
  void OpenGraphWindow(TGridSet&, const TGraphWindowState&) override { PendingPlacementValid = false; }
  void ShowResult(void*, TGridSet&, const TResultView&) override {}
  void MarkSaved(void*) override {}
  void CloseChartWindow(void*) override {}
  void SetChartLayers(void*, int, int) override {}
  void SetChart3dChecked(bool) override {}
  void CloseMapSet(bool) override {}
};

IMapSetWindows& Headless() {
  static HeadlessMapSetWindows headless;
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
