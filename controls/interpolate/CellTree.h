#pragma once
// A k-d tree over the cells of a map that hold data, for the nearest-cell searches that a scan
// of the offsets around a cell would make slow: data far apart, or a cell far inside a large
// hole. Built once in O(m log m) for m cells (4 bytes a cell), a search for the k nearest costs
// O(log m + k). Ties are broken as the offset scan breaks them, so both give the same cells.

#include <cstdint>
#include <vector>

namespace quorvan {

// A data cell as seen from the cell searched from: its offset and the squared distance.
struct NearCell {
  std::uint32_t squared;
  std::int32_t dy, dx;
  // Nearer first; at equal distance the one first in reading order.
  bool operator<(const NearCell& other) const {
    if (squared != other.squared) return squared < other.squared;
    return dy != other.dy ? dy < other.dy : dx < other.dx;
  }
};

class CellTree {
 public:
  // The cells of a map of `columns` columns (at most 32767 rows and columns) where `isData`.
  CellTree(const std::uint8_t* isData, std::int32_t rows, std::int32_t columns);

  // The `count` nearest data cells to (row, column) no further than `reach` (squared), nearest
  // first; the cell itself left out when `others`.
  void Nearest(std::int32_t row, std::int32_t column, std::uint32_t reach, std::int32_t count, bool others,
               std::vector<NearCell>& found) const;

 private:
  void Build(std::size_t first, std::size_t last, int axis);
  void Search(std::size_t first, std::size_t last, int axis) const;
  void Consider(std::uint32_t cell) const;

  std::vector<std::uint32_t> cells_;  // row << 16 | column, arranged as an implicit tree

  // The search under way.
  mutable std::int32_t row_ = 0, column_ = 0, count_ = 0;
  mutable std::uint32_t reach_ = 0;
  mutable bool others_ = false;
  mutable std::vector<NearCell>* heap_ = nullptr;  // the best so far, the worst on top
};

}  // namespace quorvan
