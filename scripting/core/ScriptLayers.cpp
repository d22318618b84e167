#include "scripting/core/ScriptLayers.h"

#include <algorithm>

#include "mapsets/model/MapSetWindows.h"

namespace quorvan {

QStringList LayerNamesOf(const TGridSet* set) {
  QStringList names;
  if (!set) return names;
  for (int i = 1; i <= set->LayerCount(); ++i) names << set->GetLayer(i).Name();
  std::stable_sort(names.begin(), names.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  names.erase(std::unique(names.begin(), names.end(),
                          [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
              names.end());
  return names;
}

int LastLayerNamed(const TGridSet& set, const QString& name) {
  for (int i = set.LayerCount(); i >= 1; --i)
    if (set.GetLayer(i).Name().compare(name, Qt::CaseInsensitive) == 0) return i;
  return 0;
}

void CloseMDI(int layer) {
  IMapSetWindows& windows = MapSetWindows();
  for (const TMapSetWindow& w : windows.ListWindows())
    if (const TChartWindowState* chart = w.Chart(); chart && chart->LayerIndex == layer)
      windows.CloseChartWindow(w.Handle);
}

void ResetIndexReference(int layer) {
  IMapSetWindows& windows = MapSetWindows();
  const std::vector<TMapSetWindow> list = windows.ListWindows();
  for (auto w = list.rbegin(); w != list.rend(); ++w) {
    const TChartWindowState* chart = w->Chart();
    if (!chart) continue;
    int shown = chart->LayerIndex;
    int overlay = chart->OverlayIndex;
    if (shown == layer) {
      windows.CloseChartWindow(w->Handle);
      continue;
    }
    if (overlay == layer) {
      overlay = 0;
    } else if (layer < overlay) {
      --overlay;
    }
    if (layer < shown) --shown;
    if (shown != chart->LayerIndex || overlay != chart->OverlayIndex) windows.SetChartLayers(w->Handle, shown, overlay);
  }
}

int DeleteLayersNamed(TGridSet& set, const QString& name) {
  int deleted = 0;
  for (int i = set.LayerCount(); i >= 1; --i) {
    if (set.GetLayer(i).Name().compare(name, Qt::CaseInsensitive) != 0) continue;
    CloseMDI(i);
    set.DeleteLayer(i);
    ResetIndexReference(i);
    ++deleted;
  }
  return deleted;
}

}  // namespace quorvan
