#pragma once
// The exact Euclidean distance transform of a map: for every cell, the squared distance in
// cells to the nearest feature cell. Meijster, Roerdink and Hesselink's linear-time algorithm
// (2000): a pass down the columns finds the nearest feature in each cell's own column, a pass
// along each row takes the lower envelope of the parabolas those distances span. Both passes
// run in file order; integer arithmetic throughout, so every distance is exact.

#include <cstdint>
#include <span>

namespace quorvan {

// Where the map holds no feature at all.
inline constexpr std::uint32_t kNoFeature = UINT32_MAX;

// `feature` and `out` hold rows x columns cells in file order (rows and columns at most 32767,
// so a squared distance fits 32 bits). `out` may not alias `feature`.
void SquaredDistanceTransform(std::int32_t rows, std::int32_t columns, std::span<const std::uint8_t> feature,
                              std::span<std::uint32_t> out);

}  // namespace quorvan
