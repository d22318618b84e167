#include "mapsets/model/GridSet.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "mapsets/model/Distances.h"
#include "mapsets/model/ListIndex.h"

namespace quorvan {

TGridSet::TGridSet() : FFileName(QStringLiteral("(Untitled)")) { ClearBounds(); }

TGridSet::~TGridSet() = default;

QString GridGeometryProblem(double originLat, double originLon, int columns, int rows, double cellSize) {
  if (!(originLat > -90 && originLat < 90))
    return QStringLiteral("the origin's latitude %1 is not between -90 and 90").arg(originLat);
  if (!(originLon >= -360 && originLon <= 360))
    return QStringLiteral("the origin's longitude %1 is not between -360 and 360").arg(originLon);
  if (columns < 1 || rows < 1)
    return QStringLiteral("a map set of %1 columns and %2 rows has no cells").arg(columns).arg(rows);
  if (columns > MaxGridDimension || rows > MaxGridDimension)
    return QStringLiteral("a map set of %1 columns and %2 rows has more than %3 on a side")
        .arg(columns)
        .arg(rows)
        .arg(MaxGridDimension);
  if (!(cellSize > 0)) return QStringLiteral("the cell size %1 is not above 0").arg(cellSize);
  return QString();
}

void TGridSet::ClearBounds() {
  FMinLat = 91;
  FMinLon = 181;
  FMaxLat = -91;
  FMaxLon = -181;
}

void TGridSet::DeriveCellSizesInDegrees() {
  FLonScale = std::cos(FOriginLat * std::numbers::pi / 180);
  FCellHeightDeg = FCellSize / MetersPerDegree;
  FCellWidthDeg = FCellHeightDeg / FLonScale;
}

TGrid& TGridSet::GetLayer(int i) {
  if (i < 1 || i > LayerCount()) ThrowListIndexError(i);
  return *FLayers[std::size_t(i - 1)];
}

const TGrid& TGridSet::GetLayer(int i) const { return const_cast<TGridSet*>(this)->GetLayer(i); }

TGrid& TGridSet::AddLayer(std::unique_ptr<TGrid> layer) {
  if (LayerCount() >= MaxLayerCount)
    throw std::length_error("A map set holds at most 127 layers: no layer can be added to it.");
  layer->SetGridSet(*this);
  return *FLayers.emplace_back(std::move(layer));
}

void TGridSet::DeleteLayer(int i) {
  if (i < 1 || i > LayerCount()) ThrowListIndexError(i);
  FLayers.erase(FLayers.begin() + (i - 1));
  FModified = true;
}

TFileInfo& TGridSet::GetFile(int i) {
  if (i < 1 || i > FileCount()) ThrowListIndexError(i);
  return *FFiles[std::size_t(i - 1)];
}

const TFileInfo& TGridSet::GetFile(int i) const { return const_cast<TGridSet*>(this)->GetFile(i); }

int TGridSet::FindFile(const QString& name) const {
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
