#pragma once
// The points a cell is estimated from, as a column's settings choose them: the N nearest
// ("Number of Points"), those nearer than a radius ("Search Radius", metres), those whose cells
// lie within a square of cells around the cell (a radius in cells, when no radius in metres is
// set), any of these together, or every point. Distances are along the WGS 84 surface, nearest
// first; inverse distance and local kriging search alike.

#include <cmath>
#include <optional>
#include <vector>

#include "mapsets/gridding/GridCells.h"
#include "mapsets/gridding/PointIndex.h"

namespace quorvan {

class TColumnInfo;

class TNeighbourhood {
 public:
  using TNeighbour = TPointIndex::TNeighbour;

  // Points and Grid must outlive the neighbourhood.
  TNeighbourhood(const TLonLatGrid& grid, const TGriddingPoints& points, const TColumnInfo& column);

  // No count, radius or square of cells: every cell takes every point.
  bool TakesEveryPoint() const { return !index_; }

  // The points cell (Column, Row) takes, nearest first; Out is replaced.
  void Find(int column, int row, std::vector<TNeighbour>& out) const;

 private:
  const TLonLatGrid& grid_;
  const TGriddingPoints& points_;
  int maxPoints_;
  double limit_ = HUGE_VAL;  // metres
  int cellRadius_ = -1;      // -1: no square of cells
  std::vector<int> pointColumn_, pointRow_;  // the cell of each point (also beyond the grid)
  std::optional<TPointIndex> index_;
};

}  // namespace quorvan
