// Point-in-polygon tests: even-odd over rings, holes and parts, vertices on the ray's latitude,
// and the crossings that test a whole row of points at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mapsets/gridding/PointInRegion.h"

namespace quorvan {
namespace {

TRing Square(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}; }

TEST(PointInRegion, HolesAndPartsFollowTheEvenOddRule) {
  // A square with a hole, and a second part apart from it.
  const TRegion region = {Square(0, 0, 4, 4), Square(1, 1, 3, 3), Square(6, 0, 7, 1)};
  struct Case {
    double x, y;
    bool inside;
  } const cases[] = {
      {0.5, 0.5, true}, {2, 2, false}, {3.5, 2, true}, {6.5, 0.5, true}, {5, 0.5, false}, {8, 0.5, false}, {2, 5, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PointInRegion(region, c.x, c.y), c.inside) << c.x << "," << c.y;
  EXPECT_TRUE(PointInRegions({{Square(10, 10, 11, 11)}, region}, 6.5, 0.5));
  EXPECT_FALSE(PointInRegions({{Square(10, 10, 11, 11)}, region}, 2, 2));
}

// A ray through a vertex crosses the outline once, not zero or two times; touching is no crossing.
TEST(PointInRegion, VerticesOnTheLatitudeCountOnce) {
  const TRing diamond = {{0, 2}, {2, 4}, {4, 2}, {2, 0}, {0, 2}};
  const TRing open = {{0, 2}, {2, 4}, {4, 2}, {2, 0}};  // the same diamond, not closed
  for (const TRing& ring : {diamond, open}) {
    EXPECT_TRUE(PointInRing(ring, 2, 2));
    EXPECT_TRUE(PointInRegion({ring}, 2, 2));
    EXPECT_TRUE(PointInRegion({ring}, 3.9, 2));
    EXPECT_FALSE(PointInRegion({ring}, 5, 2)) << "east of the outline, on a vertex's latitude";
    EXPECT_FALSE(PointInRegion({ring}, -1, 2));
    EXPECT_FALSE(PointInRegion({ring}, 2, 4.5));
  }
  // Touching the latitude at one vertex, or along an edge, is no crossing.
  const TRing touching = {{1, 2}, {0, 4}, {2, 4}, {1, 2}};
  EXPECT_FALSE(PointInRing(touching, 3, 2));
  EXPECT_TRUE(PointInRing(touching, 1, 3));
  const TRing square = {{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}};
  EXPECT_FALSE(PointInRegion({square}, 3, 2));
  EXPECT_FALSE(PointInRegion({square}, 3, 0));
  EXPECT_TRUE(PointInRegion({square}, 1, 0)) << "the south edge belongs to the square";
  EXPECT_FALSE(PointInRing({{1, 1}}, 1, 1));
}

TEST(PointInRegion, CrossingsAnswerAsThePointTestDoes) {
  const TRegion region = {{{0, 2}, {2, 4}, {4, 2}, {2, 0}, {0, 2}}, Square(1, 1.5, 3, 2.5), Square(5, 1, 6, 2)};
  std::vector<double> crossings;
  for (double y : {0.0, 1.0, 1.5, 2.0, 2.25, 3.0, 4.0}) {
    RegionCrossings(region, y, crossings);
    EXPECT_TRUE(std::is_sorted(crossings.begin(), crossings.end()));
    for (double x = -0.5; x <= 6.5; x += 0.25)
      EXPECT_EQ(InsideByCrossings(crossings, x), PointInRegion(region, x, y)) << x << "," << y;
  }
}

TEST(PointInRegion, VertexInRectIncludesTheBounds) {
  const TRegionList regions = {{Square(0, 0, 1, 1)}};
  EXPECT_TRUE(RegionsHaveVertexInRect(regions, 1, 1, 2, 2));    // corner (1, 1) on the box's edge
  EXPECT_FALSE(RegionsHaveVertexInRect(regions, 0.2, 0.2, 0.8, 0.8));  // inside, but no vertex
  EXPECT_FALSE(RegionsHaveVertexInRect(regions, 1.01, 0, 2, 2));
}

}  // namespace
}  // namespace quorvan
