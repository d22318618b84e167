/*
 * Computes each cell's aspect from its Horn gradient and writes degrees or an octant class, as
 * SetMode chose. ExecuteOrient hands SurfaceSweep a row callback that sees the rows above, at and
 * below. AspectOf and OctantOf do the per-cell conversion.
 */
#include "controls/orient/Orient.h"

#include <cmath>

#include "controls/common/SurfaceGradient.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kOrientEntries[] = {
    {Orient::kBadMode, "Invalid Mode sent to Orient: %s"},
    {0, nullptr},
};
const ErrorTable kOrientTable{&SurfaceSweep::SweepErrorTable(), kOrientEntries};

constexpr double kDegreesPerRadian = 57.295779513082320876798;

}  // namespace

Orient::Orient(std::int32_t rows, std::int32_t columns) : SurfaceSweep("Orient", rows, columns) {}

const ErrorTable& Orient::GetErrorTable() const { return kOrientTable; }

bool Orient::SetMode(std::int32_t mode) {
  if (mode != OrientOCTANTS && mode != OrientPRECISELY) {
    // The refused mode is shown in the message; mode_ keeps its previous value.
    ReportError(kBadMode, "Orient::SetMode", 1, "", FormatInt(mode));
    return false;
  }
  mode_ = mode;
  return true;
}

double Orient::AspectOf(double east, double north) {
  if (east == 0 && north == 0) return kFlat;
  // Downhill is against the gradient; atan2(east, north) measures clockwise from north.
  double degrees = std::atan2(-east, -north) * kDegreesPerRadian;
  if (degrees < 0) degrees += 360;
  // Due north comes out of atan2 as -0 when the east component is -0: north is 0.
  return degrees >= 360 || degrees == 0 ? 0 : degrees;
}

int Orient::OctantOf(double aspect) {
  if (aspect < 0) return 0;
  // Example: 350 gives floor(372.5 / 45) = 8, and 8 mod 8 is 0, so class 1, north; exactly 22.5
  // falls in class 2.
  return static_cast<int>(std::floor((aspect + 22.5) / 45)) % 8 + 1;
}

bool Orient::ExecuteOrient() {
  const bool precisely = mode_ == OrientPRECISELY;
  return Sweep(precisely ? "degrees" : "",
               [this, precisely](const float* above, const float* here, const float* below, float* out) {
                 for (std::int32_t c = 0; c < columns_; ++c) {
                   const SurfaceGradient g = HornGradient(above + c, here + c, below + c, scale_);
                   if (std::isnan(g.east) || std::isnan(g.north) || std::isnan(here[c])) {
                     out[c] = NAN;
                     continue;
                   }
                   const double aspect = AspectOf(g.east, g.north);
                   out[c] = static_cast<float>(precisely ? aspect : OctantOf(aspect));
                 }
               });
}

}  // namespace quorvan
