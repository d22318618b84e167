// Cell matrices, source points, point lists per cell and distances on the earth.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "mapsets/model/CellMatrix.h"
#include "mapsets/model/Distances.h"
#include "mapsets/model/XYZRecord.h"

namespace quorvan {
namespace {

// Packs column and row into one number, e.g. Cell(2, 4) = 2004, so a cell read from the wrong
// place shows as a wrong value.
double Cell(int c, int r) { return c * 1000.0 + r; }

TEST(CellMatrix, IndexesColumnThenRowWithoutOverlap) {
  // Length is the column count and ColumnLength the cells per column. m[c] yields one column of
  // ColumnLength cells, all zero at the start.
  TMatrixDouble m(4, 3);  // three columns and two rows in use
  EXPECT_EQ(m.Length(), 4);
  EXPECT_EQ(m.ColumnLength(), 3);
  EXPECT_EQ(m[0].size(), 3u);
  for (double v : m.Cells()) EXPECT_EQ(v, 0);
  // All twelve cells are written before any is read, so two columns sharing storage would
  // overwrite each other and fail the second loop.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) m[c][r] = Cell(c, r);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_EQ(m[c][r], Cell(c, r)) << c << "," << r;
}

TEST(CellMatrix, CopyIsIndependentAndReleasesTheOldCells) {
  TMatrixDouble source(3, 5);
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 5; ++r) source[c][r] = Cell(c, r);
  TMatrixDouble dest(7, 7);
  // dest is 7 x 7 before the copy and must take the source's 3 x 5 shape. The later write of -1 to
  // source[2][4] must not reach dest.
  CopyMatrixDouble(dest, source);
  ASSERT_EQ(dest.Length(), 3);
  ASSERT_EQ(dest.ColumnLength(), 5);
  source[2][4] = -1;
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 5; ++r) EXPECT_EQ(dest[c][r], Cell(c, r));

  CopyMatrixDouble(dest, dest);  // copying onto itself keeps the cells
  EXPECT_EQ(dest[2][4], Cell(2, 4));

  // Copying an empty matrix leaves dest empty with no rows either.
  CopyMatrixDouble(dest, TMatrixDouble());
  EXPECT_TRUE(dest.IsEmpty());
  EXPECT_EQ(dest.ColumnLength(), 0);

  // The move leaves the source empty, and the target holds the -1 written before.
  TMatrixDouble moved = std::move(source);
  EXPECT_TRUE(source.IsEmpty());
  EXPECT_EQ(moved[2][4], -1);
}

// Values are indexed from 1. SetValue(3, 9) on a record holding one value grows it to three, so
// Count is 3. Index 0 and index Count + 1 throw on read, and index 0 throws on write too.
TEST(XYZRecord, SetValueGrowsAndGetValueChecksTheIndex) {
  TXYZRecord p;
  EXPECT_EQ(p.X, 0);
  EXPECT_EQ(p.Count(), 0);
  p.SetValue(1, 7.5);
  p.SetValue(3, 9);
  EXPECT_EQ(p.Count(), 3);
  EXPECT_EQ(p.GetValue(1), 7.5);
  EXPECT_EQ(p.GetValue(3), 9);
  EXPECT_THROW(p.GetValue(0), std::out_of_range);
  EXPECT_THROW(p.GetValue(4), std::out_of_range);
  EXPECT_THROW(p.SetValue(0, 1), std::out_of_range);
}

// Assign copies X, Y and the source's one value but does not shrink dest, which keeps Count 2 and
// its own value 2 at index 2.
TEST(XYZRecord, AssignKeepsValuesBeyondTheSourceCount) {
  TXYZRecord source;
  source.X = -96.5;
  source.Y = 41.25;
  source.SetValue(1, 10);
  TXYZRecord dest;
  dest.SetValue(1, 1);
  dest.SetValue(2, 2);
  dest.Assign(source);
  EXPECT_EQ(dest.X, -96.5);
  EXPECT_EQ(dest.Y, 41.25);
  EXPECT_EQ(dest.Count(), 2);
  EXPECT_EQ(dest.GetValue(1), 10);
  EXPECT_EQ(dest.GetValue(2), 2);
}

// The result is 1, -1 or 0 by X alone, the sign convention of a sort comparator.
TEST(XYZRecord, CompareByX) {
  TXYZRecord west, east;
  west.X = -1;
  east.X = 2;
  EXPECT_EQ(CompareXYZRecordsByX(east, west), 1);
  EXPECT_EQ(CompareXYZRecordsByX(west, east), -1);
  EXPECT_EQ(CompareXYZRecordsByX(west, west), 0);
}

// AddToFront puts each point at the head of cell (2, 1), so X = 1, 2, 3 read back as 3, 2, 1.
// Cells never added to stay empty.
TEST(MatrixList, PointsOfACellComeNewestFirst) {
  TMatrixList buckets(4, 3);
  EXPECT_EQ(buckets.Length(), 4);
  EXPECT_EQ(buckets.ColumnLength(), 3);
  TXYZRecord p;
  for (int i = 1; i <= 3; ++i) {
    p.X = i;
    buckets.AddToFront(2, 1, p);
  }
  p.X = 99;
  buckets.AddToFront(3, 2, p);
  p.X = -5;  // the lists hold copies

  std::vector<double> xs;
  for (const TXYZRecord& q : buckets(2, 1)) xs.push_back(q.X);
  EXPECT_EQ(xs, (std::vector<double>{3, 2, 1}));
  EXPECT_EQ(buckets(3, 2).begin()->X, 99);
  EXPECT_TRUE(buckets.IsEmpty(1, 1));
  EXPECT_TRUE(buckets(1, 2).empty());

  // Freeing the lists also drops the shape, down to Length 0.
  FreeMatrixList(buckets);
  EXPECT_EQ(buckets.Length(), 0);
}

constexpr double kMetresPerRadian = 6370000;
// Arc length in metres on a sphere of radius kMetresPerRadian: Arc(1) = 6370000 · π / 180 ≈ 111177
// m.
double Arc(double degrees) { return degrees * std::numbers::pi / 180 * kMetresPerRadian; }

struct DistanceCase {
  const char* what;
  bool inMeters;
  double x1, y1, x2, y2, lonScale;
  double expected;
  double tolerance;
};

TEST(Distances, PlanarBelowTheLimitGreatCircleFromIt) {
  // The planar branch uses 111120 m per degree, so 0.1 degree gives 11112 m. From 0.2 degree the
  // great circle is used, which puts the limit between 0.199 and 0.2. Squared degrees are 0.1² =
  // 0.01 when planar, and the arc divided by 111120 and squared otherwise. The diagonal is
  // hypot(0.09, 0.12) = 0.15 degree, and 179 to -179 is 2 degrees across the date line.
  const DistanceCase cases[] = {
      {"0.1 degree north, planar", true, 10, 50, 10, 50.1, 1, 11112, 1e-6},
      {"0.2 degree north leaves the planar branch", true, 10, 50, 10, 50.2, 1, Arc(0.2), 1e-6},
      {"0.2 degree south likewise", true, 10, 50.2, 10, 50, 1, Arc(0.2), 1e-6},
      {"just below the limit stays planar", true, 10, 50, 10, 50.199, 1, 0.199 * 111120, 1e-6},
      {"squared degrees, planar", false, 10, 50, 10, 50.1, 1, 0.01, 1e-12},
      {"squared degrees, great circle", false, 0, 0, 0, 1, 1, std::pow(Arc(1) / 111120, 2), 1e-9},
      // 0.3 degree of longitude scaled by 0.5 is 0.15: planar.
      {"scaled longitude, planar", true, 0, 60, 0.3, 60, 0.5, 0.15 * 111120, 1e-6},
      {"diagonal, planar", true, 0, 0, 0.09, 0.12, 1, 0.15 * 111120, 1e-6},
      {"equator, 200 degrees apart folds to 160", true, -100, 0, 100, 0, 1, Arc(160), 1e-3},
      {"equator across the date line", true, 179, 0, -179, 0, 1, Arc(2), 1e-3},
  };
  for (const DistanceCase& c : cases)
    EXPECT_NEAR(PointDistance(c.inMeters, c.x1, c.y1, c.x2, c.y2, c.lonScale), c.expected, c.tolerance)
        << c.what;
  // The two named wrappers must return exactly what PointDistance gives for inMeters true and
  // false.
  EXPECT_EQ(DistanceInMeters(10, 50, 10, 50.1, 1), PointDistance(true, 10, 50, 10, 50.1, 1));
  EXPECT_EQ(SquaredDegreeDistance(10, 50, 10, 50.1, 1), PointDistance(false, 10, 50, 10, 50.1, 1));
}

TEST(Distances, LonLatDistanceScalesByTheCosineOfTheMeanLatitudeInDegrees) {
  // cos(60 degrees) = 0.5 brings 0.3 degree of longitude under the planar limit.
  EXPECT_NEAR(LonLatDistanceInMeters(0, 60, 0.3, 60), 0.15 * 111120, 1e-6);
  // The mean latitude is (59.95 + 60.05) / 2 = 60, so the longitude step is 0.3 · 0.5 = 0.15
  // degree, combined with 0.1 of latitude by hypot.
  EXPECT_NEAR(LonLatDistanceInMeters(0, 59.95, 0.3, 60.05), std::hypot(0.15, 0.1) * 111120, 1e-6);
  // On the equator the same 0.3 degree is past the limit.
  EXPECT_NEAR(LonLatDistanceInMeters(0, 0, 0.3, 0), Arc(0.3), 1e-3);
}

TEST(Distances, GreatCircleOfOnePointIsZero) {
  // For these latitudes sin^2 + cos^2 rounds to just above 1, where an unclamped arc cosine
  // gives NaN.
  int aboveOne = 0;
  for (double lat : {0.2329, 0.2466, 0.3014, 0.7124, 0.8494, 1.0275, 1.6714, 2.4797}) {
    const double phi = lat * std::numbers::pi / 180;
    if (std::sin(phi) * std::sin(phi) + std::cos(phi) * std::cos(phi) * std::cos(0.0) > 1) ++aboveOne;
    const double d = GreatCircleDistance(17.25, lat, 17.25, lat);
    EXPECT_FALSE(std::isnan(d)) << lat;
    EXPECT_LT(d, 1.0) << lat;
  }
  // Guards the loop itself: at least one latitude must push the sum above 1, or the NaN case is
  // never reached.
  EXPECT_GT(aboveOne, 0) << "no latitude here exercises the rounding";
}

// WGS 84: known arcs, and the chord-derived distance against the geodesic from metres to
// hundreds of kilometres, at the equator, mid-latitudes and near a pole.
TEST(Distances, SurfaceDistanceFollowsTheGeodesic) {
  // One degree of the meridian from the equator, and of the equator: 110574.389 m, a·π/180.
  EXPECT_NEAR(GeodesicDistance(0, 0, 0, 1), 110574.389, 1e-3);
  // Along the equator one degree is a · π / 180 with the WGS 84 equatorial radius a = 6378137 m.
  EXPECT_NEAR(GeodesicDistance(10, 0, 11, 0), 6378137 * std::numbers::pi / 180, 1e-6);
  EXPECT_NEAR(SurfaceDistance(EarthPoint(0, 0), EarthPoint(0, 0.1)), GeodesicDistance(0, 0, 0, 0.1), 1e-4);

  struct Case {
    double lon, lat, dLon, dLat;
  } const cases[] = {
      {5.7, 50.9, 0.00001, 0.00002}, {5.7, 50.9, 0.003, -0.002}, {-96, 41, 0.1, 0.05}, {0, 0, 0.3, 0.2},
      {120, -33, -0.4, 0.3},         {10, 85, 2, 0.1},           {-60, 20, 3, 2},      {179.9, 10, 0.2, 0},
  };
  for (const Case& c : cases) {
    const double geodesic = GeodesicDistance(c.lon, c.lat, c.lon + c.dLon, c.lat + c.dLat);
    const double surface = SurfaceDistance(EarthPoint(c.lon, c.lat), EarthPoint(c.lon + c.dLon, c.lat + c.dLat));
    // The tolerance is relative, 1e-7 of the geodesic plus 1e-8 m, so the case of 0.00001 by
    // 0.00002 degree, a few metres long, is held to a fraction of a micrometre.
    EXPECT_NEAR(surface, geodesic, 1e-7 * geodesic + 1e-8) << c.lon << " " << c.lat << " " << geodesic << " m";
    // A straight chord is never longer than the surface path, so its root may exceed the geodesic
    // only by 1e-12 relative rounding.
    EXPECT_LE(std::sqrt(SquaredChord(EarthPoint(c.lon, c.lat), EarthPoint(c.lon + c.dLon, c.lat + c.dLat))),
              geodesic * (1 + 1e-12));
  }
  // Coincident points must give exactly zero, not a small rounding residue.
  EXPECT_EQ(SurfaceDistance(EarthPoint(5, 50), EarthPoint(5, 50)), 0);
}

}  // namespace
}  // namespace quorvan
