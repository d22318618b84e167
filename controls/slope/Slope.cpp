#include "controls/slope/Slope.h"

#include <cmath>

#include "controls/common/SurfaceGradient.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kSlopeEntries[] = {
    {Slope::kBadMode, "Invalid Mode sent to Slope: %s"},
    {0, nullptr},
};
const ErrorTable kSlopeTable{&SurfaceSweep::SweepErrorTable(), kSlopeEntries};

constexpr double kSqrt2 = 1.4142135623730950488;

}  // namespace

Slope::Slope(std::int32_t rows, std::int32_t columns) : SurfaceSweep("Slope", rows, columns) {}

const ErrorTable& Slope::GetErrorTable() const { return kSlopeTable; }

bool Slope::SetMode(std::int32_t mode) {
  if (mode < SlopeFITTED || mode > SlopeAVERAGE) {
    ReportError(kBadMode, "Slope::SetMode", 1, "", FormatInt(mode));
    return false;
  }
  mode_ = mode;
  return true;
}

bool Slope::ExecuteSlope() {
  return Sweep("percent", [this](const float* above, const float* here, const float* below, float* out) {
    SlopeRow(above, here, below, out);
  });
}

// NaN anywhere in the window (an edge, a null) makes the cell NaN, which is written as null.
void Slope::SlopeRow(const float* above, const float* here, const float* below, float* out) const {
  if (mode_ == SlopeFITTED) {
    for (std::int32_t c = 0; c < columns_; ++c) {
      const SurfaceGradient g = HornGradient(above + c, here + c, below + c, scale_);
      const double percent = 100 * std::sqrt(g.east * g.east + g.north * g.north);
      out[c] = std::isnan(here[c]) ? NAN : static_cast<float>(percent);
    }
    return;
  }
  const double side = 100 / scale_;
  const double corner = 100 / (scale_ * kSqrt2);
  for (std::int32_t c = 0; c < columns_; ++c) {
    const double z = here[c];
    const double gradients[8] = {
        std::fabs(above[c - 1] - z) * corner, std::fabs(above[c] - z) * side, std::fabs(above[c + 1] - z) * corner,
        std::fabs(here[c - 1] - z) * side,    std::fabs(here[c + 1] - z) * side,
        std::fabs(below[c - 1] - z) * corner, std::fabs(below[c] - z) * side, std::fabs(below[c + 1] - z) * corner};
    double low = gradients[0], high = gradients[0], sum = 0;
    for (double g : gradients) {
      low = g < low ? g : low;
      high = g > high ? g : high;
      sum += g;
    }
    const double value = mode_ == SlopeMAXIMUM ? high : mode_ == SlopeMINIMUM ? low : sum / 8;
    out[c] = std::isnan(sum) ? NAN : static_cast<float>(value);
  }
}

}  // namespace quorvan
