#include "mapsets/gridding/Kriging.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "mapsets/model/Distances.h"

namespace quorvan {

double Variogram(int model, double h, double range, double nugget, double sill) {
  const double ratio = h / range;
  switch (model) {
    case 0:
      return h < range ? nugget + sill * (1.5 * ratio - 0.5 * ratio * ratio * ratio) : nugget + sill;
    case 1:
      return nugget + sill * (1 - std::exp(-3 * ratio * ratio));
    case 2:
      return nugget + sill * (1 - std::exp(-3 * ratio));
    default:
      throw std::runtime_error(" mode error");
  }
}

TKrigingSystem::TKrigingSystem(std::vector<TVertex> points, const std::vector<double>& values,
                               int model, double range, double nugget, double sill)
    : FPoints(std::move(points)),
      FModel(model),
      FRange(range),
      FNugget(nugget),
      FSill(sill),
      FInverse(static_cast<int>(FPoints.size()) + 1, static_cast<int>(FPoints.size()) + 1) {
  const int n = PointCount();
  const double atZero = Variogram(model, 0, range, nugget, sill);
  for (int i = 0; i < n; ++i) {
    const TVertex& p = FPoints[std::size_t(i)];
    FInverse.SetElement(i, i, atZero);
    for (int k = i + 1; k < n; ++k) {
      const TVertex& q = FPoints[std::size_t(k)];
      const double d = std::max(LonLatDistanceInMeters(p.X, p.Y, q.X, q.Y), 0.001);
      const double g = Variogram(model, d, range, nugget, sill);
      FInverse.SetElement(i, k, g);
      FInverse.SetElement(k, i, g);
    }
    FInverse.SetElement(i, n, 1);
    FInverse.SetElement(n, i, 1);
  }
  double det = 0;
  FInverse.Invert(det, FCondition);

  FValueWeights.assign(std::size_t(n) + 1, 0.0);
  for (int i = 0; i < n; ++i) {
    const double z = values[std::size_t(i)];
    const std::span<const double> row = FInverse.Row(i);
    for (int k = 0; k <= n; ++k) FValueWeights[std::size_t(k)] += z * row[std::size_t(k)];
  }
  FRightSide.resize(std::size_t(n) + 1);
}

double TKrigingSystem::Estimate(double x, double y, double* variance) {
  const int n = PointCount();
  for (int i = 0; i < n; ++i) {
    const TVertex& p = FPoints[std::size_t(i)];
    FRightSide[std::size_t(i)] = Variogram(FModel, LonLatDistanceInMeters(x, y, p.X, p.Y), FRange, FNugget, FSill);
  }
  FRightSide[std::size_t(n)] = 1;

  double estimate = 0;
  for (int k = 0; k <= n; ++k) estimate += FValueWeights[std::size_t(k)] * FRightSide[std::size_t(k)];
  if (variance) {
    // bᵀλ with λ = A⁻¹·b; b[N] = 1 makes the last term the multiplier μ.
    double sum = 0;
    for (int i = 0; i <= n; ++i) {
      const std::span<const double> row = FInverse.Row(i);
      double lambda = 0;
      for (int k = 0; k <= n; ++k) lambda += row[std::size_t(k)] * FRightSide[std::size_t(k)];
      sum += lambda * FRightSide[std::size_t(i)];
    }
    *variance = sum;
  }
  return estimate;
}

}  // namespace quorvan
