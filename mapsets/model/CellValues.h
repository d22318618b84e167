#pragma once
// The walk over the values of a cell matrix that statistics and sorted values share.

#include <algorithm>
#include <cstdint>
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

// The cells ForEachValue walks, as `blocks` blocks of `size` cells (nulls included) in the same
// order: ForEachValueOfBlock(cells, size, k, f) calls f(v) for the non-null cells of block k.
inline std::int64_t CellBlocks(const TMatrixDouble& cells, std::int64_t size) {
  const std::int64_t all = std::int64_t(std::max(cells.Length() - 1, 0)) * std::max(cells.ColumnLength() - 1, 0);
  return (all + size - 1) / size;
}

template <class F>
void ForEachValueOfBlock(const TMatrixDouble& cells, std::int64_t size, std::int64_t block, F&& f) {
  const std::int64_t rows = cells.ColumnLength() - 1;
  const std::int64_t all = std::int64_t(cells.Length() - 1) * rows;
  std::int64_t at = block * size;
  const std::int64_t end = std::min(at + size, all);
  while (at < end) {
    const std::span<const double> column = cells[int(1 + at / rows)];
    const std::int64_t first = 1 + at % rows;
    const std::int64_t last = std::min<std::int64_t>(rows + 1, first + (end - at));
    for (std::int64_t r = first; r < last; ++r) {
      const double v = column[std::size_t(r)];
      if (!IsNullCellValue(v)) f(v);
    }
    at += last - first;
  }
}

}  // namespace quorvan
