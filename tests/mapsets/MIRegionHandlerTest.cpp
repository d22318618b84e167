/*
 * Checks how TMIRegionHandler builds, edits and reads region records polygon by polygon through
 * TMIPoly builders, and how TMIPoint keeps a point record. A writable handler owns a region record
 * whose default pen and brush the test checks. It can add and delete polygons and start a new
 * region. A read-only handler attaches to a fetched record and changes nothing. Every refusal
 * arrives as an EMFALRegionError, and the tests compare its text exactly.
 */
#include "mapsets/io/MIRegionHandler.h"

#include "mapsets/io/MFALError.h"

#include <gtest/gtest.h>

namespace quorvan {
namespace {

// Returns the message of an EMFALRegionError thrown by the call, or a marker text when nothing is
// thrown; any other exception type passes through to the test.
template <typename Call>
std::string RegionErrorOf(Call call) {
  try {
    call();
  } catch (const EMFALRegionError& error) {
    return error.what();
  }
  return "(nothing raised)";
}

TEST(MIRegionHandlerTest, BuildsRegionsPolygonByPolygon) {
  TMIRegionHandler handler(true);
  const mfal::ObjectRecord& region = *handler.Region();
  EXPECT_EQ(region.Code, mfal::kObjectRegion);
  EXPECT_EQ(region.Pen, (std::array<std::int32_t, 4>{1, 2, 0, 0}));
  EXPECT_EQ(region.Brush, (std::array<std::int32_t, 4>{1, 0, 0xFFFFFF, 0}));

  // Polygon p gets p + 1 vertices, each at (p, v), so after the later deletion polygon 2 holds
  // two.
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(handler.AddPolygon(), p);
    TMIPoly& polygon = handler.GetPolygon(p);
    for (int v = 0; v <= p; ++v) polygon.SetVertex(polygon.AddVertex(), {double(p), double(v)});
  }
  handler.GetPolygon(2).DeleteLastVertex();
  EXPECT_EQ(handler.GetPolygon(2).GetVertexCount(), 2);

  // Deleting keeps the later polygons in order, and their builders follow them.
  handler.DeletePolygon(0);
  ASSERT_EQ(handler.GetPolygonCount(), 2);
  mfal::Vertex v;
  // The former polygon 2 now sits at index 1 and still holds its vertex (2, 1).
  handler.GetPolygon(1).GetVertex(1, v);
  EXPECT_EQ(v.X, 2);
  EXPECT_EQ(v.Y, 1);
  EXPECT_EQ(handler.GetPolygon(1).Index(), 1);

  handler.SetBrush({2, 0x336699, 0, 0});
  EXPECT_EQ(region.Brush[1], 0x336699);
  // The reference taken before still shows the record after NewRegion: its polygons are cleared
  // and the brush is back to its default.
  handler.NewRegion();
  EXPECT_EQ(handler.GetPolygonCount(), 0);
  EXPECT_EQ(region.Brush[1], 0);
  EXPECT_EQ(RegionErrorOf([&] { handler.GetPolygon(0); }), "Polygon 0 does not exist; the region has 0 polygons.");
}

TEST(MIRegionHandlerTest, AReadOnlyHandlerAddsAndDeletesNothing) {
  mfal::ObjectRecord fetched;
  fetched.Code = mfal::kObjectRegion;
  fetched.Polygons = {{{{0, 0}, {1, 0}, {1, 1}}}};
  TMIRegionHandler reader(false);
  reader.AttachRegion(&fetched);
  // A read-only handler answers -1 to AddPolygon and ignores DeletePolygon; neither its view nor
  // the attached record loses a polygon.
  EXPECT_EQ(reader.AddPolygon(), -1);
  reader.DeletePolygon(0);
  EXPECT_EQ(reader.GetPolygonCount(), 1);
  EXPECT_EQ(fetched.Polygons.size(), 1u);
  EXPECT_EQ(reader.GetPolygon(0).GetVertexCount(), 3);  // attaching keeps what the record holds

  // Starting anew works on the handler's own record, leaving the attached one alone.
  reader.NewRegion();
  EXPECT_NE(reader.Region(), &fetched);
  EXPECT_EQ(fetched.Polygons.size(), 1u);
}

TEST(MIRegionHandlerTest, RefusesRecordsThatHoldNoRegion) {
  TMIRegionHandler handler(true);
  TMIPoint point;
  EXPECT_EQ(point.Point().Code, mfal::kObjectPoint);
  EXPECT_EQ(point.Point().SymbolShape, 34);
  EXPECT_EQ(point.Point().SymbolSize, 6);
  point.SetPoint({7, 8});
  EXPECT_EQ(point.Point().X, 7);
  EXPECT_EQ(point.Point().Y, 8);

  // A record of another object kind is refused and the handler keeps its own record; a null record
  // gets a different message.
  EXPECT_EQ(RegionErrorOf([&] { handler.AttachRegion(&point.Point()); }), "This object is not a MapInfo region.");
  EXPECT_EQ(handler.Region()->Code, mfal::kObjectRegion);  // still its own record
  EXPECT_EQ(RegionErrorOf([&] { handler.AttachRegion(nullptr); }), "The MapInfo object has not been initialized.");

  // A builder made over a null record throws as soon as it is used.
  TMIPoly loose(nullptr, 0);
  EXPECT_EQ(RegionErrorOf([&] { loose.AddVertex(); }), "The MapInfo object has not been initialized.");
  mfal::Vertex v;
  handler.AddPolygon();
  EXPECT_EQ(RegionErrorOf([&] { handler.GetPolygon(0).GetVertex(0, v); }),
            "Vertex 0 does not exist; polygon 0 has 0 vertices.");
}

}  // namespace
}  // namespace quorvan
