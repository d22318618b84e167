#pragma once
// Counts the clumps (8-connected regions) of each group of a map, row by row, with a
// union-find over the clump labels of two rows only: a clump is counted when it starts and
// uncounted when it meets another of its group, so no label outlives the row after its last
// cell and memory stays proportional to the columns.

#include <cstdint>
#include <vector>

#include "controls/common/ClumpLabels.h"

namespace quorvan {

class ClumpCounter {
 public:
  ClumpCounter(std::int32_t columns, std::int32_t groups);

  // above and current are the group numbers of two consecutive rows (current follows above),
  // indexed from -1 to columns (the ends and null cells -1). Rows come in map order; the
  // first is paired with a row of -1s.
  void AddRow(const std::int32_t* above, const std::int32_t* current);

  // Clumps of each group so far.
  const std::vector<std::int64_t>& Clumps() const { return clumps_; }

 private:
  std::int32_t columns_;
  std::vector<std::int32_t> aboveLabels_;    // per column: the clump label, or -1
  std::vector<std::int32_t> currentLabels_;
  ClumpForest forest_;                       // labels of the row above first, then new ones
  std::vector<std::int32_t> compact_;        // per label: its number in the next row, or -1
  std::vector<std::int64_t> clumps_;
};

}  // namespace quorvan
