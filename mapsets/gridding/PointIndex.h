#pragma once
// The nearest points of a scattered set, by distance along the WGS 84 surface: a k-d tree over
// the points' earth-centred positions. The tree is searched by chord, which never exceeds the
// surface distance and grows with it; where the two could order points differently (chords
// beyond NearChordLimit) every point within the chord margin is ranked by its surface distance,
// so the answer is the exact nearest points either way. Inverse distance and local kriging share
// it. Building costs O(n log n); the index is read-only afterwards, so threads may search it
// together, each with its own result vector.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "mapsets/model/Distances.h"

namespace quorvan {

class TPointIndex {
 public:
  struct TNeighbour {
    int index;        // into the points given to the constructor
    double distance;  // metres along the surface
  };

  explicit TPointIndex(const std::vector<TEarthPoint>& points);

  int Count() const { return int(points_.size()); }

  // The Count nearest points to Q whose surface distance is below Limit (metres; HUGE_VAL for
  // none) and that Accept(index) admits, nearest first, equal distances by index. Fewer when
  // fewer qualify. Out is replaced.
  template <class Accept>
  void Nearest(const TEarthPoint& q, int count, double limit, Accept&& accept, std::vector<TNeighbour>& out) const;
  void Nearest(const TEarthPoint& q, int count, double limit, std::vector<TNeighbour>& out) const {
    Nearest(q, count, limit, [](int) { return true; }, out);
  }

 private:
  struct TNode {
    double split = 0;
    int axis = -1;  // -1: a leaf of points [begin, end)
    int begin = 0, end = 0;
    int left = -1, right = -1;
  };
  // A candidate: the squared chord, the point's position in points_ and its own index.
  struct TCandidate {
    double chord2;
    int slot, index;
    bool operator<(const TCandidate& o) const { return chord2 < o.chord2 || (chord2 == o.chord2 && index < o.index); }
  };

  int Build(int begin, int end);
  static double Coordinate(const TEarthPoint& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
  // Every point within the squared chord Bound that Accept admits, into Heap: either the Count
  // nearest (a max-heap, Bound shrinking as it fills) or, with Count 0, all of them.
  template <class Accept>
  void Search(int node, const TEarthPoint& q, std::size_t count, double& bound, Accept& accept,
              std::vector<TCandidate>& heap) const;

  std::vector<TEarthPoint> points_;  // in tree order
  std::vector<int> original_;        // index given to the constructor, by tree order
  std::vector<TNode> nodes_;
  static constexpr int kLeafSize = 12;
};

template <class Accept>
void TPointIndex::Search(int node, const TEarthPoint& q, std::size_t count, double& bound, Accept& accept,
                         std::vector<TCandidate>& heap) const {
  const TNode& n = nodes_[std::size_t(node)];
  if (n.axis < 0) {
    for (int s = n.begin; s < n.end; ++s) {
      const double c2 = SquaredChord(q, points_[std::size_t(s)]);
      if (!(c2 <= bound)) continue;
      const TCandidate candidate{c2, s, original_[std::size_t(s)]};
      if (count > 0 && heap.size() == count && !(candidate < heap.front())) continue;
      if (!accept(candidate.index)) continue;
      if (count == 0) {
        heap.push_back(candidate);
        continue;
      }
      if (heap.size() == count) {
        std::pop_heap(heap.begin(), heap.end());
        heap.back() = candidate;
      } else {
        heap.push_back(candidate);
      }
      std::push_heap(heap.begin(), heap.end());
      if (heap.size() == count) bound = std::min(bound, heap.front().chord2);
    }
    return;
  }
  const double diff = Coordinate(q, n.axis) - n.split;
  const int nearSide = diff < 0 ? n.left : n.right, farSide = diff < 0 ? n.right : n.left;
  Search(nearSide, q, count, bound, accept, heap);
  if (diff * diff <= bound) Search(farSide, q, count, bound, accept, heap);
}

template <class Accept>
void TPointIndex::Nearest(const TEarthPoint& q, int count, double limit, Accept&& accept,
                          std::vector<TNeighbour>& out) const {
  out.clear();
  if (count <= 0 || points_.empty()) return;
  // The chord never exceeds the surface distance: points within Limit have chords within it.
  double bound = limit < HUGE_VAL ? limit * limit : HUGE_VAL;
  thread_local std::vector<TCandidate> heap;
  heap.clear();
  Search(0, q, std::size_t(count), bound, accept, heap);
  if (heap.empty()) return;
  std::sort(heap.begin(), heap.end());
  const double farthest = heap.back().chord2;
  if (heap.size() == std::size_t(count) && farthest > NearChordLimit * NearChordLimit) {
    // Far apart, chord and surface distance may rank two points differently by up to c²/24R²
    // of the chord (R the smallest radius of curvature): rank all within that margin.
    constexpr double kSmallestRadius = 6335439;  // metres, the meridian's at the equator
    const double margin = 1 + farthest / (24 * kSmallestRadius * kSmallestRadius) + 1e-9;
    double wide = std::min(limit < HUGE_VAL ? limit * limit : HUGE_VAL, farthest * margin * margin);
    heap.clear();
    Search(0, q, 0, wide, accept, heap);
  }
  out.reserve(heap.size());
  for (const TCandidate& c : heap) {
    const TEarthPoint& p = points_[std::size_t(c.slot)];
    const double d = SurfaceDistanceOfChord(q, p, c.chord2);
    if (d < limit) out.push_back({c.index, d});
  }
  std::sort(out.begin(), out.end(), [](const TNeighbour& a, const TNeighbour& b) {
    return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
  });
  if (out.size() > std::size_t(count)) out.resize(std::size_t(count));
}

}  // namespace quorvan
