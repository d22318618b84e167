/*
 * Implements the zone lookup, band colours, the repaired z range and the flat-view test of
 * Chart3DModel.
 */
#include "platform/charts/Chart3DModel.h"

#include <algorithm>
#include <cmath>

namespace quorvan::charts {

int Chart3DModel::BandOf(double v) const {
  // With levels {0, 10}: -1 is in band 1, 0 is in band 2, and 10 is in band 3.
  return int(std::upper_bound(levels.begin(), levels.end(), v) - levels.begin()) + 1;
}

QColor Chart3DModel::BandColor(int band) const {
  const auto found = bandColors.find(band);
  return found != bandColors.end() ? found->second : QColor(160, 160, 160);
}

void Chart3DModel::ZRange(double& lo, double& hi) const {
  lo = zMin;
  hi = zMax;
  // A range of (NaN, 5) becomes (5, 5) and then (4, 6). If both bounds are not finite, the range
  // becomes (-1, 1).
  if (!std::isfinite(lo) || !std::isfinite(hi)) lo = hi = std::isfinite(lo) ? lo : std::isfinite(hi) ? hi : 0;
  if (hi <= lo) {
    const double mid = (lo + hi) / 2;
    lo = mid - 1;
    hi = mid + 1;
  }
}

// The flat view needs xRotation to be exactly 90.
bool Chart3DModel::IsFlatView() const { return xRotation == 90 && perspective >= 1000; }

}  // namespace quorvan::charts
