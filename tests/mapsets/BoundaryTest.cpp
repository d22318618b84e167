// Field boundaries read through the vector-file reader into regions of rings.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <gdal.h>
#include <ogr_api.h>

#include "mapsets/model/GridSet.h"
#include "mapsets/io/MapFile.h"

namespace quorvan {
namespace {

// A polygon shapefile written by OGR, one feature per WKT ("" for a feature without geometry).
void WritePolygons(const QString& path, const std::vector<const char*>& wkts) {
  // Drivers must be registered before GDALGetDriverByName can find the shapefile driver.
  GDALAllRegister();
  // A size of 0 by 0 with no band type asks GDAL for a vector-only dataset.
  GDALDatasetH ds = GDALCreate(GDALGetDriverByName("ESRI Shapefile"), QFile::encodeName(path).constData(),
                               0, 0, 0, GDT_Unknown, nullptr);
  ASSERT_NE(ds, nullptr);
  // The layer is declared with an unknown geometry type, so SHPT forces polygon shapes and lets
  // polygon and multipolygon features share one file.
  const char* options[] = {"SHPT=POLYGON", nullptr};
  OGRLayerH layer = GDALDatasetCreateLayer(ds, "field", nullptr, wkbUnknown, const_cast<char**>(options));
  ASSERT_NE(layer, nullptr);
  OGRFieldDefnH id = OGR_Fld_Create("ID", OFTInteger);
  OGR_L_CreateField(layer, id, TRUE);
  OGR_Fld_Destroy(id);
  for (const char* wkt : wkts) {
    OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    // An empty WKT leaves the feature without geometry, which is how the middle object is written.
    if (*wkt) {
      OGRGeometryH g = nullptr;
      // OGR_G_CreateFromWkt takes a char** that it advances while parsing, hence the cast away
      // from const.
      char* text = const_cast<char*>(wkt);
      ASSERT_EQ(OGR_G_CreateFromWkt(&text, nullptr, &g), OGRERR_NONE) << wkt;
      // SetGeometryDirectly gives the feature ownership of g, so g is not destroyed here.
      OGR_F_SetGeometryDirectly(f, g);
    }
    ASSERT_EQ(OGR_L_CreateFeature(layer, f), OGRERR_NONE);
    OGR_F_Destroy(f);
  }
  // Closing the dataset writes the files out before any test reads them.
  GDALClose(ds);
}

// Rings become plain coordinate pairs so that EXPECT_EQ can compare them and print them on
// failure.
std::vector<std::vector<std::pair<double, double>>> Rings(const TRegion& region) {
  std::vector<std::vector<std::pair<double, double>>> out;
  for (const TRing& ring : region) {
    auto& r = out.emplace_back();
    for (const TVertex& v : ring) r.emplace_back(v.X, v.Y);
  }
  return out;
}

class BoundaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("Field.shp");
    // Outer rings clockwise, as shapefiles keep them, so OGR stores them as given.
    WritePolygons(path, {"MULTIPOLYGON (((-96 41,-96 42,-95 42,-95 41,-96 41)),((-94 41,-94 41.5,-93.5 41.5,-94 41)))",
                         "",
                         "POLYGON ((-95.5 40.5,-95.5 41,-95 41,-95.5 40.5))"});
  }

  QTemporaryDir dir;
  QString path;
  TGridSet set;
};

TEST_F(BoundaryTest, OneRegionPerObjectWithPartsAndOneRingPerPart) {
  // One region is stored first; finding two regions afterwards shows the load replaced the list
  // instead of appending to it.
  set.SetBoundaryRegions(TRegionList(1));  // old contents are replaced
  set.LoadBoundary(path, false);

  const TRegionList& regions = set.Boundary();
  // Three objects were written; the multipolygon and the polygon give the two regions.
  ASSERT_EQ(regions.size(), 2u) << "the object without geometry adds nothing";
  EXPECT_EQ(set.BoundaryFile(), path);
  using Ring = std::vector<std::pair<double, double>>;
  // The multipolygon's two parts become two rings of a single region, with their vertices in file
  // order.
  EXPECT_EQ(Rings(regions[0]),
            (std::vector<Ring>{{{-96, 41}, {-96, 42}, {-95, 42}, {-95, 41}, {-96, 41}},
                               {{-94, 41}, {-94, 41.5}, {-93.5, 41.5}, {-94, 41}}}));
  EXPECT_EQ(Rings(regions[1]), (std::vector<Ring>{{{-95.5, 40.5}, {-95.5, 41}, {-95, 41}, {-95.5, 40.5}}}));

  // The bounds cover every ring: 40.5 is the third object's lowest latitude, and -93.5 is the east
  // edge of the first object's second part.
  EXPECT_EQ(set.MinLat(), 40.5);
  EXPECT_EQ(set.MinLon(), -96);
  EXPECT_EQ(set.MaxLat(), 42);
  EXPECT_EQ(set.MaxLon(), -93.5);
}

TEST_F(BoundaryTest, KeepExtentLeavesTheBounds) {
  set.SetBounds(1, 2, 3, 4);
  // With true, regions are still loaded, but the bounds set just before are kept.
  set.LoadBoundary(path, true);
  EXPECT_EQ(set.Boundary().size(), 2u);
  EXPECT_EQ(set.MinLat(), 1);
  EXPECT_EQ(set.MinLon(), 2);
  EXPECT_EQ(set.MaxLat(), 3);
  EXPECT_EQ(set.MaxLon(), 4);
}

TEST_F(BoundaryTest, AFailedReadLeavesRegionsAndBounds) {
  set.LoadBoundary(path, false);
  // Reading a missing file throws, and the regions, file name and bounds of the previous load all
  // remain.
  EXPECT_ANY_THROW(set.LoadBoundary(dir.filePath("Missing.shp"), false));
  EXPECT_EQ(set.Boundary().size(), 2u);
  EXPECT_EQ(set.BoundaryFile(), path);
  EXPECT_EQ(set.MaxLon(), -93.5);
}

// A name ending ".tab" in any case is read as a MapInfo table.
TEST_F(BoundaryTest, MapInfoTableRegions) {
  {
    // The writer lives in its own block so that it is destroyed before the table is read.
    TMapFile file(dir.filePath("Field.tab"), TMapFile::kMapInfoTable);
    file.AddField("ID", "Integer", 0, 0);
    file.CreateFiles("test");
    file.WriteFieldValue(0, 1);
    file.WriteRegion({QPointF(-96, 41), QPointF(-96, 42), QPointF(-95, 42), QPointF(-95, 41)});
    file.WriteFieldValue(0, 2);
    // A point record has no parts, so the three objects give two regions.
    file.WritePoint(41.5, -95.5, 9, 34, 0);  // a point has no parts
    file.WriteFieldValue(0, 3);
    file.WriteRegion({QPointF(-94, 40), QPointF(-94, 40.5), QPointF(-93, 40.5), QPointF(-93, 40)});
    file.CloseFiles();
  }
  // ".TAB" in capitals is still read as a MapInfo table.
  set.LoadBoundary(dir.filePath("Field.TAB"), false);
  ASSERT_EQ(set.Boundary().size(), 2u);
  // The second region comes from the third object and has one ring.
  ASSERT_EQ(set.Boundary()[1].size(), 1u);
  const TRing& ring = set.Boundary()[1][0];
  // Four corners were written and five vertices come back: the ring is closed on its first point.
  ASSERT_EQ(ring.size(), 5u);
  // MapInfo keeps coordinates on a grid of about 1e-7 degrees.
  EXPECT_NEAR(ring[2].X, -93, 1e-6);
  EXPECT_NEAR(ring[2].Y, 40.5, 1e-6);
  // The bounds follow the loaded regions: latitude 40 is the third object's south edge.
  EXPECT_NEAR(set.MinLat(), 40, 1e-6);
  EXPECT_NEAR(set.MaxLon(), -93, 1e-6);
}

}  // namespace
}  // namespace quorvan
