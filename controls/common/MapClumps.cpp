#include "controls/common/MapClumps.h"

#include <utility>

#include "controls/common/NumericHelpers.h"
#include "controls/common/Varray.h"

namespace quorvan {

void MapClumps::Find(Varray& map, std::int32_t rows, std::int32_t columns, ClumpConnection connection) {
  const auto width = static_cast<std::size_t>(columns);
  cells_ = static_cast<std::size_t>(rows) * width;
  labels_ = std::make_unique<LargeArray<std::int32_t>>(cells_);
  std::vector<float> above(width), here(width);
  ClumpForest forest;
  auto none = [](std::int32_t) {};
  for (std::int32_t row = 0; row < rows; ++row) {
    for (std::int32_t c = 0; c < columns; ++c) here[c] = map.GetCell(row, c);
    std::int32_t* labels = labels_->data() + static_cast<std::size_t>(row) * width;
    LabelClumpRow(
        columns, connection, row > 0 ? labels - width : nullptr, labels, forest,
        [&](std::int32_t c) { return !IsNullCell(here[c]); },
        [&](std::int32_t c) { return NearlyEqual(here[c - 1], here[c]); },
        [&](std::int32_t c, int d) { return NearlyEqual(above[c + d], here[c]); }, none, none);
    std::swap(above, here);
  }

  // A clump's root is its first label, and labels were given in reading order: numbering the
  // roots in label order numbers the clumps in the order of their first cells.
  forest.Flatten();
  number_.resize(static_cast<std::size_t>(forest.Count()));
  count_ = 0;
  for (std::int32_t label = 0; label < forest.Count(); ++label) {
    const std::int32_t root = forest.Root(label);
    number_[label] = root == label ? count_++ : number_[root];
  }
}

std::vector<std::int64_t> MapClumps::Sizes() const {
  std::vector<std::int64_t> perLabel(number_.size(), 0);
  for (std::size_t i = 0; i < cells_; ++i)
    if ((*labels_)[i] >= 0) ++perLabel[static_cast<std::size_t>((*labels_)[i])];
  std::vector<std::int64_t> sizes(static_cast<std::size_t>(count_), 0);
  for (std::size_t label = 0; label < perLabel.size(); ++label) sizes[number_[label]] += perLabel[label];
  return sizes;
}

}  // namespace quorvan
