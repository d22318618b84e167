#pragma once
// The clumps of a whole map: regions of touching cells whose values are nearly equal
// (NearlyEqual, the library's test for equal cells), numbered from 0 in the reading order of
// their first cells (row by row from row 0, each row from column 0). Null cells are in none.
//
// Union-find labelling: the map is read once, in file order, labelling each row from the row
// before it; the labels' forest is then flattened and its roots numbered. Memory: four bytes a
// cell, plus the forest.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/common/ClumpLabels.h"
#include "controls/common/LargeArray.h"

namespace quorvan {

class Varray;

class MapClumps {
 public:
  // Reads every cell of `map`; failed reads are on the error stack (Varray's records). Throws
  // std::bad_alloc when the labels find no memory.
  void Find(Varray& map, std::int32_t rows, std::int32_t columns, ClumpConnection connection);

  std::int32_t Count() const { return count_; }
  // The clump of cell i, counted in file order: its number, or -1 for a null cell.
  std::int32_t NumberAt(std::size_t i) const {
    const std::int32_t label = (*labels_)[i];
    return label < 0 ? -1 : number_[static_cast<std::size_t>(label)];
  }
  // Per clump: its cells.
  std::vector<std::int64_t> Sizes() const;

 private:
  std::unique_ptr<LargeArray<std::int32_t>> labels_;  // every cell gets one: no fill needed
  std::size_t cells_ = 0;
  std::vector<std::int32_t> number_;        // per label: its clump's number
  std::int32_t count_ = 0;
};

}  // namespace quorvan
