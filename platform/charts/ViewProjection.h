#pragma once
// The 3-D chart's camera: data positions (column, row, value) to window pixels and back.
// The plot cube is centred on the origin; it is turned about the vertical (z rotation),
// tilted (x rotation), turned about the line of sight (y rotation), seen from an eye at the
// perspective distance, fitted into the plot area and then scaled and shifted by the
// viewport.

#include <QPointF>
#include <QRectF>
#include <algorithm>
#include <array>

#include "platform/charts/Chart3DModel.h"

namespace quorvan::charts {

struct Vec3 {
  double x = 0, y = 0, z = 0;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(double k) const { return {x * k, y * k, z * k}; }
};

class ViewProjection {
 public:
  // The camera of Model fitted into Plot; Margin pixels are kept free on every side for the
  // axes. Columns and rows come from the model's elevation data (1 x 1 when there is none).
  ViewProjection(const Chart3DModel& model, const QRectF& plot, double margin);

  // Data position to cube coordinates and back; z is clamped to nothing.
  Vec3 DataToCube(double x, double y, double z) const;
  Vec3 CubeToData(const Vec3& cube) const;

  // Cube coordinates to window pixels; Depth tells how near the point is (larger is nearer).
  QPointF Project(const Vec3& cube) const;
  double Depth(const Vec3& cube) const;
  // Data position straight to window pixels (the hot path of drawing), and its depth.
  QPointF ProjectData(double x, double y, double z) const {
    const double sx = m_[0][0] * x + m_[0][1] * y + m_[0][2] * z + m_[0][3];
    const double sy = m_[1][0] * x + m_[1][1] * y + m_[1][2] * z + m_[1][3];
    const double d = m_[2][0] * x + m_[2][1] * y + m_[2][2] * z + m_[2][3];
    const double f = scale_ * eyeDistance_ / std::max(eyeDistance_ - d, eyeDistance_ * 1e-6);
    return {centre_.x() + sx * f, centre_.y() - sy * f};
  }
  // The data position (x, y) under a window point on the plane through the cube's centre
  // that faces the eye: in a view straight down, the map position under the point.
  QPointF UnprojectPlan(const QPointF& window) const;

  // The line of sight through a window point, in data coordinates: points Origin + t * Direction,
  // t growing away from the eye; the plot cube lies wholly at t > MinT.
  struct Ray {
    Vec3 origin;
    Vec3 direction;
    double minT;
  };
  Ray Unproject(const QPointF& window) const;

  // Where the eye stands in cube coordinates, and whether it stands at a finite distance.
  Vec3 Eye() const { return eye_; }
  bool HasPerspective() const { return hasPerspective_; }
  // The direction from the scene towards the eye, in cube coordinates (unit length).
  Vec3 TowardsEye() const { return towardsEye_; }

  // Cube extents and the data's shape.
  double CubeX() const { return ex_; }
  double CubeY() const { return ey_; }
  double CubeZ() const { return ez_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  double ZLow() const { return zlo_; }
  double ZHigh() const { return zhi_; }
  // Pixels per cube unit at the depth of the cube's centre.
  double Scale() const { return scale_; }

 private:
  void Camera(const Vec3& cube, double& sx, double& sy, double& d) const;
  Vec3 FromCamera(double sx, double sy, double d) const;

  int columns_ = 1, rows_ = 1;
  double ex_ = 100, ey_ = 100, ez_ = 70;
  double zlo_ = 0, zhi_ = 1;
  double ca_ = 1, sa_ = 0, ce_ = 0, se_ = 1, cr_ = 1, sr_ = 0;
  double eyeDistance_ = 1e12;
  bool hasPerspective_ = true;
  double scale_ = 1;
  QPointF centre_;  // window position of the projected origin
  double m_[3][4] = {};  // data position to camera (sx, sy, d)
  Vec3 eye_;
  Vec3 towardsEye_;
};

}  // namespace quorvan::charts
