#include "controls/drain/FlowRouting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "controls/common/NumericHelpers.h"
#include "controls/stream/FlowNeighbourhood.h"

namespace quorvan {
namespace {

inline bool Empty(float value) { return std::isnan(value) || IsNullCell(value); }

// Calls `visit(neighbour)` for each of the eight neighbours inside the map; inside the map's
// frame by fixed offsets.
template <class Visit>
inline void ForNeighbours(std::int32_t cell, std::int32_t rows, std::int32_t columns, Visit&& visit) {
  const std::int32_t row = cell / columns, column = cell - row * columns;
  if (row > 0 && column > 0 && row < rows - 1 && column < columns - 1) {
    for (int k = 0; k < 8; ++k) visit(cell + kFlowRowStep[k] * columns + kFlowColumnStep[k]);
    return;
  }
  for (int k = 0; k < 8; ++k) {
    const std::int32_t r = row + kFlowRowStep[k], c = column + kFlowColumnStep[k];
    if (r >= 0 && c >= 0 && r < rows && c < columns) visit(r * columns + c);
  }
}

// A cell on the map's edge or beside a null cell: water leaves the map there.
bool IsOutlet(const BigVector<float>& surface, std::int32_t cell, std::int32_t rows, std::int32_t columns) {
  const std::int32_t row = cell / columns, column = cell - row * columns;
  if (row == 0 || column == 0 || row == rows - 1 || column == columns - 1) return true;
  bool outlet = false;
  ForNeighbours(cell, rows, columns, [&](std::int32_t n) { outlet |= Empty(surface[n]); });
  return outlet;
}

// A height and a cell in one number that orders as (height, cell) does, for the flood's queue.
inline std::uint64_t FloodKey(float height, std::int32_t cell) {
  std::uint32_t bits;
  std::memcpy(&bits, &height, sizeof bits);
  bits = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
  return std::uint64_t{bits} << 32 | static_cast<std::uint32_t>(cell);
}

}  // namespace

void FillDepressions(BigVector<float>& surface, std::int32_t rows, std::int32_t columns) {
  // Ties go by cell, so a run is repeatable.
  std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<std::uint64_t>> open;
  std::deque<std::int32_t> pit;
  BigVector<std::uint8_t> closed(surface.size());
  const auto cells = static_cast<std::int32_t>(surface.size());
  for (std::int32_t cell = 0; cell < cells; ++cell) {
    if (Empty(surface[cell])) {
      closed[cell] = 1;
    } else if (IsOutlet(surface, cell, rows, columns)) {
      closed[cell] = 1;
      open.push(FloodKey(surface[cell], cell));
    }
  }
  while (!open.empty() || !pit.empty()) {
    std::int32_t cell;
    if (!pit.empty()) {
      cell = pit.front();
      pit.pop_front();
    } else {
      cell = static_cast<std::int32_t>(open.top() & 0xFFFFFFFFu);
      open.pop();
    }
    const float level = surface[cell];
    ForNeighbours(cell, rows, columns, [&](std::int32_t n) {
      if (closed[n]) return;
      closed[n] = 1;
      if (surface[n] <= level) {
        surface[n] = level;
        pit.push_back(n);
      } else {
        open.push(FloodKey(surface[n], n));
      }
    });
  }
}

BigVector<std::int32_t> FlatKeys(const BigVector<float>& surface, std::int32_t rows, std::int32_t columns) {
  const auto cells = static_cast<std::int32_t>(surface.size());
  BigVector<std::int32_t> key(surface.size());
  std::vector<std::int32_t> lowEdges, highEdges;
  for (std::int32_t cell = 0; cell < cells; ++cell) {
    key[cell] = kDrainingKey;
    if (Empty(surface[cell])) continue;
    bool lower = false;
    ForNeighbours(cell, rows, columns, [&](std::int32_t n) { lower |= !Empty(surface[n]) && surface[n] < surface[cell]; });
    if (!lower && !IsOutlet(surface, cell, rows, columns)) key[cell] = kStrandedKey;
  }
  for (std::int32_t cell = 0; cell < cells; ++cell) {
    if (Empty(surface[cell])) continue;
    bool flatBeside = false, higherBeside = false;
    ForNeighbours(cell, rows, columns, [&](std::int32_t n) {
      flatBeside |= key[n] == kStrandedKey && surface[n] == surface[cell];
      higherBeside |= !Empty(surface[n]) && surface[n] > surface[cell];
    });
    if (key[cell] == kDrainingKey && flatBeside) lowEdges.push_back(cell);
    if (key[cell] == kStrandedKey && higherBeside) highEdges.push_back(cell);
  }

  // Breadth-first over each flat's cells from a set of edge cells: `step(cell, distance)` for
  // every flat cell reached, its distance from 1 (edge cells inside the flat are 1).
  BigVector<std::int32_t> distance(surface.size());
  auto sweep = [&](const std::vector<std::int32_t>& edges, bool edgesInFlat, auto&& step) {
    std::fill(distance.begin(), distance.end(), 0);
    std::vector<std::int32_t> queue(edges);
    if (edgesInFlat)
      for (const std::int32_t cell : edges) {
        distance[cell] = 1;
        step(cell, 1);
      }
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const std::int32_t cell = queue[head];
      const std::int32_t next = distance[cell] + 1;
      ForNeighbours(cell, rows, columns, [&](std::int32_t n) {
        if (key[n] == kDrainingKey || distance[n] != 0 || surface[n] != surface[cell]) return;
        distance[n] = next;
        step(n, next);
        queue.push_back(n);
      });
    }
  };
  // Away from the higher ground: minus the steps from it (a flat without higher ground
  // around it keeps 0).
  for (std::int32_t cell = 0; cell < cells; ++cell)
    if (key[cell] == kStrandedKey) key[cell] = 0;
  sweep(highEdges, true, [&](std::int32_t cell, std::int32_t d) { key[cell] = -d; });
  // Towards the lower edge, twice as strong: its flat neighbours are 1 step from it.
  sweep(lowEdges, false, [&](std::int32_t cell, std::int32_t d) { key[cell] += 2 * d; });
  for (std::int32_t cell = 0; cell < cells; ++cell)
    if (key[cell] != kDrainingKey && distance[cell] == 0) key[cell] = kStrandedKey;
  return key;
}

}  // namespace quorvan
