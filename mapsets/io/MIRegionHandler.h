#pragma once
// Builders of the object records handed to the table library: regions polygon by polygon,
// vertex by vertex, and points. A handler works on its own record or on one attached to it,
// which must then outlive the attachment.

#include "platform/tables/Mfal.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quorvan {

// One polygon of a region: the entry at its own index in the region's polygon list.
class TMIPoly {
 public:
  TMIPoly(mfal::ObjectRecord* region, int index);
  virtual ~TMIPoly() = default;
  TMIPoly(const TMIPoly&) = delete;
  TMIPoly& operator=(const TMIPoly&) = delete;

  virtual void GetVertex(int index, mfal::Vertex& vertex) const;
  virtual void SetVertex(int index, const mfal::Vertex& vertex);
  // Works on Region from now on; its polygon becomes empty.
  virtual void AttachRegion(mfal::ObjectRecord* region);
  // Appends a zeroed vertex and returns its index.
  virtual int AddVertex();
  virtual int GetVertexCount() const;
  virtual void DeleteLastVertex();

  int Index() const { return FIndex; }
  void SetIndex(int index) { FIndex = index; }

 private:
  mfal::PolygonRecord& Polygon() const;
  mfal::Vertex& VertexAt(int index) const;

  mfal::ObjectRecord* FRegion;
  int FIndex;
};

class TMIRegionHandler {
 public:
  explicit TMIRegionHandler(bool editable);
  virtual ~TMIRegionHandler() = default;
  TMIRegionHandler(const TMIRegionHandler&) = delete;
  TMIRegionHandler& operator=(const TMIRegionHandler&) = delete;

  // An empty region in the handler's own record.
  void NewRegion();
  // The attached record becomes an empty region: code 205, no polygons, centre 0, 0, pen
  // width 1 pattern 2 colour 0, brush pattern 1 fore colour 0 back colour $FFFFFF.
  virtual void ResetRegion();
  // Raises EMFALRegionError for a record that holds no region; its polygons stay as they are.
  virtual void AttachRegion(mfal::ObjectRecord* region);
  // The new polygon's index, or -1 when the handler is not editable.
  virtual int AddPolygon();
  virtual int GetPolygonCount() const;
  // Later polygons move up one place, keeping their order; nothing when not editable.
  virtual void DeletePolygon(int index);
  TMIPoly& GetPolygon(int index);
  void SetPen(const std::array<std::int32_t, 4>& pen);      // width, pattern, colour, reserved
  void SetBrush(const std::array<std::int32_t, 4>& brush);  // pattern, fore, back colour, reserved

  // The record worked on, for adding it to a table.
  mfal::ObjectRecord* Region() const { return FRegion; }

 private:
  mfal::ObjectRecord& Attached() const;

  mfal::ObjectRecord FOwnRegion;
  mfal::ObjectRecord* FRegion = nullptr;
  std::vector<std::unique_ptr<TMIPoly>> FPolys;
  bool FEditable;
};

class TMIPoint {
 public:
  TMIPoint();  // code 201, symbol shape 34, colour 0, size 6
  virtual ~TMIPoint() = default;
  TMIPoint(const TMIPoint&) = delete;
  TMIPoint& operator=(const TMIPoint&) = delete;

  virtual void SetPoint(const mfal::Vertex& position);

  mfal::ObjectRecord& Point() { return FPoint; }

 private:
  mfal::ObjectRecord FPoint;
};

}  // namespace quorvan
