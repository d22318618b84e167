#include "controls/interpolate/CellTree.h"

#include <algorithm>

namespace quorvan {
namespace {

std::int32_t RowOf(std::uint32_t cell) { return static_cast<std::int32_t>(cell >> 16); }
std::int32_t ColumnOf(std::uint32_t cell) { return static_cast<std::int32_t>(cell & 0xFFFF); }

}  // namespace

CellTree::CellTree(const std::uint8_t* isData, std::int32_t rows, std::int32_t columns) {
  const std::size_t width = static_cast<std::size_t>(columns);
  for (std::int32_t row = 0; row < rows; ++row)
    for (std::int32_t column = 0; column < columns; ++column)
      if (isData[row * width + column])
        cells_.push_back(static_cast<std::uint32_t>(row) << 16 | static_cast<std::uint32_t>(column));
  Build(0, cells_.size(), 0);
}

// The median of the range at its middle, split by rows at even depths and by columns at odd.
void CellTree::Build(std::size_t first, std::size_t last, int axis) {
  if (last - first < 2) return;
  const std::size_t middle = first + (last - first) / 2;
  auto key = axis == 0 ? RowOf : ColumnOf;
  std::nth_element(cells_.begin() + first, cells_.begin() + middle, cells_.begin() + last,
                   [key](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
  Build(first, middle, 1 - axis);
  Build(middle + 1, last, 1 - axis);
}

void CellTree::Nearest(std::int32_t row, std::int32_t column, std::uint32_t reach, std::int32_t count, bool others,
                       std::vector<NearCell>& found) const {
  found.clear();
  if (count < 1) return;
  row_ = row, column_ = column, reach_ = reach, count_ = count, others_ = others, heap_ = &found;
  Search(0, cells_.size(), 0);
  std::sort(found.begin(), found.end());
}

void CellTree::Consider(std::uint32_t cell) const {
  const std::int32_t dy = RowOf(cell) - row_, dx = ColumnOf(cell) - column_;
  const std::uint32_t squared = static_cast<std::uint32_t>(dy * dy) + static_cast<std::uint32_t>(dx * dx);
  if (squared > reach_ || (others_ && squared == 0)) return;
  const NearCell near{squared, dy, dx};
  std::vector<NearCell>& heap = *heap_;
  if (static_cast<std::int32_t>(heap.size()) < count_) {
    heap.push_back(near);
    std::push_heap(heap.begin(), heap.end());
  } else if (near < heap.front()) {
    std::pop_heap(heap.begin(), heap.end());
    heap.back() = near;
    std::push_heap(heap.begin(), heap.end());
  }
}

void CellTree::Search(std::size_t first, std::size_t last, int axis) const {
  if (first >= last) return;
  const std::size_t middle = first + (last - first) / 2;
  const std::uint32_t cell = cells_[middle];
  Consider(cell);
  const std::int32_t split = axis == 0 ? RowOf(cell) - row_ : ColumnOf(cell) - column_;
  // The side of the searched cell first; the other only when it may hold a cell as near as
  // the worst kept (ties included, for the reading-order rule).
  const bool before = split > 0;
  if (before)
    Search(first, middle, 1 - axis);
  else
    Search(middle + 1, last, 1 - axis);
  const std::vector<NearCell>& heap = *heap_;
  const std::uint32_t worst = static_cast<std::int32_t>(heap.size()) < count_ ? reach_ : heap.front().squared;
  if (static_cast<std::uint32_t>(split * split) <= worst) {
    if (before)
      Search(middle + 1, last, 1 - axis);
    else
      Search(first, middle, 1 - axis);
  }
}

}  // namespace quorvan
