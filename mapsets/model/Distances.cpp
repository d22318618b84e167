/*
 * Computes distances and ellipsoid points: the spherical great-circle distance on EarthRadius, the
 * WGS 84 geodesic handed to geo::EllipsoidDistance, and the earth-centred coordinates and Gaussian
 * curvature that SquaredChord and SurfaceDistanceOfChord use for many fast distances.
 */
#include "mapsets/model/Distances.h"

#include "platform/geo/GeoPart.h"

#include <algorithm>
#include <numbers>

namespace quorvan {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// WGS 84.
constexpr double kSemiMajorAxis = 6378137;
constexpr double kFlattening = 1 / 298.257223563;
// The squared first eccentricity, e² = f(2 − f).
constexpr double kEccentricity2 = kFlattening * (2 - kFlattening);

}  // namespace

double GreatCircleDistance(double x1, double y1, double x2, double y2) {
  const double phi1 = y1 * kRadiansPerDegree;
  const double phi2 = y2 * kRadiansPerDegree;
  double dLambda = std::fabs(x1 - x2) * kRadiansPerDegree;
  // Longitudes 350 degrees apart are folded to 10.
  if (dLambda > std::numbers::pi) dLambda = 2 * std::numbers::pi - dLambda;
  // Rounding can push the cosine of a tiny angle just past 1, where acos has no answer.
  const double c = std::sin(phi1) * std::sin(phi2) + std::cos(phi1) * std::cos(phi2) * std::cos(dLambda);
  // Spherical law of cosines on the points' latitudes and longitude gap.
  return std::acos(std::clamp(c, -1.0, 1.0)) * EarthRadius;
}

double GeodesicDistance(double x1, double y1, double x2, double y2) {
  return geo::EllipsoidDistance(x1, y1, x2, y2);
}

TEarthPoint EarthPoint(double lon, double lat) {
  const double phi = lat * kRadiansPerDegree, lambda = lon * kRadiansPerDegree;
  const double s = std::sin(phi), c = std::cos(phi);
  const double w = 1 - kEccentricity2 * s * s;
  const double n = kSemiMajorAxis / std::sqrt(w);         // prime vertical radius
  // The meridional radius M = a(1 − e²)/w^(3/2), beside the prime-vertical radius N = a/√w.
  const double m = kSemiMajorAxis * (1 - kEccentricity2) / (w * std::sqrt(w));  // meridional
  TEarthPoint p;
  p.x = n * c * std::cos(lambda);
  p.y = n * c * std::sin(lambda);
  // The polar coordinate is shortened by (1 − e²), which puts the point on the flattened ellipsoid
  // rather than on a sphere.
  p.z = n * (1 - kEccentricity2) * s;
  p.curvature = 1 / (m * n);
  p.lon = lon;
  p.lat = lat;
  return p;
}

double LonLatDistanceInMeters(double x1, double y1, double x2, double y2) {
  // The cosine of the mean latitude scales the longitude gap: at latitudes 40 and 42 it is cos
  // 41°.
  return PointDistance(true, x1, y1, x2, y2, std::cos((y1 + y2) / 2 * kRadiansPerDegree));
}

}  // namespace quorvan
