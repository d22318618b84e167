/*
 * Chooses, for each grid cell, the points it is estimated from, with their surface distances from
 * the cell centre. The constructor turns the column's settings into a point count, a limit in
 * metres or a radius in cells. For the radius in cells it also stores the cell of every point. It
 * builds a TPointIndex only when at least one of these restricts the choice. Find then either
 * ranks every point itself or asks the index, filtering by the square of cells when a radius in
 * cells is set.
 */
#include "mapsets/gridding/Neighbourhood.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "mapsets/model/FileInfo.h"

namespace quorvan {
namespace {

// The cell (from 1) that holds Offset cells from the origin; beyond the grid too, clamped to
// what an int holds.
int CellAt(double offset) {
  const double f = std::floor(offset) + 1;
  // Half the int range keeps the later subtraction of a cell number and its absolute value from
  // overflowing. For example, offset 2.5 gives cell 3, and offset -0.5 gives cell 0, just west of
  // the grid.
  return f > INT_MAX / 2 ? INT_MAX / 2 : f < INT_MIN / 2 ? INT_MIN / 2 : int(f);
}

}  // namespace

TNeighbourhood::TNeighbourhood(const TLonLatGrid& grid, const TGriddingPoints& points, const TColumnInfo& column)
    : grid_(grid), points_(points) {
  const int n = points.Count();
  // A count of 0 or less, or no count, means every point. Asking for 20 points when only 8 exist
  // gives 8.
  maxPoints_ = column.FUseNumPoints && column.FNumPoints > 0 ? std::min(column.FNumPoints, n) : n;
  if (column.FUseMaxDistance) {
    limit_ = column.FMaxDistance;
  } else if (column.FUseCellRadius) {
    // A negative radius becomes 0, which admits only points in the cell itself.
    cellRadius_ = std::max(0, column.FCellRadius);
    pointColumn_.resize(std::size_t(n));
    pointRow_.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) {
      const TEarthPoint& p = points.positions[std::size_t(i)];
      pointColumn_[std::size_t(i)] = CellAt((p.lon - grid.West) / grid.CellWidth);
      pointRow_[std::size_t(i)] = CellAt((p.lat - grid.South) / grid.CellHeight);
    }
  }
  // With every point, no limit and no square, Find ranks all points directly and no index is
  // built.
  if (maxPoints_ < n || limit_ < HUGE_VAL || cellRadius_ >= 0) index_.emplace(points.positions);
}

void TNeighbourhood::Find(int column, int row, std::vector<TNeighbour>& out) const {
  const TEarthPoint q = EarthPoint(grid_.CentreLon(column), grid_.CentreLat(row));
  if (!index_) {
    out.resize(std::size_t(points_.Count()));
    for (int i = 0; i < points_.Count(); ++i)
      out[std::size_t(i)] = {i, SurfaceDistance(q, points_.positions[std::size_t(i)])};
    std::sort(out.begin(), out.end(), [](const TNeighbour& a, const TNeighbour& b) {
      // Equal distances are ordered by index, the same order TPointIndex uses, so both paths give
      // the same sequence.
      return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
    });
    return;
  }
  if (cellRadius_ < 0) {
    index_->Nearest(q, maxPoints_, limit_, out);
    return;
  }
  index_->Nearest(
      q, maxPoints_, limit_,
      [&](int i) {
        return std::abs(pointColumn_[std::size_t(i)] - column) <= cellRadius_ &&
               std::abs(pointRow_[std::size_t(i)] - row) <= cellRadius_;
      },
      out);
}

}  // namespace quorvan
