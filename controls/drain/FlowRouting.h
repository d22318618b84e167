#pragma once
// Routing across pits and flats, for flow that must reach the map's edge (Drain's ROUTED mode):
// - FillDepressions raises every cell of a depression to the level at which it spills, by
//   Priority-Flood (Barnes, Lehman and Mulla 2014, "Priority-Flood: An optimal depression-
//   filling and watershed-labeling algorithm", Computers & Geosciences 62), with the plain
//   queue for cells inside depressions that makes it O(n) there and O(n log n) overall. Water
//   leaves the map over its edge and into null cells: the cells beside them are the outlets
//   the flood starts from. Filled cells take exactly their spill level, so the flats they make
//   are level to the bit.
// - FlatKeys orders the cells of each flat for drainage as Barnes, Lehman and Mulla 2014 ("An
//   efficient assignment of drainage direction over flat surfaces in raster digital elevation
//   models", Computers & Geosciences 62) do: away from the higher ground around the flat and
//   towards its lower edge, the latter twice as strong, so that every flat cell has a
//   neighbour of the same height with a smaller key and the flow leaves the flat by its lower
//   edge, spread over the flat instead of along one line.
// Both take the cells in file order, null cells holding the null value (or NaN).

#include <cstdint>
#include <limits>

#include "platform/memory/HugePageAllocator.h"

namespace quorvan {

void FillDepressions(BigVector<float>& surface, std::int32_t rows, std::int32_t columns);

// Keys of FlatKeys: a cell that drains (it has a lower neighbour, or it is an outlet) or is
// null; a flat cell no lower edge reaches (none, once the depressions are filled).
inline constexpr std::int32_t kDrainingKey = std::numeric_limits<std::int32_t>::min();
inline constexpr std::int32_t kStrandedKey = std::numeric_limits<std::int32_t>::max();

// Per cell: kDrainingKey, kStrandedKey, or for a flat cell (no lower neighbour, no outlet)
// 2 x its steps from the flat's lower edge less its steps from the higher ground around it.
// The flow leaves a flat cell for its neighbours of the same height and the smallest key below
// its own.
BigVector<std::int32_t> FlatKeys(const BigVector<float>& surface, std::int32_t rows, std::int32_t columns);

}  // namespace quorvan
