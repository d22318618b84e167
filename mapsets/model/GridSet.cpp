#include "mapsets/model/GridSet.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "mapsets/model/Distances.h"
#include "mapsets/model/ListIndex.h"

namespace quorvan {

TGridSet::TGridSet() : FFileName(QStringLiteral("(Untitled)")) { ClearBounds(); }

TGridSet::~TGridSet() = default;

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

std::unique_ptr<TFileInfo> TGridSet::RemoveFile(int i) {
  if (i < 1 || i > FileCount()) ThrowListIndexError(i);
  std::unique_ptr<TFileInfo> file = std::move(FFiles[std::size_t(i - 1)]);
  FFiles.erase(FFiles.begin() + (i - 1));
  return file;
}

}  // namespace quorvan
