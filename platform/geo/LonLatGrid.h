#pragma once
// The one record of a lattice of cells laid out in geographic WGS 84: a map set's cells, the
// grid the gridding methods fill, the grid a raster is warped onto or written from.

#include <cstddef>

namespace quorvan {

// Metres in a degree of latitude: the map sets' measure of their cells, which stored sets rely on.
inline constexpr double MetersPerDegree = 111120;

// Columns x Rows cells of CellWidth by CellHeight degrees whose south-west corner is (West,
// South). Cells are numbered from 1, columns west to east and rows south to north.
struct TLonLatGrid {
  double West = 0;
  double South = 0;
  double CellWidth = 0;
  double CellHeight = 0;
  int Columns = 0;
  int Rows = 0;

  double East() const { return West + Columns * CellWidth; }
  double North() const { return South + Rows * CellHeight; }
  std::size_t CellCount() const { return std::size_t(Columns) * std::size_t(Rows); }
  // Centre of column c (longitude) and of row r (latitude).
  double CentreLon(int column) const { return West + (column - 0.5) * CellWidth; }
  double CentreLat(int row) const { return South + (row - 0.5) * CellHeight; }

  bool operator==(const TLonLatGrid&) const = default;
};

}  // namespace quorvan
