#pragma once
// The clumps of a whole map: regions of touching cells whose values are nearly equal
// (NearlyEqual, the library's test for equal cells), numbered from 0 in the reading order of
// their first cells (row by row from row 0, each row from column 0). Null cells are in none.
//
// One sweep of the map in file order labels each row from the row before it, joining the
// labels of touching clumps (union-find), and keeps for every cell where its label came from
// (new, the cell to its left, one of the three above it) in four bits. The clumps are then
// numbered, and ForEachRow replays the labels from those sources, without the map, to hand
// out each row's numbers. Memory: half a byte a cell and the labels' forest.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "controls/common/ClumpLabels.h"
#include "platform/memory/HugePageAllocator.h"

namespace quorvan {

class Varray;

class MapClumps {
 public:
  MapClumps(std::int32_t rows, std::int32_t columns, ClumpConnection connection)
      : rows_(rows), columns_(columns), connection_(connection) {}

  // The sweep; with `countCells`, Sizes can answer afterwards. Failed reads are on the error
  // stack (Varray's records).
  void Find(Varray& map, bool countCells = false);

  std::int32_t Count() const { return count_; }
  // Per clump: its cells (after a Find that counted them).
  std::vector<std::int64_t> Sizes() const;

  // `visit(row, numbers)` for every row in order, numbers[c] being the number of the clump of
  // the row's cell c, or -1 for a null cell.
  template <class Visit>
  void ForEachRow(Visit visit) const {
    const auto width = static_cast<std::size_t>(columns_);
    std::vector<std::int32_t> above(width), labels(width), numbers(width);
    std::int32_t next = 0;  // labels are new in the order the sweep made them
    std::size_t cell = 0;
    for (std::int32_t row = 0; row < rows_; ++row) {
      for (std::size_t c = 0; c < width; ++c, ++cell) {
        std::int32_t label = -1;
        switch (SourceOf(cell)) {
          case kNew: label = next++; break;
          case kLeft: label = labels[c - 1]; break;
          case kAboveLeft: label = above[c - 1]; break;
          case kAbove: label = above[c]; break;
          case kAboveRight: label = above[c + 1]; break;
          default: break;
        }
        labels[c] = label;
        numbers[c] = label < 0 ? -1 : number_[static_cast<std::size_t>(label)];
      }
      visit(row, static_cast<const std::int32_t*>(numbers.data()));
      above.swap(labels);
    }
  }

 private:
  enum Source : std::uint8_t { kNone, kNew, kLeft, kAboveLeft, kAbove, kAboveRight };

  Source SourceOf(std::size_t cell) const {
    return static_cast<Source>(sources_[cell / 2] >> (cell % 2 * 4) & 0xF);
  }

  std::int32_t rows_;
  std::int32_t columns_;
  ClumpConnection connection_;

  BigVector<std::uint8_t> sources_;      // two cells a byte, the even cell in the low bits
  BigVector<std::int32_t> number_;       // per label: its clump's number
  BigVector<std::uint32_t> labelCells_;  // per label: the cells it was given
  std::int32_t count_ = 0;
};

}  // namespace quorvan
