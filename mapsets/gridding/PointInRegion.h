#pragma once
// Point-in-polygon tests of map creation (field boundary, polygon sampling) and the contour
// export, by the even-odd rule over a ray cast west from the point. Every ring is taken as
// closed, and a vertex lying exactly on the ray's latitude counts as lying south of it, so a
// ray through a vertex or along an edge crosses the outline as often as it truly does.

#include <vector>

#include "mapsets/model/Regions.h"

namespace quorvan {

// When the edge P→C crosses latitude Y (one end north of it, the other not): true, with X
// the longitude of the crossing.
inline bool EdgeCrossing(const TVertex& p, const TVertex& c, double y, double& x) {
  if ((c.Y > y) == (p.Y > y)) return false;
  x = c.X - (c.Y - y) * (c.X - p.X) / (c.Y - p.Y);
  return true;
}

// False for fewer than two vertices.
bool PointInRing(const TRing& ring, double x, double y);
// Odd crossings over all rings together: holes and further parts follow the even-odd rule.
bool PointInRegion(const TRegion& region, double x, double y);
bool PointInRegions(const TRegionList& regions, double x, double y);
// True when a vertex of some ring lies in the box, bounds included.
bool RegionsHaveVertexInRect(const TRegionList& regions, double minLat, double minLon,
                             double maxLat, double maxLon);

// The longitudes where the rings of Region cross latitude Y, ascending (Out is replaced), for
// testing many points of one latitude: PointInRegion(region, x, y) holds exactly when
// InsideByCrossings(out, x).
void RegionCrossings(const TRegion& region, double y, std::vector<double>& out);
// An odd number of the (ascending) crossings lie west of X.
bool InsideByCrossings(const std::vector<double>& crossings, double x);

}  // namespace quorvan
