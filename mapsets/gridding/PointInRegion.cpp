/*
 * Even-odd point-in-polygon tests built on EdgeCrossing. Each ring is walked as closed, starting
 * with the edge from its last vertex to its first, and the crossings of the point's latitude lying
 * west of the point are counted. RegionCrossings collects the sorted crossing longitudes of one
 * latitude once, so InsideByCrossings can answer each point of that latitude by a binary search.
 */
#include "mapsets/gridding/PointInRegion.h"

#include <algorithm>

namespace quorvan {
namespace {

// Crossings west of X of the closed ring, from the edge (last, first) on.
int CrossingsWestOf(const TRing& ring, double x, double y) {
  // With one vertex, the only edge would run from that vertex to itself.
  if (ring.size() < 2) return 0;
  int count = 0;
  const TVertex* previous = &ring.back();
  for (const TVertex& current : ring) {
    double at = 0;
    // A crossing exactly at X is not west of it and is not counted.
    if (EdgeCrossing(*previous, current, y, at) && at < x) ++count;
    previous = &current;
  }
  return count;
}

}  // namespace

bool PointInRing(const TRing& ring, double x, double y) { return CrossingsWestOf(ring, x, y) % 2 == 1; }

bool PointInRegion(const TRegion& region, double x, double y) {
  int count = 0;
  for (const TRing& ring : region) count += CrossingsWestOf(ring, x, y);
  // Counts are summed before parity is taken: a point in a hole crosses the outer ring once and
  // the hole once, so the total of 2 makes it outside.
  return count % 2 == 1;
}

bool PointInRegions(const TRegionList& regions, double x, double y) {
  return std::any_of(regions.begin(), regions.end(),
                     [&](const TRegion& region) { return PointInRegion(region, x, y); });
}

bool RegionsHaveVertexInRect(const TRegionList& regions, double minLat, double minLon,
                             double maxLat, double maxLon) {
  for (const TRegion& region : regions)
    for (const TRing& ring : region)
      for (const TVertex& v : ring)
        if (v.Y >= minLat && v.Y <= maxLat && v.X >= minLon && v.X <= maxLon) return true;
  return false;
}

void RegionCrossings(const TRegion& region, double y, std::vector<double>& out) {
  out.clear();
  for (const TRing& ring : region) {
    if (ring.size() < 2) continue;
    const TVertex* previous = &ring.back();
    for (const TVertex& current : ring) {
      double at = 0;
      if (EdgeCrossing(*previous, current, y, at)) out.push_back(at);
      previous = &current;
    }
  }
  std::sort(out.begin(), out.end());
}

bool InsideByCrossings(const std::vector<double>& crossings, double x) {
  // lower_bound counts crossings strictly below X, matching the strict test in CrossingsWestOf.
  // With crossings {1, 3, 5}, X = 2 has one crossing west (inside) and X = 4 has two (outside).
  return (std::lower_bound(crossings.begin(), crossings.end(), x) - crossings.begin()) % 2 == 1;
}

}  // namespace quorvan
