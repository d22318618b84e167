#include "controls/configure/ClumpCounter.h"

#include <utility>

namespace quorvan {

ClumpCounter::ClumpCounter(std::int32_t columns, std::int32_t groups)
    : columns_(columns),
      aboveLabels_(std::size_t(columns), -1),
      currentLabels_(std::size_t(columns), -1),
      compact_(2 * std::size_t(columns), -1),
      clumps_(std::size_t(groups), 0) {}

void ClumpCounter::AddRow(const std::int32_t* above, const std::int32_t* current) {
  std::int32_t* here = currentLabels_.data();
  LabelClumpRow(
      columns_, ClumpConnection::Diagonal, aboveLabels_.data(), here, forest_,
      [current](std::int32_t c) { return current[c] >= 0; },
      [current](std::int32_t c) { return current[c - 1] == current[c]; },
      [above, current](std::int32_t c, int d) { return above[c + d] == current[c]; },
      [this, current](std::int32_t c) { ++clumps_[current[c]]; },
      [this, current](std::int32_t c) { --clumps_[current[c]]; });

  // The labels this row still uses, renumbered from 0: the next row starts a fresh forest.
  std::int32_t count = 0;
  for (std::int32_t c = 0; c < columns_; ++c) {
    if (here[c] < 0) continue;
    const std::int32_t root = forest_.Find(here[c]);
    if (compact_[root] < 0) compact_[root] = count++;
    here[c] = compact_[root];
  }
  for (std::int32_t label = 0; label < forest_.Count(); ++label) compact_[label] = -1;
  forest_.Restart(count);
  std::swap(aboveLabels_, currentLabels_);
}

}  // namespace quorvan
