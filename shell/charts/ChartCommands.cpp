/*
 * Carries out the chart commands on one layer chart window by writing its chart options, then
 * marking the map set modified, redrawing the window and marking it changed. The changed mark is
 * set only when the window's title equals the name of a layer of its set. That match is found by a
 * linear search over layers 1 to LayerCount.
 */
#include "shell/charts/ChartCommands.h"

#include "mapsets/model/GridSet.h"
#include "platform/host/Services.h"
#include "shell/charts/ShadingManager.h"
#include "shell/charts/SurfaceChartForm.h"

namespace quorvan {
namespace {

void MarkSetModified(TSurfaceChartForm& window) {
  if (window.GridSet()) window.GridSet()->MarkModified();
}

}  // namespace

void MarkChartChanged(TSurfaceChartForm& window) {
  const TGridSet* set = window.GridSet();
  if (!set) return;
  // Layers number from 1; the first name match sets the flag and stops the search, and no match
  // leaves the flag as it was.
  for (int i = 1; i <= set->LayerCount(); ++i)
    if (set->GetLayer(i).Name() == window.Title()) {
      window.SetChanged(true);
      return;
    }
}

void ApplyChartSwitch(TSurfaceChartForm& window, TChartCommand command, bool checked) {
  TChartOptions& o = window.ChartOptions();
  switch (command) {
    case TChartCommand::Chart3d: o.Disp3d = checked; break;
    case TChartCommand::LayerContoured: o.SurfaceContoured = checked; break;
    case TChartCommand::LayerContourLines: o.SurfaceLines = checked; break;
    case TChartCommand::LayerMesh:
      o.IsMeshed = checked;
      // Switching the mesh on also switches on row and column meshing; switching it off leaves
      // both of them as they were.
      if (checked) o.IsRowMeshed = o.IsColMeshed = true;
      break;
    case TChartCommand::FloorContoured: o.FloorContoured = checked; break;
    case TChartCommand::FloorContourLines: o.FloorLines = checked; break;
    case TChartCommand::CeilingContoured: o.CeilingContoured = checked; break;
    case TChartCommand::CeilingContourLines: o.CeilingLines = checked; break;
    // These two commands invert their option and ignore checked.
    case TChartCommand::LayerUseCells: o.UseCells = !o.UseCells; break;
    case TChartCommand::LegendNone: o.ShowLegend = !o.ShowLegend; break;
    case TChartCommand::LegendRight:
    case TChartCommand::LegendLeft:
    case TChartCommand::LegendTop:
    case TChartCommand::LegendBottom:
      o.ShowLegend = true;
      // The position codes are right 1, left 2, top 16, and bottom 32 for whatever reaches the
      // last branch.
      o.LegendPos = command == TChartCommand::LegendRight ? 1
                    : command == TChartCommand::LegendLeft ? 2
                    : command == TChartCommand::LegendTop  ? 16
                                                           : 32;
      break;
    case TChartCommand::DataType:
      // With no current layer nothing is toggled, but the set is still marked and the window
      // redrawn.
      if (TGrid* layer = window.CurrentLayer()) window.ToggleDataType(*layer);
      break;
    default:
      // Unlisted commands return before anything is marked or redrawn.
      return;
  }
  MarkSetModified(window);
  window.RefreshChart();
  MarkChartChanged(window);
}

void RunShadingManager(TSurfaceChartForm& window, const QString& templateFile, QWidget* owner) {
  // The overlay is shaded in preference to the base layer; with neither there is nothing to shade.
  TGrid* layer = window.OverlayLayer() ? window.OverlayLayer() : window.CurrentLayer();
  if (!layer) return;
  DisplayShadingManager(owner, templateFile, 0, layer, window.Theme(),
                        [&window](QObject* dialog, const TGrid& shaded, const TGridTheme& theme, bool& close) {
                          window.ApplyThemeToChart(dialog, shaded, theme, &close);
                        });
  // The theme's changed flag, read after the dialog closes, decides whether the set and the window
  // are marked.
  if (window.Theme().GetChanged()) {
    MarkSetModified(window);
    MarkChartChanged(window);
  }
}

void ResetChartView(TSurfaceChartForm& window) {
  window.ResetView();
  MarkSetModified(window);
}

bool CopyViewToAll(TSurfaceChartForm& active, const std::vector<TSurfaceChartForm*>& windows) {
  // Any answer other than Yes copies nothing and answers false.
  if (host::Prompts().Message(QStringLiteral("Are you sure you want to apply the view to all maps?"),
                              QStringLiteral("Warning"), host::MessageIcon::Warning,
                              host::Buttons::YesNo) != host::Answer::Yes)
    return false;
  for (TSurfaceChartForm* window : windows) {
    // The active window keeps its own options but is still marked and redrawn when it is in the
    // list.
    if (window != &active) window->ChartOptions().Assign(&active.ChartOptions());
    MarkSetModified(*window);
    window->RefreshChart();
  }
  return true;
}

}  // namespace quorvan
