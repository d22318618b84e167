#include "controls/common/MapClumps.h"

#include <algorithm>

#include "controls/common/NumericHelpers.h"
#include "controls/common/Varray.h"

namespace quorvan {

void MapClumps::Find(Varray& map, bool countCells) {
  const auto width = static_cast<std::size_t>(columns_);
  const std::size_t cells = static_cast<std::size_t>(rows_) * width;
  sources_.assign((cells + 1) / 2, 0);
  // Growing the forest would copy it again and again; room not yet used costs nothing.
  const std::size_t room = std::min<std::size_t>(cells, std::size_t(1) << 24);
  ClumpForest forest;
  forest.Reserve(room);
  labelCells_.clear();
  if (countCells) labelCells_.reserve(room);

  std::vector<float> above(width), here(width);
  // Most neighbours hold the very same value: a float comparison answers before the full test.
  auto same = [](float a, float b) { return a == b || NearlyEqual(a, b); };
  std::vector<std::int32_t> aboveLabels(width), labels(width);
  auto onNew = [&](std::int32_t) {
    if (countCells) labelCells_.push_back(0);
  };
  auto none = [](std::int32_t) {};
  std::size_t cell = 0;
  for (std::int32_t row = 0; row < rows_; ++row) {
    for (std::int32_t c = 0; c < columns_; ++c) here[c] = map.GetCell(row, c);
    const std::int32_t* up = row > 0 ? aboveLabels.data() : nullptr;
    LabelClumpRow(
        columns_, connection_, up, labels.data(), forest, [&](std::int32_t c) { return !IsNullCell(here[c]); },
        [&](std::int32_t c) { return same(here[c - 1], here[c]); },
        [&](std::int32_t c, int d) { return same(above[c + d], here[c]); }, onNew, none);

    // Where each label came from, told by its value: a new label equals none before it.
    for (std::size_t c = 0; c < width; ++c, ++cell) {
      const std::int32_t label = labels[c];
      Source source = kNew;
      if (label < 0)
        source = kNone;
      else if (c > 0 && label == labels[c - 1])
        source = kLeft;
      else if (up && c > 0 && label == up[c - 1])
        source = kAboveLeft;
      else if (up && label == up[c])
        source = kAbove;
      else if (up && c + 1 < width && label == up[c + 1])
        source = kAboveRight;
      sources_[cell / 2] |= static_cast<std::uint8_t>(source << (cell % 2 * 4));
      if (countCells && label >= 0) ++labelCells_[static_cast<std::size_t>(label)];
    }
    aboveLabels.swap(labels);
    above.swap(here);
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
  std::vector<std::int64_t> sizes(static_cast<std::size_t>(count_), 0);
  for (std::size_t label = 0; label < labelCells_.size(); ++label) sizes[number_[label]] += labelCells_[label];
  return sizes;
}

}  // namespace quorvan
