#pragma once
// The exact Euclidean distance transform of a map: for every cell, the squared distance in
// cells to the nearest feature cell. Meijster, Roerdink and Hesselink's linear-time algorithm
// (2000): a pass down the columns finds the nearest feature in each cell's own column, a pass
// along each row takes the lower envelope of the parabolas those distances span. Both passes
// run in file order; integer arithmetic throughout, so every distance is exact.

#include <cstdint>
#include <span>
#include <vector>

namespace quorvan {

// Where the map holds no feature at all.
inline constexpr std::uint32_t kNoFeature = UINT32_MAX;

// `feature` and `out` hold rows x columns cells in file order (rows and columns at most 32767,
// so a squared distance fits 32 bits). `out` may not alias `feature`.
void SquaredDistanceTransform(std::int32_t rows, std::int32_t columns, std::span<const std::uint8_t> feature,
                              std::span<std::uint32_t> out);

// The second pass alone, a row at a time, for callers that run the first pass themselves and
// so need not hold the whole map.
class RowEnvelope {
 public:
  RowEnvelope(std::int32_t rows, std::int32_t columns);
  // The column distance of a cell with no feature in its column.
  std::uint32_t Far() const { return far_; }
  // From the column distances of one row (each at most Far()) to its squared distances
  // (kNoFeature throughout where the map holds no feature); `out` may be `g`.
  void Transform(const std::uint32_t* g, std::uint32_t* out);

 private:
  std::int32_t columns_;
  std::uint32_t far_;
  std::vector<std::int64_t> g2_;
  std::vector<std::int32_t> s_, t_;
};

}  // namespace quorvan
