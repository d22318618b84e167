#include "controls/span/Span.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/common/DistanceTransform.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kSpanEntries[] = {
    {Span::kNotSet, "SpanMap and ForMap must be set before calling Span"},
    {Span::kBadWithin, "Within value must be greater than 0"},
    {Span::kBadScale, "Scale must be greater than 0"},
    {0, nullptr},
};
const ErrorTable kSpanTable{&Command::BaseErrorTable(), kSpanEntries};

constexpr float kSqrt2 = 1.41421356f;
constexpr float kFar = std::numeric_limits<float>::infinity();

}  // namespace

Span::Span(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns), result_(rows, columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Span::Span", 1, "");
}

const ErrorTable& Span::GetErrorTable() const { return kSpanTable; }

bool Span::SetSpanMap(std::string_view path) {
  haveSources_ = false;
  if (path.empty()) {
    ReportError(kNotSet, "Span::SetSpanMap", 1, "");
    return false;
  }
  sources_ = BigVector<std::uint8_t>(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_));
  const std::size_t width = static_cast<std::size_t>(columns_);
  haveSources_ = ReadMapRows(rows_, columns_, path, [&](std::int32_t row, const float* cells) {
    std::uint8_t* sources = sources_.data() + row * width;
    for (std::size_t x = 0; x < width; ++x) sources[x] = cells[x] != 0 && !IsNullCell(cells[x]);
  });
  return haveSources_;
}

bool Span::SetForMap(std::string_view path) {
  if (path.empty()) {
    ReportError(kNotSet, "Span::SetForMap", 1, "");
    return false;
  }
  return result_.Create(path, "Span::SetForMap");
}

bool Span::SetWithin(std::int32_t cells) {
  if (cells < 1) {
    ReportError(kBadWithin, "Span::SetWithin", 1, "");
    return false;
  }
  within_ = cells;
  return true;
}

bool Span::SetPrecisely(bool precisely) {
  precisely_ = precisely;
  return true;
}

bool Span::SetScale(double scale) {
  if (!(scale > 0) || !std::isfinite(scale)) {
    ReportError(kBadScale, "Span::SetScale", 1, "");
    return false;
  }
  scale_ = scale;
  return true;
}

bool Span::ExecuteSpan() {
  if (!haveSources_ || !result_.Made()) {
    ReportError(kNotSet, "Span::ExecuteSpan", 1, "");
    return false;
  }
  StartProgress("Span Working\n");
  BigVector<float> distances(sources_.size());
  if (precisely_)
    Euclidean(distances);
  else
    Chamfer(distances);
  sources_ = BigVector<std::uint8_t>();
  WriteMapCells(result_, columns_, distances);
  return result_.Commit("Span::ExecuteSpan");
}

// Distances in cells first, beyond `within` NaN (written as null), then times Scale.
void Span::Euclidean(BigVector<float>& distances) const {
  BigVector<std::uint32_t> squared(sources_.size());
  SquaredDistanceTransform(rows_, columns_, sources_, squared);
  const std::uint64_t reach = static_cast<std::uint64_t>(within_) * static_cast<std::uint64_t>(within_);
  for (std::size_t i = 0; i < squared.size(); ++i)
    distances[i] = squared[i] <= reach ? static_cast<float>(std::sqrt(static_cast<double>(squared[i])) * scale_)
                                       : NAN;
}

void Span::Chamfer(BigVector<float>& distances) const {
  const std::size_t width = static_cast<std::size_t>(columns_);
  for (std::size_t i = 0; i < distances.size(); ++i) distances[i] = sources_[i] ? 0.0f : kFar;
  // Down and right from the cells above and to the left, then up and left from the others.
  for (std::int32_t row = 0; row < rows_; ++row) {
    float* d = distances.data() + row * width;
    const float* up = row > 0 ? d - width : nullptr;
    for (std::size_t x = 0; x < width; ++x) {
      float best = d[x];
      if (x > 0) best = std::min(best, d[x - 1] + 1);
      if (up) {
        best = std::min(best, up[x] + 1);
        if (x > 0) best = std::min(best, up[x - 1] + kSqrt2);
        if (x + 1 < width) best = std::min(best, up[x + 1] + kSqrt2);
      }
      d[x] = best;
    }
  }
  for (std::int32_t row = rows_ - 1; row >= 0; --row) {
    float* d = distances.data() + row * width;
    const float* down = row + 1 < rows_ ? d + width : nullptr;
    for (std::size_t x = width; x-- > 0;) {
      float best = d[x];
      if (x + 1 < width) best = std::min(best, d[x + 1] + 1);
      if (down) {
        best = std::min(best, down[x] + 1);
        if (x + 1 < width) best = std::min(best, down[x + 1] + kSqrt2);
        if (x > 0) best = std::min(best, down[x - 1] + kSqrt2);
      }
      d[x] = best;
    }
  }
  // A small margin keeps a path of exactly `within` inside despite float rounding.
  const float reach = static_cast<float>(within_) * (1 + 1e-6f);
  for (float& d : distances) d = d <= reach ? static_cast<float>(d * scale_) : NAN;
}

}  // namespace quorvan
