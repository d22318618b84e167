#pragma once
// Where a tangent or a cotangent has no value. An angle held in a single-precision cell and
// converted from degrees lands a few steps of float precision from pi/2, never on it: the
// tangent there is -2.3e7, noise rather than a value. A cosine (sine) that is zero within the
// cells' precision, scaled to the angle's size, is taken as zero.

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace quorvan {

inline bool ZeroWithinCellPrecision(double trigonometric, double radians) {
  return std::abs(trigonometric) <= 4 * FLT_EPSILON * std::max(1.0, std::abs(radians));
}

// 90, 270 degrees, ...: no tangent.
inline bool CosineIsZero(double radians) { return ZeroWithinCellPrecision(std::cos(radians), radians); }
// 0, 180 degrees, ...: no cotangent.
inline bool SineIsZero(double radians) { return ZeroWithinCellPrecision(std::sin(radians), radians); }

}  // namespace quorvan
