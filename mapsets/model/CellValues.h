#pragma once
// The walk over the values of a cell matrix that statistics and sorted values share.

#include <span>

#include "mapsets/model/CellMatrix.h"
#include "mapsets/model/NullCell.h"

namespace quorvan {

// Calls f(v) for every non-null cell, in memory order (column after column). Bounds come from
// the matrix itself, so a matrix that no longer matches the set's size is never overrun.
template <class F>
void ForEachValue(const TMatrixDouble& cells, F&& f) {
  for (int c = 1; c < cells.Length(); ++c) {
    const std::span<const double> column = cells[c];
    for (std::size_t r = 1; r < column.size(); ++r) {
      const double v = column[r];
      if (!IsNullCellValue(v)) f(v);
    }
  }
}

}  // namespace quorvan
