#pragma once
// Distances between longitude/latitude points (degrees; a point is X longitude, Y latitude).
// Close points use a flat approximation, which spares gridding's inner loops any trigonometry;
// points farther apart use the great circle of a spherical earth.

#include <cmath>

namespace quorvan {

inline constexpr double MetersPerDegree = 111120;  // metres per degree of latitude
inline constexpr double EarthRadius = 6370000;     // metres
inline constexpr double PlanarDistanceLimit = 0.2;  // degrees

// Metres along the sphere; longitude differences beyond 180 degrees are folded.
double GreatCircleDistance(double x1, double y1, double x2, double y2);

// Metres when InMeters, else squared degrees of latitude. The longitude difference is scaled
// by LonScale (the cosine of a latitude) before it is compared with the planar limit.
inline double PointDistance(bool inMeters, double x1, double y1, double x2, double y2,
                            double lonScale) {
  const double dY = y1 - y2;
  const double dX = (x1 - x2) * lonScale;
  if (std::fabs(dX) < PlanarDistanceLimit && std::fabs(dY) < PlanarDistanceLimit) {
    const double d2 = dY * dY + dX * dX;
    return inMeters ? std::sqrt(d2) * MetersPerDegree : d2;
  }
  const double m = GreatCircleDistance(x1, y1, x2, y2);
  if (inMeters) return m;
  const double degrees = m / MetersPerDegree;
  return degrees * degrees;
}

inline double SquaredDegreeDistance(double x1, double y1, double x2, double y2, double lonScale) {
  return PointDistance(false, x1, y1, x2, y2, lonScale);
}

inline double DistanceInMeters(double x1, double y1, double x2, double y2, double lonScale) {
  return PointDistance(true, x1, y1, x2, y2, lonScale);
}

// Scales longitude by the cosine of the two points' mean latitude.
double LonLatDistanceInMeters(double x1, double y1, double x2, double y2);

}  // namespace quorvan
