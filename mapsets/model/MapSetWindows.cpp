#include "mapsets/model/MapSetWindows.h"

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
