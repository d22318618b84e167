#include "platform/charts/ViewProjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorvan::charts {
namespace {

constexpr double kDegrees = std::numbers::pi / 180.0;
// From this perspective on the view counts as parallel: the eye is that many cube diagonals
// away, so the picture differs from a parallel one by less than a pixel.
constexpr double kParallelPerspective = 1000.0;

}  // namespace

ViewProjection::ViewProjection(const Chart3DModel& model, const QRectF& plot, double margin) {
  if (!model.elevation.IsEmpty()) {
    columns_ = model.elevation.columns;
    rows_ = model.elevation.rows;
  }
  ex_ = model.plotXExtent > 0 ? model.plotXExtent : 100;
  ey_ = model.plotYExtent > 0 ? model.plotYExtent : 100;
  ez_ = std::clamp(model.zSize, 1, 1000) * std::max(ex_, ey_) / 100.0;
  model.ZRange(zlo_, zhi_);

  ca_ = std::cos(model.zRotation * kDegrees);
  sa_ = std::sin(model.zRotation * kDegrees);
  ce_ = std::cos(model.xRotation * kDegrees);
  se_ = std::sin(model.xRotation * kDegrees);
  cr_ = std::cos(model.yRotation * kDegrees);
  sr_ = std::sin(model.yRotation * kDegrees);
  const double diagonal = std::sqrt(ex_ * ex_ + ey_ * ey_ + ez_ * ez_);
  hasPerspective_ = model.perspective > 0 && model.perspective < kParallelPerspective;
  eyeDistance_ = (hasPerspective_ ? std::max(model.perspective, 0.75) : 1e6) * diagonal;

  // Fit the projected corners of the cube (scale 1, centred later) into the plot.
  scale_ = 1;
  centre_ = QPointF(0, 0);
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{(i & 1 ? 0.5 : -0.5) * ex_, (i & 2 ? 0.5 : -0.5) * ey_, (i & 4 ? 0.5 : -0.5) * ez_};
    const QPointF p = Project(corner);
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  const double width = std::max(1.0, plot.width() - 2 * margin);
  const double height = std::max(1.0, plot.height() - 2 * margin);
  const double fit = std::min(width / std::max(1e-9, maxX - minX), height / std::max(1e-9, maxY - minY));
  const double k = fit * (model.scaleFactor > 0 ? model.scaleFactor : 1.0);
  // Projected box centre (in scale-1 window units, y down) goes to the plot centre.
  const QPointF boxCentre((minX + maxX) / 2, (minY + maxY) / 2);
  scale_ = k;
  centre_ = plot.center() - boxCentre * k +
            QPointF(model.horizontalShift / 100.0 * plot.width(), -model.verticalShift / 100.0 * plot.height());

  // Data to camera: the affine data-to-cube map followed by the rotations.
  const Vec3 origin = DataToCube(0, 0, 0);
  const Vec3 axes[3] = {DataToCube(1, 0, 0) - origin, DataToCube(0, 1, 0) - origin, DataToCube(0, 0, 1) - origin};
  double ox, oy, od;
  Camera(origin, ox, oy, od);
  m_[0][3] = ox;
  m_[1][3] = oy;
  m_[2][3] = od;
  for (int j = 0; j < 3; ++j) {
    double sx, sy, d;
    Camera(axes[j], sx, sy, d);
    m_[0][j] = sx;
    m_[1][j] = sy;
    m_[2][j] = d;
  }

  eye_ = FromCamera(0, 0, eyeDistance_);
  towardsEye_ = FromCamera(0, 0, 1) - FromCamera(0, 0, 0);
}

Vec3 ViewProjection::DataToCube(double x, double y, double z) const {
  return {(x + 0.5) / columns_ * ex_ - ex_ / 2, (y + 0.5) / rows_ * ey_ - ey_ / 2,
          (z - zlo_) / (zhi_ - zlo_) * ez_ - ez_ / 2};
}

Vec3 ViewProjection::CubeToData(const Vec3& c) const {
  return {(c.x + ex_ / 2) / ex_ * columns_ - 0.5, (c.y + ey_ / 2) / ey_ * rows_ - 0.5,
          zlo_ + (c.z + ez_ / 2) / ez_ * (zhi_ - zlo_)};
}

void ViewProjection::Camera(const Vec3& c, double& sx, double& sy, double& d) const {
  const double x1 = c.x * ca_ - c.y * sa_;
  const double y1 = c.x * sa_ + c.y * ca_;
  const double tx = x1;
  const double ty = y1 * se_ + c.z * ce_;
  d = c.z * se_ - y1 * ce_;
  sx = tx * cr_ - ty * sr_;
  sy = tx * sr_ + ty * cr_;
}

Vec3 ViewProjection::FromCamera(double sx, double sy, double d) const {
  const double tx = sx * cr_ + sy * sr_;
  const double ty = -sx * sr_ + sy * cr_;
  const double y1 = ty * se_ - d * ce_;
  const double z = ty * ce_ + d * se_;
  const double x1 = tx;
  return {x1 * ca_ + y1 * sa_, -x1 * sa_ + y1 * ca_, z};
}

QPointF ViewProjection::Project(const Vec3& cube) const {
  double sx, sy, d;
  Camera(cube, sx, sy, d);
  const double f = eyeDistance_ / std::max(eyeDistance_ - d, eyeDistance_ * 1e-6);
  return {centre_.x() + sx * f * scale_, centre_.y() - sy * f * scale_};
}

double ViewProjection::Depth(const Vec3& cube) const {
  double sx, sy, d;
  Camera(cube, sx, sy, d);
  return d;
}

QPointF ViewProjection::UnprojectPlan(const QPointF& window) const {
  const double px = (window.x() - centre_.x()) / scale_;
  const double py = (centre_.y() - window.y()) / scale_;
  const Vec3 data = CubeToData(FromCamera(px, py, 0));
  return {data.x, data.y};
}

ViewProjection::Ray ViewProjection::Unproject(const QPointF& window) const {
  // The screen point at depth d lies at camera (px, py) * (E - d) / E. The ray starts just
  // outside the cube's sphere on the eye's side (never behind the eye) and is measured over
  // the cube's depth, so it keeps its precision however far the eye stands.
  const double px = (window.x() - centre_.x()) / scale_;
  const double py = (centre_.y() - window.y()) / scale_;
  const double e = eyeDistance_;
  const double diagonal = std::sqrt(ex_ * ex_ + ey_ * ey_ + ez_ * ez_);
  const double nearD = std::min(diagonal, 0.999 * e);
  const double farD = nearD - diagonal;
  const Vec3 a = CubeToData(FromCamera(px * (e - nearD) / e, py * (e - nearD) / e, nearD));
  const Vec3 b = CubeToData(FromCamera(px * (e - farD) / e, py * (e - farD) / e, farD));
  return {a, (b - a) * (1.0 / diagonal), 0.0};
}

}  // namespace quorvan::charts
