#pragma once
// The clumps of a whole map: regions of touching cells whose values are nearly equal
// (NearlyEqual, the library's test for equal cells), numbered from 0 in the reading order of
// their first cells (row by row from row 0, each row from column 0). Null cells are in none.
//
// Two passes of union-find labelling: the map is read once, in file order, labelling each
// row from the row before it; then every label is resolved to its clump's number. Memory:
// four bytes a cell, plus the labels' forest.

#include <cstdint>
#include <vector>

#include "controls/common/ClumpLabels.h"

namespace quorvan {

class Varray;

class MapClumps {
 public:
  // Reads every cell of `map`; failed reads are on the error stack (Varray's records).
  void Find(Varray& map, std::int32_t rows, std::int32_t columns, ClumpConnection connection);

  std::int32_t Count() const { return count_; }
  // Per cell in file order: its clump's number, or -1 for a null cell.
  const std::vector<std::int32_t>& Numbers() const { return numbers_; }
  // Per clump: its cells.
  std::vector<std::int64_t> Sizes() const;

 private:
  std::vector<std::int32_t> numbers_;
  std::int32_t count_ = 0;
};

}  // namespace quorvan
