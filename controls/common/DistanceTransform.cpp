#include "controls/common/DistanceTransform.h"

#include <algorithm>
#include <vector>

namespace quorvan {
namespace {

// Floor division for a positive divisor.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

void SquaredDistanceTransform(std::int32_t rows, std::int32_t columns, std::span<const std::uint8_t> feature,
                              std::span<std::uint32_t> out) {
  const std::size_t width = static_cast<std::size_t>(columns);
  // A distance no map reaches marks "no feature in this column".
  const std::uint32_t far = static_cast<std::uint32_t>(rows) + static_cast<std::uint32_t>(columns);

  // Pass 1, down and then up each column, a row at a time: g = distance to the nearest feature
  // in the cell's column, kept in `out`.
  for (std::int32_t row = 0; row < rows; ++row) {
    const std::uint8_t* f = feature.data() + row * width;
    std::uint32_t* g = out.data() + row * width;
    const std::uint32_t* up = row > 0 ? g - width : nullptr;
    for (std::size_t x = 0; x < width; ++x)
      g[x] = f[x] ? 0 : up ? std::min(up[x] + 1, far) : far;
  }
  for (std::int32_t row = rows - 2; row >= 0; --row) {
    std::uint32_t* g = out.data() + row * width;
    const std::uint32_t* down = g + width;
    for (std::size_t x = 0; x < width; ++x) g[x] = std::min(g[x], down[x] + 1);
  }

  // Pass 2, along each row.
  RowEnvelope envelope(rows, columns);
  for (std::int32_t row = 0; row < rows; ++row) {
    std::uint32_t* line = out.data() + row * width;
    envelope.Transform(line, line);
  }
}

RowEnvelope::RowEnvelope(std::int32_t rows, std::int32_t columns)
    : columns_(columns),
      far_(static_cast<std::uint32_t>(rows) + static_cast<std::uint32_t>(columns)),
      g2_(static_cast<std::size_t>(columns)),
      s_(static_cast<std::size_t>(columns)),
      t_(static_cast<std::size_t>(columns)) {}

// The lower envelope of the parabolas (x - u)^2 + g(u)^2.
void RowEnvelope::Transform(const std::uint32_t* g, std::uint32_t* out) {
  const std::size_t width = static_cast<std::size_t>(columns_);
  const std::int64_t farSquared = static_cast<std::int64_t>(far_) * far_;
  std::int64_t* g2 = g2_.data();
  std::int32_t* s = s_.data();
  std::int32_t* t = t_.data();
  bool any = false;
  for (std::size_t x = 0; x < width; ++x) {
    g2[x] = static_cast<std::int64_t>(g[x]) * g[x];
    any = any || g[x] < far_;
  }
  if (!any) {
    std::fill(out, out + width, kNoFeature);
    return;
  }
  auto f = [&](std::int64_t x, std::int32_t u) { return (x - u) * (x - u) + g2[u]; };
  auto sep = [&](std::int32_t i, std::int32_t u) {
    return FloorDiv(static_cast<std::int64_t>(u) * u - static_cast<std::int64_t>(i) * i + g2[u] - g2[i],
                    2 * static_cast<std::int64_t>(u - i));
  };
  std::int32_t q = 0;
  s[0] = 0;
  t[0] = 0;
  for (std::int32_t u = 1; u < columns_; ++u) {
    while (q >= 0 && f(t[q], s[q]) > f(t[q], u)) --q;
    if (q < 0) {
      q = 0;
      s[0] = u;
    } else {
      const std::int64_t w = 1 + sep(s[q], u);
      if (w < columns_) {
        ++q;
        s[q] = u;
        t[q] = static_cast<std::int32_t>(w);
      }
    }
  }
  for (std::int32_t u = columns_ - 1; u >= 0; --u) {
    // `out` may be `g`: it is overwritten while g2 keeps the column distances.
    const std::int32_t nearest = s[q];
    out[u] = g2[nearest] < farSquared ? static_cast<std::uint32_t>(f(u, nearest)) : kNoFeature;
    if (u == t[q]) --q;
  }
}

}  // namespace quorvan
