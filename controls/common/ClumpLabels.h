#pragma once
// Connected regions ("clumps") of like cells, found row by row with a union-find over labels:
// the core that counts clumps in two rows of memory (Configure) and numbers every cell's clump
// over a whole map (Clump, Size).
//
// Unions keep the smaller root, so a clump's root is the first label it was given: when labels
// are handed out in reading order, ordering clumps by their roots orders them by their first
// cell.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/memory/HugePageAllocator.h"

namespace quorvan {

// Which neighbours touch: all eight, or the four that share a side.
enum class ClumpConnection { Diagonal, Orthogonal };

class ClumpForest {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(parent_.size()); }

  // Room for this many labels without moving the forest.
  void Reserve(std::size_t labels) { parent_.reserve(labels); }

  // A new label, a clump of its own.
  std::int32_t Add() {
    const auto label = static_cast<std::int32_t>(parent_.size());
    parent_.push_back(label);
    return label;
  }
  // Labels 0 .. count - 1, each a clump of its own; the rest are dropped.
  void Restart(std::int32_t count) {
    parent_.resize(static_cast<std::size_t>(count));
    for (std::int32_t label = 0; label < count; ++label) parent_[label] = label;
  }

  std::int32_t Find(std::int32_t label) {
    while (parent_[label] != label) {
      parent_[label] = parent_[parent_[label]];
      label = parent_[label];
    }
    return label;
  }
  // Joins the clumps of two labels; true when they were apart.
  bool Union(std::int32_t a, std::int32_t b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return false;
    if (a < b)
      parent_[b] = a;
    else
      parent_[a] = b;
    return true;
  }

  // Points every label straight at its root; afterwards Root is a look-up. One pass suffices
  // because a label's parent is never greater than the label.
  void Flatten() {
    for (std::size_t label = 0; label < parent_.size(); ++label) parent_[label] = parent_[parent_[label]];
  }
  std::int32_t Root(std::int32_t label) const { return parent_[label]; }

 private:
  BigVector<std::int32_t> parent_;  // may grow to a label a cell
};

// Labels one row from the row above it (`above` null for the first row, -1 where a cell of the
// row above is in no clump). For each cell c: `inClump(c)` whether it belongs to any clump;
// `joinsLeft(c)` whether it joins cell c - 1 of its row, `joinsAbove(c, d)` whether it joins
// cell c + d of the row above (both asked only of neighbours in a clump). A cell joining none
// gets a new label (`onNew(c)`); each union of two clumps apart until then calls `onMerge(c)`.
template <class InClump, class JoinsLeft, class JoinsAbove, class OnNew, class OnMerge>
void LabelClumpRow(std::int32_t columns, ClumpConnection connection, const std::int32_t* above,
                   std::int32_t* labels, ClumpForest& forest, InClump inClump, JoinsLeft joinsLeft,
                   JoinsAbove joinsAbove, OnNew onNew, OnMerge onMerge) {
  const int reach = connection == ClumpConnection::Diagonal ? 1 : 0;
  for (std::int32_t c = 0; c < columns; ++c) {
    if (!inClump(c)) {
      labels[c] = -1;
      continue;
    }
    std::int32_t label = c > 0 && labels[c - 1] >= 0 && joinsLeft(c) ? labels[c - 1] : -1;
    if (above) {
      const int first = c - reach < 0 ? 0 : -reach;
      const int last = c + reach >= columns ? 0 : reach;
      for (int d = first; d <= last; ++d) {
        const std::int32_t up = above[c + d];
        if (up < 0 || up == label || !joinsAbove(c, d)) continue;
        if (label < 0)
          label = up;
        else if (forest.Union(label, up))
          onMerge(c);
      }
    }
    if (label < 0) {
      label = forest.Add();
      onNew(c);
    }
    labels[c] = label;
  }
}

}  // namespace quorvan
