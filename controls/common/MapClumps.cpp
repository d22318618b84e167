#include "controls/common/MapClumps.h"

#include <utility>

#include "controls/common/NumericHelpers.h"
#include "controls/common/Varray.h"

namespace quorvan {

void MapClumps::Find(Varray& map, std::int32_t rows, std::int32_t columns, ClumpConnection connection) {
  const auto width = static_cast<std::size_t>(columns);
  numbers_.assign(static_cast<std::size_t>(rows) * width, -1);
  std::vector<float> above(width), here(width);
  ClumpForest forest;
  auto same = [](float a, float b) { return NearlyEqual(a, b); };
  auto none = [](std::int32_t) {};
  for (std::int32_t row = 0; row < rows; ++row) {
    for (std::int32_t c = 0; c < columns; ++c) here[c] = map.GetCell(row, c);
    std::int32_t* labels = &numbers_[static_cast<std::size_t>(row) * width];
    LabelClumpRow(
        columns, connection, row > 0 ? labels - width : nullptr, labels, forest,
        [&](std::int32_t c) { return !IsNullCell(here[c]); },
        [&](std::int32_t c) { return same(here[c - 1], here[c]); },
        [&](std::int32_t c, int d) { return same(above[c + d], here[c]); }, none, none);
    std::swap(above, here);
  }

  // A clump's root is its first label, and labels were given in reading order: numbering the
  // roots in label order numbers the clumps in the order of their first cells.
  forest.Flatten();
  std::vector<std::int32_t> number(static_cast<std::size_t>(forest.Count()));
  count_ = 0;
  for (std::int32_t label = 0; label < forest.Count(); ++label) {
    const std::int32_t root = forest.Root(label);
    number[label] = root == label ? count_++ : number[root];
  }
  for (std::int32_t& cell : numbers_)
    if (cell >= 0) cell = number[cell];
}

std::vector<std::int64_t> MapClumps::Sizes() const {
  std::vector<std::int64_t> sizes(static_cast<std::size_t>(count_), 0);
  for (const std::int32_t cell : numbers_)
    if (cell >= 0) ++sizes[cell];
  return sizes;
}

}  // namespace quorvan
