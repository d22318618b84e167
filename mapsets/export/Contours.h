#pragma once
// Class boundaries of a layer under a shading theme, traced by marching squares over the
// cells, as TGrid::SaveContours writes them.
//
// With n ranges there are n + 1 levels: the lower bound of each range and the upper bound of
// the last (a categorical layer: just below each category's value, and above the last one). Points outside the grid and null cells
// take the outside value, the first range's lower bound less 1, so every boundary closes.
// Each level's chains are closed rings around the cells at or above the level; the region of
// class k is its level's rings together with the rings of level k + 1 inside them, filled
// even-odd.

#include <vector>

#include "mapsets/model/Regions.h"

namespace quorvan {

class TGrid;
class TGridTheme;

// A position in grid index units: cell (c, r) stands at (c, r), columns west to east and rows
// south to north from 1. Chains are rings like those of regions, so the same point-in-ring
// test serves both.
using TContourPoint = TVertex;
using TContourChain = TRing;

struct TContourLevel {
  double Value = 0;
  double Width = 1;  // the level's class runs from Value to Value + Width
};

// The n + 1 levels of Theme (at least one range) for Layer.
std::vector<TContourLevel> ContourLevels(const TGrid& layer, const TGridTheme& theme);

// The chains of every level in list order (the newest first), and one empty list after the
// last level. Reports progress from 0 to 50 % on the host's progress, which the caller starts.
std::vector<std::vector<TContourChain>> TraceContours(const TGrid& layer, const TGridTheme& theme);

// True when the second point of Inner lies inside Outer by the even-odd rule.
bool RingInsideRing(const TContourChain& inner, const TContourChain& outer);

}  // namespace quorvan
