#pragma once
// Boundary and polygon regions: a region is a list of rings, a ring a list of vertices taken as
// the source file stores them (closed rings repeat their first vertex at the end).

#include <vector>

namespace quorvan {

struct TVertex {
  double X = 0;  // longitude, degrees
  double Y = 0;  // latitude, degrees
};

using TRing = std::vector<TVertex>;
using TRegion = std::vector<TRing>;
using TRegionList = std::vector<TRegion>;

}  // namespace quorvan
