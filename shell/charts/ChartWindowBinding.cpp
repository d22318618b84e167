/*
 * Binds a chart window to a map set, either from stored window state or from a stored result view,
 * and lists a window for the map-set writer. Both bindings set everything before their final
 * calls, which draw the window.
 */
#include "shell/charts/ChartWindowBinding.h"

#include "mapsets/model/GridSet.h"
#include "shell/charts/SurfaceChartForm.h"

namespace quorvan {

void BindChartWindow(TSurfaceChartForm& window, TGridSet& set, const TChartWindowState& state) {
  window.SetGridSet(&set);
  window.SetZDefaultScale(state.ZDefaultScale);
  window.SetZMin(state.ZMin);
  window.SetZMax(state.ZMax);
  window.SetTitle(state.Title);
  window.SetWorkSpace(state.WorkSpace);
  // The options before the layer: showing it with the stored defaults' TitleLayer would put
  // the layer's name over a title the file keeps.
  window.ChartOptions().Assign(&state.ChartOptions);
  window.ShowLayer(state.Layer);
  if (state.Overlay != TLayerId::None) window.ShowOverlay(state.Overlay);
  if (state.Theme.GetRangeCount() > 0) window.ApplyTheme(&state.Theme);
  window.RefreshChart();
  window.ShowChart();
}

void ShowResultInChartWindow(TSurfaceChartForm& window, TGridSet& set, const TResultView& view) {
  TChartOptions& options = window.ChartOptions();
  // The mesh switches are cleared before the layer is shown, and Disp3d is written after it.
  if (view.MeshOff) options.IsMeshed = options.IsRowMeshed = options.IsColMeshed = false;
  window.SetGridSet(&set);
  window.ShowLayer(view.Layer);
  options.Disp3d = view.Disp3d;
  set.MarkModified();
  window.SetTitle(view.Title);
  window.RefreshChart();
  // A size of zero or less keeps the current extent in that direction. The frame resized is the
  // MDI parent when there is one; otherwise it is the window itself.
  if (view.Width > 0 || view.Height > 0) {
    QWidget* frame = window.parentWidget() ? window.parentWidget() : &window;
    frame->resize(view.Width > 0 ? view.Width : frame->width(), view.Height > 0 ? view.Height : frame->height());
  }
  window.RepaintChart();
  window.ShowChart();
}

TMapSetWindow ChartWindowEntry(const TSurfaceChartForm& window) {
  TMapSetWindow entry;
  // The const is cast away because the entry holds the window itself as a non-const handle.
  entry.Handle = const_cast<TSurfaceChartForm*>(&window);
  entry.Caption = window.windowTitle();
  entry.Changed = window.Changed();
  entry.State = window.State();
  return entry;
}

}  // namespace quorvan
