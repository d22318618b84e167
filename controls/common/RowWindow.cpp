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

void RowWindow::Load(Varray& map, std::int32_t row, float* cells) {
  cells[0] = cells[columns_ + 1] = kOutside;
  if (row < 0 || row >= rows_) {
    std::fill(cells + 1, cells + columns_ + 1, kOutside);
    return;
  }
  for (std::int32_t column = 0; column < columns_; ++column) {
    const float v = map.GetCell(row, column);
    cells[column + 1] = IsNullCell(v) ? kOutside : v;
  }
}

void RowWindow::MoveTo(Varray& map, std::int32_t row) {
  if (row == centre_ + 1 && centre_ >= 0) {
    std::swap(above_, here_);  // the old centre moves up
    std::swap(here_, below_);  // the old row below becomes the centre
    Load(map, row + 1, below_);
  } else {
    Load(map, row - 1, above_);
    Load(map, row, here_);
    Load(map, row + 1, below_);
  }
  centre_ = row;
}

}  // namespace quorvan
