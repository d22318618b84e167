/*
 * Builds the region and point object records handed to the table library, editing them in place.
 * TMIRegionHandler keeps one TMIPoly for each polygon of the record it works on. Each TMIPoly
 * holds the record pointer and its polygon index, not a reference, so it stays valid while the
 * polygon list grows; DeletePolygon renumbers the later ones so that index equals position. The
 * handler starts on its own record, and AttachRegion moves it onto another one. Every lookup is
 * range-checked and raises EMFALRegionError.
 */
#include "mapsets/io/MIRegionHandler.h"

#include "mapsets/io/MFALError.h"

namespace quorvan {
namespace {

// Raised when there is no record to work on, or when a poly's index falls outside its record's
// polygon list.
[[noreturn]] void NotInitialized() {
  throw EMFALRegionError(LocalizeText("The MapInfo object has not been initialized."));
}

}  // namespace

// --- TMIPoly ---

TMIPoly::TMIPoly(mfal::ObjectRecord* region, int index) : FRegion(region), FIndex(index) {}

// The polygon is looked up again on every call, so a grown polygon list does no harm; the
// reference returned lasts only until that list changes.
mfal::PolygonRecord& TMIPoly::Polygon() const {
  if (FRegion == nullptr || FIndex < 0 || FIndex >= static_cast<int>(FRegion->Polygons.size())) NotInitialized();
  return FRegion->Polygons[FIndex];
}

mfal::Vertex& TMIPoly::VertexAt(int index) const {
  mfal::PolygonRecord& polygon = Polygon();
  // Example: with 4 vertices, index 4 or -1 raises EMFALRegionError, naming this poly's index and
  // the count 4.
  if (index < 0 || index >= static_cast<int>(polygon.Vertices.size()))
    throw EMFALRegionError(LocalizeText("Vertex %1 does not exist; polygon %2 has %3 vertices.")
                               .arg(index).arg(FIndex).arg(polygon.Vertices.size()));
  return polygon.Vertices[index];
}

void TMIPoly::GetVertex(int index, mfal::Vertex& vertex) const { vertex = VertexAt(index); }

void TMIPoly::SetVertex(int index, const mfal::Vertex& vertex) {
  VertexAt(index) = vertex;
}

void TMIPoly::AttachRegion(mfal::ObjectRecord* region) {
  FRegion = region;
  Polygon().Vertices.clear();
}

int TMIPoly::AddVertex() {
  mfal::PolygonRecord& polygon = Polygon();
  // With 3 vertices before the call, the new zeroed vertex gets index 3.
  polygon.Vertices.push_back({});
  return static_cast<int>(polygon.Vertices.size()) - 1;
}

int TMIPoly::GetVertexCount() const { return static_cast<int>(Polygon().Vertices.size()); }

void TMIPoly::DeleteLastVertex() {
  mfal::PolygonRecord& polygon = Polygon();
  if (!polygon.Vertices.empty()) polygon.Vertices.pop_back();
}

// --- TMIRegionHandler ---

TMIRegionHandler::TMIRegionHandler(bool editable) : FEditable(editable) { NewRegion(); }

mfal::ObjectRecord& TMIRegionHandler::Attached() const {
  if (FRegion == nullptr) NotInitialized();
  return *FRegion;
}

void TMIRegionHandler::NewRegion() {
  // The own record is attached before it is reset, so a record attached earlier is left alone.
  FPolys.clear();
  FRegion = &FOwnRegion;
  ResetRegion();
}

void TMIRegionHandler::ResetRegion() {
  mfal::ObjectRecord& region = Attached();
  FPolys.clear();  // they would name polygons that are gone
  region.Code = mfal::kObjectRegion;
  region.Polygons.clear();
  region.CentreX = 0;
  region.CentreY = 0;
  region.Pen = {1, 2, 0, 0};
  region.Brush = {1, 0, 0xFFFFFF, 0};
}

void TMIRegionHandler::AttachRegion(mfal::ObjectRecord* region) {
  if (region == nullptr) NotInitialized();
  if (region->Code != mfal::kObjectRegion)
    throw EMFALRegionError(LocalizeText("This object is not a MapInfo region."));
  FRegion = region;
  FPolys.clear();
  // One TMIPoly per polygon already in the record, with its index equal to its position, so FPolys
  // lines up with the record's list.
  for (std::size_t i = 0; i < region->Polygons.size(); ++i)
    FPolys.push_back(std::make_unique<TMIPoly>(region, static_cast<int>(i)));
}

int TMIRegionHandler::AddPolygon() {
  if (!FEditable) return -1;
  mfal::ObjectRecord& region = Attached();
  region.Polygons.emplace_back();
  const int index = static_cast<int>(region.Polygons.size()) - 1;
  FPolys.push_back(std::make_unique<TMIPoly>(&region, index));
  // The poly already names this record and the new polygon is still empty, so this call leaves the
  // record as it is.
  FPolys.back()->AttachRegion(&region);
  return index;
}

int TMIRegionHandler::GetPolygonCount() const { return static_cast<int>(Attached().Polygons.size()); }

void TMIRegionHandler::DeletePolygon(int index) {
  if (!FEditable) return;
  GetPolygon(index);  // checks the index
  mfal::ObjectRecord& region = Attached();
  // Both lists lose the same entry, so they stay parallel; the removed TMIPoly is destroyed along
  // with its unique_ptr.
  region.Polygons.erase(region.Polygons.begin() + index);
  FPolys.erase(FPolys.begin() + index);
  // Later polys take their new position as their index: deleting polygon 1 of 4 renumbers the
  // polys at 2 and 3 to 1 and 2.
  for (std::size_t i = index; i < FPolys.size(); ++i) FPolys[i]->SetIndex(static_cast<int>(i));
}

TMIPoly& TMIRegionHandler::GetPolygon(int index) {
  const int count = GetPolygonCount();
  // The index must fit both lists, so it is refused when the record and FPolys disagree on the
  // count.
  if (index < 0 || index >= count || index >= static_cast<int>(FPolys.size()))
    throw EMFALRegionError(
        LocalizeText("Polygon %1 does not exist; the region has %2 polygons.").arg(index).arg(count));
  return *FPolys[index];
}

void TMIRegionHandler::SetPen(const std::array<std::int32_t, 4>& pen) { Attached().Pen = pen; }

void TMIRegionHandler::SetBrush(const std::array<std::int32_t, 4>& brush) { Attached().Brush = brush; }

// --- TMIPoint ---

TMIPoint::TMIPoint() {
  FPoint.Code = mfal::kObjectPoint;
  FPoint.SymbolShape = 34;
  FPoint.SymbolColor = 0;
  FPoint.SymbolSize = 6;
}

void TMIPoint::SetPoint(const mfal::Vertex& position) {
  // Only the position changes; the code and symbol keep the values the constructor gave them.
  FPoint.X = position.X;
  FPoint.Y = position.Y;
}

}  // namespace quorvan
