/*
 * Turns results of the equation engine into layers of a map set and opens chart windows for
 * layers. StoreResult checks the result and the target first, then does all its work inside one
 * undo group and one layer edit: it sets the metadata, turns every kind of null into the null
 * value, takes or copies the cells, and labels a categorical result. A new layer joins the set
 * only after that edit closes. Showing a stored result reuses the front-most matching chart window
 * through ShowResult and opens a new one only when none matches.
 */
#include "mapsets/model/LayerWindows.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

#include "mapsets/model/Categories.h"
#include "mapsets/model/MapSetWindows.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/model/UndoHistory.h"
#include "mapsets/options/ProgramOptions.h"
#include "platform/host/Services.h"
#include "platform/parallel/Blocks.h"

namespace quorvan {
namespace {

void SwitchMeshOff(TChartOptions& options) {
  options.IsMeshed = false;
  options.IsRowMeshed = false;
  options.IsColMeshed = false;
}

// When the shapes match, the cells are copied into Dest's existing storage; any other shape goes
// through CopyMatrixDouble.
void CopyCellsInto(TMatrixDouble& dest, const TMatrixDouble& source) {
  if (dest.Length() == source.Length() && dest.ColumnLength() == source.ColumnLength())
    std::ranges::copy(source.Cells(), dest.Cells().begin());
  else
    CopyMatrixDouble(dest, source);
}

// The front-most chart window that shows results of Layer: the work-space window when results
// share one, else a window showing the layer.
const TMapSetWindow* FindResultWindow(const std::vector<TMapSetWindow>& windows, TLayerId layer, bool useWorkspace) {
  // ListWindows reports windows front first, so the first match is the front-most. With the work
  // space on, any work-space chart window matches, whatever layer it shows.
  for (const TMapSetWindow& w : windows) {
    const TChartWindowState* chart = w.Chart();
    if (chart && (useWorkspace ? chart->WorkSpace : chart->Layer == layer)) return &w;
  }
  return nullptr;
}

void ShowStoredLayer(TGridSet& set, const TGrid& layer, const QString& name, const QString& display) {
  IMapSetWindows& windows = MapSetWindows();
  const bool useWorkspace = MainOptions().Analysis().UseWorkspace;
  // Only "2D", in any case, draws flat: "2d" is flat, while "3D" or an empty string draws in 3-D.
  const bool disp3d = display.compare(QLatin1String("2D"), Qt::CaseInsensitive) != 0;
  const bool meshOff = !layer.Numeric();
  const std::vector<TMapSetWindow> open = windows.ListWindows();
  if (const TMapSetWindow* found = FindResultWindow(open, layer.Id(), useWorkspace)) {
    TResultView view;
    view.Layer = layer.Id();
    view.Title = name;
    view.Disp3d = disp3d;
    view.MeshOff = meshOff;
    // Only the first history line is checked. A history with both PROFILE( and RADIATE( ends at
    // 500 by 400, because the RADIATE check runs second.
    const QString first = layer.History().isEmpty() ? QString() : layer.History().first();
    if (first.contains(QLatin1String("PROFILE("), Qt::CaseInsensitive)) {
      view.Width = 700;
      view.Height = 400;
    }
    if (first.contains(QLatin1String("RADIATE("), Qt::CaseInsensitive)) view.Width = 500;
    windows.ShowResult(found->Handle, set, view);
    return;
  }
  TChartWindowState state;
  state.Layer = layer.Id();
  state.Title = name;
  state.WorkSpace = useWorkspace;
  if (meshOff) SwitchMeshOff(state.ChartOptions);
  state.ChartOptions.Disp3d = disp3d;
  // The main window's 3-D action is set to match the new window before the window opens.
  windows.SetChart3dChecked(disp3d);
  windows.OpenChartWindow(set, state, true);
}

// The distinct values of the non-null cells in ascending order, or nothing past Limit of them:
// a categorical result of millions of cells has a handful, found without sorting every cell.
std::optional<std::vector<double>> FewDistinctValues(const TMatrixDouble& cells, std::size_t limit) {
  // The matrix is read from index 1 in both directions, so row 0 and column 0 are skipped. A value
  // equal to the previous one skips the binary search, which makes long runs cheap. With limit 3,
  // the values 5,5,2,7,2 give [2,5,7], and a fourth distinct value returns nothing. With limit 0,
  // any non-null cell returns nothing and an all-null matrix returns an empty list.
  std::vector<double> found;
  double last = 0;
  bool any = false;
  for (int c = 1; c < cells.Length(); ++c)
    for (const double v : cells[c].subspan(1)) {
      if (IsNullCellValue(v) || (any && v == last)) continue;
      last = v;
      any = true;
      const auto at = std::lower_bound(found.begin(), found.end(), v);
      if (at != found.end() && *at == v) continue;
      if (found.size() == limit) return std::nullopt;
      found.insert(at, v);
    }
  return found;
}

TLayerId StoreResult(TGridSet& set, TVariable& value, bool takeCells, const QString& name, const QStringList& equation,
                     const QString& display, TLayerId target) {
  // Both refusals happen before anything is touched, so a refused result leaves the set and Value
  // unchanged.
  if (!value.IsGrid() || value.ColCount() != set.Columns() || value.RowCount() != set.Rows())
    throw std::invalid_argument(
        QStringLiteral("The result \"%1\" is not a map of %2 columns and %3 rows, so it cannot be stored as a "
                       "layer of this map set.")
            .arg(name)
            .arg(set.Columns())
            .arg(set.Rows())
            .toStdString());
  TGrid* existing = nullptr;
  if (target != TLayerId::None) {
    existing = set.FindLayer(target);
    if (!existing) throw std::out_of_range("the layer to store the result in is no longer in the map set");
  }
  // Storing the result undoes as one step: the adding of a new layer, made whole before it is
  // added, or the edit of the layer written over, whose old matrix its step keeps.
  const QString what = QStringLiteral("Store Result %1").arg(name);
  // The group stays open until this function returns, so the edit and the adding of a layer undo
  // together.
  const TUndoGroup undo = set.UndoGroup(what);
  // A new layer is filled while still outside the set.
  std::unique_ptr<TGrid> made = existing ? nullptr : std::make_unique<TGrid>(set);
  TGrid& layer = existing ? *existing : *made;
  {
    // The layer's views hear of the new cells, units, kind and labels once.
    const TGrid::TEdit edit = layer.Edit(what);
    layer.SetHistory(equation);
    layer.SetAltLabels(value.FAltLabels);
    layer.SetSubtitle(value.FSubtitle);
    layer.SetSourceFileName(QString());
    layer.SetName(name);
    layer.SetUnits(value.FUnits);
    layer.SetNumeric(value.FNumeric);
    layer.SetLabels(value.FLabels, value.FLabelValues);

    // Read before the cells may be moved out below, since taking them leaves Value without cells.
    const bool floatCells = value.FloatCells();
    // Every kind of null becomes the null value, on all cores: one cell never depends on another.
    const std::span<double> all = value.MutableCells().Cells();
    // The blocks hold 65536 cells each, and the span is captured by value. This rewrites Value's
    // own cells even when they are only copied afterwards.
    ForEachBlock(0, std::int64_t(all.size()), std::int64_t(1) << 16, [all](std::int64_t from, std::int64_t to) {
      for (double& v : all.subspan(std::size_t(from), std::size_t(to - from)))
        if (IsNullCellValue(v)) v = NullCellValue;
    });
    if (takeCells)
      edit.ReplaceCells(std::move(value.MutableCells()));
    else
      CopyCellsInto(edit.Cells(), value.Cells());
    layer.SetFloatCells(floatCells);

    // Cells keep the numbers the result holds; a result without labels is labelled by value.
    if (!layer.Numeric() && layer.Labels().isEmpty()) {
      // Past kMaxIndividualClasses distinct values, the layer is stored as numeric with no labels.
      if (const auto distinct = FewDistinctValues(layer.Cells(), std::size_t(kMaxIndividualClasses))) {
        QStringList labels;
        std::vector<double> values;
        LabelByValue(*distinct, labels, values);
        layer.SetLabels(std::move(labels), std::move(values));
      } else {
        layer.SetNumeric(true);
      }
    }
  }
  // The layer is added only after the edit has closed, so it joins the set whole. Moving the
  // pointer does not move the layer, so the reference to the layer remains valid.
  if (made) set.AddLayer(std::move(made));

  // "None", in any case, stores the result without showing it.
  if (display.compare(QLatin1String("None"), Qt::CaseInsensitive) != 0)
    ShowStoredLayer(set, layer, name, display);
  set.MarkRecordedChange();
  return layer.Id();
}

}  // namespace

TLayerId StoreVariableAsLayer(TGridSet& set, TVariable& value, const QString& name, const QStringList& equation,
                              const QString& display, TLayerId target) {
  // The copy overload: Value keeps its cells.
  return StoreResult(set, value, false, name, equation, display, target);
}

TLayerId StoreVariableAsLayer(TGridSet& set, TVariable&& value, const QString& name, const QStringList& equation,
                              const QString& display, TLayerId target) {
  // The move overload: the layer takes Value's cells.
  return StoreResult(set, value, true, name, equation, display, target);
}

void OpenLayerWindow(TGridSet& set, TLayerId id) {
  const TGrid* found = set.FindLayer(id);
  if (!found) throw std::out_of_range("the layer to show is no longer in the map set");
  const TGrid& layer = *found;
  TChartWindowState state;
  state.Layer = layer.Id();
  // A theme with ranges brings the layer's chart options with it. A categorical layer without a
  // theme gets the mesh switched off, and a numeric one gets a new window's defaults. The window
  // does not come to the front.
  if (layer.Theme().GetRangeCount() > 0) {
    state.ChartOptions.Assign(&layer.ChartOptions());
    state.Theme.Assign(layer.Theme());
  } else if (!layer.Numeric()) {
    SwitchMeshOff(state.ChartOptions);
  }
  MapSetWindows().OpenChartWindow(set, state, false);
}

void OpenAllLayerWindows(TGridSet& set) {
  host::IProgress& progress = host::Progress();
  progress.Start(QStringLiteral("Creating Layers..."), QFileInfo(set.FileName()).fileName());
  // The closer ends the progress window however the loop exits, including when OpenLayerWindow
  // throws.
  host::ProgressCloser closer(progress);
  const int count = set.LayerCount();
  for (int i = 1; i <= count; ++i) {
    // With 4 layers the positions are 0, 25, 50 and 75. With no layers the loop does not run, so
    // there is no division by zero.
    progress.SetPosition((i - 1) * 100 / count);
    progress.ProcessEvents();
    OpenLayerWindow(set, set.LayerIdAt(i));
  }
}

}  // namespace quorvan
