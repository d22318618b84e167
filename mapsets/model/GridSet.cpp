/*
 * Implements the map set's geometry changes, its numbered lists of layers and source files, and
 * its modified flag. Every geometry setter builds a changed copy of the current geometry and hands
 * it to ApplyGeometry, which ignores an equal one and otherwise marks the set and sends
 * GeometryChanged. Layers are added, taken out and put back by 1-based position; each path marks
 * the set and sends its event, and AddLayer and DeleteLayer also push an undo step when the
 * history records. UpdateModified derives the flag from unrecorded changes, the history's clean
 * point and whether a change is under way.
 */
#include "mapsets/model/GridSet.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "mapsets/model/Distances.h"
#include "mapsets/model/LayerUndoSteps.h"
#include "mapsets/model/ListIndex.h"
#include "mapsets/model/MapSetEvents.h"
#include "mapsets/model/UndoHistory.h"
#include "platform/text/LocaleNumbers.h"

namespace quorvan {

TGridSet::TGridSet()
    : FEvents(std::make_unique<TMapSetEvents>()),
      FHistory(std::make_unique<TUndoHistory>()) {
  // The history's clean point is one input of the modified flag, so the flag is recomputed
  // whenever the history reaches or leaves it.
  FHistory->SetOnCleanChanged([this](bool) { UpdateModified(); });
}

// The history goes before any other member, so undo steps holding this set's layers are freed
// while the set is still whole.
TGridSet::~TGridSet() { FHistory.reset(); }

// Checks run in order and the first problem found is returned; the negated comparisons also refuse
// NaN, since every comparison with NaN is false.
QString GridGeometryProblem(const TLonLatGrid& cells, double cellSize) {
  const int columns = cells.Columns, rows = cells.Rows;
  // The latitude stays strictly inside (-90, 90), keeping away from 0 the cosine that SquareCells
  // divides the cell width by.
  if (!(cells.South > -90 && cells.South < 90))
    return QStringLiteral("the origin's latitude %1 is not between -90 and 90").arg(LocaleShortest(cells.South));
  if (!(cells.West >= -360 && cells.West <= 360))
    return QStringLiteral("the origin's longitude %1 is not between -360 and 360").arg(LocaleShortest(cells.West));
  if (columns < 1 || rows < 1)
    return QStringLiteral("a map set of %1 columns and %2 rows has no cells").arg(columns).arg(rows);
  if (columns > MaxGridDimension || rows > MaxGridDimension)
    return QStringLiteral("a map set of %1 columns and %2 rows has more than %3 on a side")
        .arg(columns)
        .arg(rows)
        .arg(MaxGridDimension);
  if (!(cellSize > 0)) return QStringLiteral("the cell size %1 is not above 0").arg(LocaleShortest(cellSize));
  return QString();
}

namespace {

// Degrees of longitude shrink against degrees of latitude by this factor; at latitude 60 it is
// 0.5.
double LonScaleAt(double latitude) { return std::cos(latitude * std::numbers::pi / 180); }

}  // namespace

TLonLatGrid SquareCells(double west, double south, int columns, int rows, double cellSize) {
  // A cell at South 60 is height / 0.5 wide, twice as many degrees wide as high, so it is square
  // on the ground.
  const double height = cellSize / MetersPerDegree;
  return {.West = west,
          .South = south,
          .CellWidth = height / LonScaleAt(south),
          .CellHeight = height,
          .Columns = columns,
          .Rows = rows};
}

// Only Cells.South and CellSize are read; the origin, columns, rows and data bounds pass through
// unchanged.
TGridGeometry TGridSet::WithCellSizesInDegrees(TGridGeometry g) {
  g.LonScale = LonScaleAt(g.Cells.South);
  g.Cells = SquareCells(g.Cells.West, g.Cells.South, g.Cells.Columns, g.Cells.Rows, g.CellSize);
  return g;
}

void TGridSet::ApplyGeometry(const TGridGeometry& geometry) {
  // Applying an equal geometry neither marks the set nor sends GeometryChanged.
  if (geometry == FGeometry) return;
  FGeometry = geometry;
  MarkModified();
  emit FEvents->GeometryChanged();
}

void TGridSet::SetBoundaryFile(const QString& fileName, const QString& system) {
  if (fileName == FBoundaryFile && system == FBoundarySystem) return;
  FBoundaryFile = fileName;
  FBoundarySystem = system;
  MarkModified();
}

void TGridSet::SetBoundaryRegions(TRegionList regions) {
  // Only an empty list replacing an empty boundary counts as no change; any non-empty list
  // replaces the regions and marks the set, even when equal.
  if (regions.empty() && FBoundary.empty()) return;
  FBoundary = std::move(regions);
  MarkModified();
}

void TGridSet::SetGeometry(const TLonLatGrid& cells, double cellSize) {
  // Checked before anything changes, so a refused geometry leaves the set as it was.
  if (const QString problem = GridGeometryProblem(cells, cellSize); !problem.isEmpty())
    throw std::invalid_argument(problem.toStdString());
  // Starting from the current geometry keeps the data bounds; the degree sizes in Cells are
  // replaced by derived ones.
  TGridGeometry g = FGeometry;
  g.Cells = cells;
  g.CellSize = cellSize;
  ApplyGeometry(WithCellSizesInDegrees(g));
}

void TGridSet::SetCellSize(double metres) {
  if (!(metres > 0) || !std::isfinite(metres))
    throw std::invalid_argument(QStringLiteral("the cell size %1 is not above 0").arg(metres).toStdString());
  TGridGeometry g = FGeometry;
  g.CellSize = metres;
  // Neither the grid nor its degree sizes are rederived here.
  ApplyGeometry(g);
}

void TGridSet::SetBounds(double minLat, double minLon, double maxLat, double maxLon) {
  TGridGeometry g = FGeometry;
  g.MinLat = minLat;
  g.MinLon = minLon;
  g.MaxLat = maxLat;
  g.MaxLon = maxLon;
  ApplyGeometry(g);
}

void TGridSet::ClearBounds() {
  // Only the bounds of a default geometry are taken; the cells and the cell edge stay.
  const TGridGeometry empty;
  SetBounds(empty.MinLat, empty.MinLon, empty.MaxLat, empty.MaxLon);
}

void TGridSet::TakeGeometry(const TGridSet& other) {
  ApplyGeometry(other.FGeometry);
  // Set even when the geometry was already equal and nothing was applied.
  FFixedGeometry = true;
}

void TGridSet::RestoreGeometry(const TGridGeometry& saved) { ApplyGeometry(saved); }

TGrid& TGridSet::GetLayer(int i) {
  if (i < 1 || i > LayerCount()) ThrowListIndexError(i);
  return *FLayers[std::size_t(i - 1)];
}

// Shares the checked non-const lookup, which changes nothing.
const TGrid& TGridSet::GetLayer(int i) const { return const_cast<TGridSet*>(this)->GetLayer(i); }

TGrid* TGridSet::FindLayer(TLayerId id) {
  if (id == TLayerId::None) return nullptr;
  for (const auto& layer : FLayers)
    if (layer->Id() == id) return layer.get();
  return nullptr;
}

const TGrid* TGridSet::FindLayer(TLayerId id) const { return const_cast<TGridSet*>(this)->FindLayer(id); }

int TGridSet::IndexOf(TLayerId id) const {
  if (id == TLayerId::None) return 0;
  for (std::size_t i = 0; i < FLayers.size(); ++i)
    if (FLayers[i]->Id() == id) return int(i + 1);
  return 0;
}

TLayerId TGridSet::LayerIdAt(int i) const {
  return i >= 1 && i <= LayerCount() ? FLayers[std::size_t(i - 1)]->Id() : TLayerId::None;
}

TGrid& TGridSet::AddLayer(std::unique_ptr<TGrid> layer) {
  if (LayerCount() >= MaxLayerCount)
    throw std::length_error("A map set holds at most 127 layers: no layer can be added to it.");
  layer->SetGridSet(*this);
  // Ids come from a counter that only grows, so the first layer gets 1 and an id freed by a
  // deletion is never given again.
  layer->FId = TLayerId(++FLastLayerId);
  TGrid& added = *FLayers.emplace_back(std::move(layer));
  emit FEvents->LayerAdded(added.Id());
  // Marked whatever the history does: a set that records nothing (a tool's) has changed too.
  if (FHistory->Recording()) {
    // The step is pushed before the change is marked, so the flag is judged with it already in the
    // history.
    FHistory->Push(AddLayerStep(*this, added.Id()));
    MarkRecordedChange();
  } else {
    // A change that is not recorded cannot be undone, so it counts as unrecorded until the next
    // save.
    MarkModified();
  }
  return added;
}

void TGridSet::DeleteLayer(int i) {
  // TakeLayer already marks and signals; the step takes the layer so that undo can put it back,
  // and without recording the layer is freed on return.
  std::unique_ptr<TGrid> layer = TakeLayer(i);
  if (FHistory->Recording()) FHistory->Push(RemoveLayerStep(*this, i, std::move(layer)));
}

std::unique_ptr<TGrid> TGridSet::TakeLayer(int i) {
  if (i < 1 || i > LayerCount()) ThrowListIndexError(i);
  // Moved out before the slot is erased; taking 2 of 4 leaves the old 3 and 4 at 2 and 3.
  std::unique_ptr<TGrid> layer = std::move(FLayers[std::size_t(i - 1)]);
  FLayers.erase(FLayers.begin() + (i - 1));
  // No unrecorded change is set; the flag follows the history and whether a replay is running.
  MarkRecordedChange();
  emit FEvents->LayerRemoved(layer->Id());
  return layer;
}

TGrid& TGridSet::PutLayer(int i, std::unique_ptr<TGrid> layer) {
  // One past the end is allowed, which appends.
  if (i < 1 || i > LayerCount() + 1) ThrowListIndexError(i);
  if (LayerCount() >= MaxLayerCount)
    throw std::length_error("A map set holds at most 127 layers: no layer can be added to it.");
  // Only an id this set has given and no layer now holds is taken back: with FLastLayerId 5, an id
  // of 6 or one still in the set is refused.
  if (layer->Id() == TLayerId::None || int(layer->Id()) > FLastLayerId || FindLayer(layer->Id()))
    throw std::invalid_argument("The layer put back was not taken out of this map set.");
  layer->SetGridSet(*this);
  TGrid& put = **FLayers.insert(FLayers.begin() + (i - 1), std::move(layer));
  MarkRecordedChange();
  emit FEvents->LayerAdded(put.Id());
  return put;
}

void TGridSet::SetModified(bool modified) {
  // False also makes the history's present its clean point, so both inputs of the flag then say
  // unmodified.
  FUnrecorded = modified;
  if (!modified) FHistory->SetClean();
  UpdateModified();
}

void TGridSet::MarkModified() {
  // A step's own replay is judged by where the history then stands.
  if (!FHistory->Replaying()) FUnrecorded = true;
  // Passing true turns the flag on before the change's step reaches the history.
  UpdateModified(true);
}

void TGridSet::MarkRecordedChange() { UpdateModified(true); }

void TGridSet::UpdateModified(bool changing) {
  // Until its step is recorded a change counts, though the history is still clean.
  const bool modified = FUnrecorded || !FHistory->IsClean() || (changing && !FHistory->Replaying());
  // ModifiedChanged goes out only when the flag turns.
  if (FModified == modified) return;
  FModified = modified;
  emit FEvents->ModifiedChanged(modified);
}

void TGridSet::DeleteAllLayers() {
  // The flag is kept across the removals and the history then cleared, so freeing every layer
  // neither marks the set nor leaves steps holding them.
  const bool modified = Modified();
  while (LayerCount() > 0) TakeLayer(LayerCount());
  SetModified(modified);
  FHistory->Clear();
}

void TGridSet::LayerRenamed(const TGrid& layer, const QString& oldName) {
  // Sent only while this very object is the set's layer with that id; a layer taken out sends
  // nothing.
  if (FindLayer(layer.Id()) == &layer) emit FEvents->LayerRenamed(layer.Id(), oldName);
}

void TGridSet::LayerDataChanged(const TGrid& layer) {
  if (FindLayer(layer.Id()) == &layer) emit FEvents->LayerDataChanged(layer.Id());
}

const TFileInfo& TGridSet::GetFile(int i) const {
  if (i < 1 || i > FileCount()) ThrowListIndexError(i);
  return *FFiles[std::size_t(i - 1)];
}

TFileInfo& TGridSet::EditFile(int i) {
  TFileInfo& file = const_cast<TFileInfo&>(GetFile(i));
  // Marked when the file is handed out, before any edit, because the caller changes it through the
  // reference.
  MarkModified();
  return file;
}

int TGridSet::FindFile(const QString& name) const {
  // Searched from the end, so among names equal but for case the last wins.
  for (int i = FileCount(); i >= 1; --i)
    if (FFiles[std::size_t(i - 1)]->FFileName.compare(name, Qt::CaseInsensitive) == 0) return i;
  return 0;
}

void TGridSet::AppendFile(std::unique_ptr<TFileInfo> file) {
  if (FileCount() >= MaxFileCount)
    throw std::length_error("A map set holds at most 127 source data files: no file can be added to it.");
  FFiles.push_back(std::move(file));
}

std::unique_ptr<TFileInfo> TGridSet::RemoveFile(int i) {
  if (i < 1 || i > FileCount()) ThrowListIndexError(i);
  std::unique_ptr<TFileInfo> file = std::move(FFiles[std::size_t(i - 1)]);
  FFiles.erase(FFiles.begin() + (i - 1));
  return file;
}

}  // namespace quorvan
