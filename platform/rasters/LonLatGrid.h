#pragma once
// The records the raster library speaks in: a grid laid out in geographic WGS 84, the
// categories of a raster, and the one error it raises.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quorvan::rasters {

// Columns x Rows cells of CellWidth by CellHeight degrees whose south-west corner is (West,
// South). Buffers of cells hold rows from the north row down, each from west to east.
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
};

// A category of a raster: the cell value it names, its name and, when it has one, its colour.
struct TRasterCategory {
  double Value = 0;
  std::string Name;
  bool HasColour = false;
  std::uint8_t Red = 0, Green = 0, Blue = 0;
};

// A raster that cannot be read or written; the text says which file and why (GDAL's reason
// included).
class ERasterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quorvan::rasters
