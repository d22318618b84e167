// The nearest points by surface distance: the k-d tree against sorting every point, near and
// far apart, with a distance limit and a filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "mapsets/gridding/PointIndex.h"

namespace quorvan {
namespace {

// Reference answer: measures every point's geodesic distance to q, keeps those strictly below
// limit (and, with evenOnly, only even indices), sorts them and cuts the list to count.
std::vector<TPointIndex::TNeighbour> BruteForce(const std::vector<TEarthPoint>& points, const TEarthPoint& q, int count,
                                                double limit, bool evenOnly) {
  std::vector<TPointIndex::TNeighbour> all;
  for (int i = 0; i < int(points.size()); ++i) {
    const double d = GeodesicDistance(q.lon, q.lat, points[std::size_t(i)].lon, points[std::size_t(i)].lat);
    if (d < limit && (!evenOnly || i % 2 == 0)) all.push_back({i, d});
  }
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
    // Equal distances go by ascending index, so the duplicate pair 7 and 400 must come back from
    // the tree as 7, then 400.
    return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
  });
  if (all.size() > std::size_t(count)) all.resize(std::size_t(count));
  return all;
}

TEST(PointIndex, FindsTheNearestPointsAsSortingThemAll) {
  std::uint64_t seed = 99;
  // A fixed 64-bit linear congruential step; its top 53 bits over 2^53 give a double in [0, 1), so
  // every run draws the same points and queries.
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return double(seed >> 11) / double(1ULL << 53);
  };
  struct Case {
    const char* name;
    double lon, lat, spread;  // degrees
  } const cases[] = {
      {"a field", 5.74, 50.97, 0.01}, {"a region", -96, 41, 3}, {"a continent", 10, 50, 40}, {"near a pole", 0, 88, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TEarthPoint> points;
    // Latitudes are capped at 89.9, so the pole case, centred at 88 with spread 4, never passes
    // the pole.
    for (int i = 0; i < 400; ++i)
      points.push_back(EarthPoint(c.lon + c.spread * (next() - 0.5), std::min(89.9, c.lat + c.spread * (next() - 0.5))));
    points.push_back(points[7]);  // two at one place
    const TPointIndex index(points);
    std::vector<TPointIndex::TNeighbour> found;
    for (int query = 0; query < 30; ++query) {
      const TEarthPoint q = EarthPoint(c.lon + c.spread * (next() - 0.5), c.lat + c.spread * 0.4 * (next() - 0.5));
      // Queries 0, 3, 6 and so on get a limit of 20000 times the spread; the rest get none. Query
      // 9 is both limited and filtered, since 9 % 4 == 1.
      const double limit = query % 3 == 0 ? c.spread * 20000 : HUGE_VAL;
      const bool evenOnly = query % 4 == 1;
      // 500 is more than the 401 points, so the whole filtered set must come back.
      for (int count : {1, 6, 16, 500}) {
        if (evenOnly)
          index.Nearest(q, count, limit, [](int i) { return i % 2 == 0; }, found);
        else
          index.Nearest(q, count, limit, found);
        const auto expected = BruteForce(points, q, count, limit, evenOnly);
        ASSERT_EQ(found.size(), expected.size()) << query << " " << count;
        for (std::size_t k = 0; k < found.size(); ++k) {
          EXPECT_EQ(found[k].index, expected[k].index) << query << " " << count << " " << k;
          // A relative tolerance plus a small absolute one, which still holds when the expected
          // distance is zero.
          EXPECT_NEAR(found[k].distance, expected[k].distance, 1e-7 * expected[k].distance + 1e-8);
        }
      }
    }
  }
}

TEST(PointIndex, EmptyAndTiny) {
  const TPointIndex none(std::vector<TEarthPoint>{});
  // Starts non-empty, so the empty index must clear the output rather than append to it.
  std::vector<TPointIndex::TNeighbour> found{{1, 2}};
  none.Nearest(EarthPoint(0, 0), 3, HUGE_VAL, found);
  EXPECT_TRUE(found.empty());
  const TPointIndex one({EarthPoint(1, 1)});
  one.Nearest(EarthPoint(0, 0), 3, HUGE_VAL, found);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].index, 0);
  // The one point, at (1, 1), lies farther than 1000 from (0, 0), so the limit leaves nothing.
  one.Nearest(EarthPoint(0, 0), 3, 1000, found);
  EXPECT_TRUE(found.empty()) << "beyond the limit";
}

}  // namespace
}  // namespace quorvan
