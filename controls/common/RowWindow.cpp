/*
 * Keeps map rows in padded float buffers, with NaN for null cells and the edges. RowWindow rotates
 * three row pointers, so a move down by one row reads only the new row below. RowBand copies its
 * last two rows to the front when the next band follows directly.
 */
#include "controls/common/RowWindow.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "controls/common/NumericHelpers.h"
#include "controls/common/Varray.h"

namespace quorvan {
namespace {
constexpr float kOutside = std::numeric_limits<float>::quiet_NaN();
}

RowWindow::RowWindow(std::int32_t rows, std::int32_t columns)
    : rows_(rows), columns_(columns), buffer_(3 * (static_cast<std::size_t>(columns) + 2), kOutside) {
  above_ = buffer_.data();
  here_ = above_ + columns + 2;
  below_ = here_ + columns + 2;
}

void RowWindow::Load(Varray& map, std::int32_t rows, std::int32_t columns, std::int32_t row, float* cells) {
  cells[0] = cells[columns + 1] = kOutside;
  // Row -1 and rows past the last become whole NaN rows, which gives the padding above and below.
  if (row < 0 || row >= rows) {
    std::fill(cells + 1, cells + columns + 1, kOutside);
    return;
  }
  for (std::int32_t column = 0; column < columns; ++column) {
    const float v = map.GetCell(row, column);
    cells[column + 1] = IsNullCell(v) ? kOutside : v;
  }
}

void RowWindow::MoveTo(Varray& map, std::int32_t row) {
  // Only a step of exactly one row after a first load rotates. The first move (centre_ is -1) and
  // any jump reload all three rows.
  if (row == centre_ + 1 && centre_ >= 0) {
    std::swap(above_, here_);  // the old centre moves up
    std::swap(here_, below_);  // the old row below becomes the centre
    Load(map, rows_, columns_, row + 1, below_);
  } else {
    Load(map, rows_, columns_, row - 1, above_);
    Load(map, rows_, columns_, row, here_);
    Load(map, rows_, columns_, row + 1, below_);
  }
  centre_ = row;
}

RowBand::RowBand(std::int32_t rows, std::int32_t columns, std::int32_t bandRows)
    : rows_(rows),
      columns_(columns),
      bandRows_(std::max<std::int32_t>(bandRows, 1)),
      width_(static_cast<std::size_t>(columns) + 2),
      buffer_((static_cast<std::size_t>(bandRows_) + 2) * width_, kOutside) {}

void RowBand::MoveTo(Varray& map, std::int32_t first) {
  std::int32_t from = -1;  // the first band row still to read
  if (first_ >= 0 && first == first_ + count_) {
    // The last two rows of the old band are the new one's row above and first row.
    std::copy_n(buffer_.data() + std::size_t(count_) * width_, 2 * width_, buffer_.data());
    from = 1;
  }
  // The last band may be shorter, and the count is zero once first reaches rows.
  count_ = std::max<std::int32_t>(0, std::min(bandRows_, rows_ - first));
  first_ = first;
  for (std::int32_t k = from; k <= count_; ++k)
    RowWindow::Load(map, rows_, columns_, first + k, buffer_.data() + std::size_t(k + 1) * width_);
}

}  // namespace quorvan
