#pragma once
// Distances between longitude/latitude points (degrees; a point is X longitude, Y latitude).
//
// PointDistance and its short forms are the map set's own measure of its grid: a cell of
// FCellSize metres spans FCellSize / MetersPerDegree degrees of latitude, and stored map sets
// rely on that; ComputeGeometry counts cells with it. Distances between data points and cells
// (gridding, variograms) are on the WGS 84 ellipsoid instead: SurfaceDistance and
// GeodesicDistance below.

#include <cmath>

#include "platform/geo/LonLatGrid.h"

namespace quorvan {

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

// --- The WGS 84 ellipsoid ---

// Metres along the geodesic between two points (PROJ's geodesic routines, exact to nanometres).
double GeodesicDistance(double x1, double y1, double x2, double y2);

// A point of the ellipsoid's surface made ready for many distances: its earth-centred
// coordinates (metres) and the Gaussian curvature there.
struct TEarthPoint {
  double x = 0, y = 0, z = 0;
  double curvature = 0;  // 1 / (M N): the product of the principal curvatures
  double lon = 0, lat = 0;
};
TEarthPoint EarthPoint(double lon, double lat);

// Below this chord (metres) SurfaceDistance derives the distance from the chord; the relative
// error there stays below 3e-8 of the geodesic distance (1e-9 within 5 km).
inline constexpr double NearChordLimit = 50000;

// The straight line through the earth between two points: never longer than the distance along
// the surface, and it grows with it, which makes it the measure of nearest-point searches.
inline double SquaredChord(const TEarthPoint& a, const TEarthPoint& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// The geodesic distance from a squared chord (SquaredChord(A, B)): within NearChordLimit the arc
// of the chord on the surface's mean curvature, s = c (1 + c² K / 24); beyond it
// GeodesicDistance.
inline double SurfaceDistanceOfChord(const TEarthPoint& a, const TEarthPoint& b, double squaredChord) {
  if (squaredChord > NearChordLimit * NearChordLimit) return GeodesicDistance(a.lon, a.lat, b.lon, b.lat);
  return std::sqrt(squaredChord) * (1 + squaredChord * (a.curvature + b.curvature) / 48);
}

// Metres between two points along the WGS 84 surface.
inline double SurfaceDistance(const TEarthPoint& a, const TEarthPoint& b) {
  return SurfaceDistanceOfChord(a, b, SquaredChord(a, b));
}

}  // namespace quorvan
