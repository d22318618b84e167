#include "mapsets/model/Distances.h"

#include <algorithm>
#include <numbers>

namespace quorvan {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

}  // namespace

double GreatCircleDistance(double x1, double y1, double x2, double y2) {
  const double phi1 = y1 * kRadiansPerDegree;
  const double phi2 = y2 * kRadiansPerDegree;
  double dLambda = std::fabs(x1 - x2) * kRadiansPerDegree;
  if (dLambda > std::numbers::pi) dLambda = 2 * std::numbers::pi - dLambda;
  // Rounding can push the cosine of a tiny angle just past 1, where acos has no answer.
  const double c = std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos(dLambda);
  return std::acos(std::clamp(c, -1.0, 1.0)) * EarthRadius;
}

double LonLatDistanceInMeters(double x1, double y1, double x2, double y2) {
  return PointDistance(true, x1, y1, x2, y2, std::cos((y1 + y2) / 2 * kRadiansPerDegree));
}

}  // namespace quorvan
