/*
 * Builds the k-d tree. original_ starts as the identity order and Build reorders its ranges in
 * place. While Build runs, points_ is still in constructor order, so every coordinate is read
 * through original_. Afterwards points_ is rewritten so that slot s holds the point whose
 * constructor index is original_[s].
 */
#include "mapsets/gridding/PointIndex.h"

#include <numeric>

namespace quorvan {

TPointIndex::TPointIndex(const std::vector<TEarthPoint>& points) : points_(points), original_(points.size()) {
  std::iota(original_.begin(), original_.end(), 0);
  if (points_.empty()) return;
  // A tree of leaves of about kLeafSize points has roughly twice as many nodes as leaves.
  nodes_.reserve(2 * points_.size() / kLeafSize + 2);
  Build(0, Count());
  // The points in tree order, so that a leaf's points lie together in memory.
  std::vector<TEarthPoint> ordered(points_.size());
  for (std::size_t s = 0; s < ordered.size(); ++s) ordered[s] = points[std::size_t(original_[s])];
  points_ = std::move(ordered);
}

int TPointIndex::Build(int begin, int end) {
  const int node = int(nodes_.size());
  nodes_.push_back({});
  nodes_[std::size_t(node)].begin = begin;
  nodes_[std::size_t(node)].end = end;
  // Ranges of at most kLeafSize points stay leaves.
  if (end - begin <= kLeafSize) return node;

  double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int s = begin; s < end; ++s)
    for (int a = 0; a < 3; ++a) {
      const double v = Coordinate(points_[std::size_t(original_[std::size_t(s)])], a);
      low[a] = std::min(low[a], v);
      high[a] = std::max(high[a], v);
    }
  int axis = 0;
  for (int a = 1; a < 3; ++a)
    if (high[a] - low[a] > high[axis] - low[axis]) axis = a;
  // This also holds when an extent is NaN, so such a range stays one leaf, which may exceed
  // kLeafSize.
  if (!(high[axis] > low[axis])) return node;  // all at one place: one leaf, however many

  // For example, range [0, 25) splits at 12 into [0, 12) and [12, 25).
  const int middle = begin + (end - begin) / 2;
  std::nth_element(original_.begin() + begin, original_.begin() + middle, original_.begin() + end,
                   [this, axis](int a, int b) {
                     return Coordinate(points_[std::size_t(a)], axis) < Coordinate(points_[std::size_t(b)], axis);
                   });
  // nth_element leaves coordinates of at most Split on the left and at least Split on the right,
  // which Search relies on when it picks the near side.
  const double split = Coordinate(points_[std::size_t(original_[std::size_t(middle)])], axis);
  const int left = Build(begin, middle);
  const int right = Build(middle, end);
  // The reference is taken only now because the recursive push_back calls may have reallocated
  // nodes_.
  TNode& n = nodes_[std::size_t(node)];
  n.axis = axis;
  n.split = split;
  n.left = left;
  n.right = right;
  return node;
}

}  // namespace quorvan
