#pragma once
// Ordinary kriging of scattered points: the variogram models and the kriging system of one
// point set, built and inverted once and then evaluated at every cell.

#include <vector>

#include "mapsets/gridding/Matrix.h"
#include "mapsets/model/Regions.h"

namespace quorvan {

// γ(h) of a distance h >= 0 in metres with nugget c0, sill c and range a: model 0 spherical,
// 1 Gaussian, 2 exponential. Any other model raises std::runtime_error " mode error".
double Variogram(int model, double h, double range, double nugget, double sill);

class TKrigingSystem {
 public:
  // The (N + 1)-square system of the N points (longitude, latitude) with their values:
  // γ of the distances between points (at least 0.001 m), γ(0) on the diagonal, a border of
  // ones for the Lagrange multiplier; inverted at once. " mode error" and the errors of
  // TMatrix::Invert pass to the caller.
  TKrigingSystem(std::vector<TVertex> points, const std::vector<double>& values, int model,
                 double range, double nugget, double sill);

  int PointCount() const { return static_cast<int>(FPoints.size()); }
  // The infinity-norm condition number of the system before inversion: far above 1e12 the
  // estimates carry more rounding than data.
  double Condition() const { return FCondition; }
  static constexpr double kNearlySingular = 1e12;
  // The kriged value at (X, Y), and when Variance is given Σ λ·b + μ, the kriging variance
  // (only then is the full weight vector λ = A⁻¹·b formed).
  double Estimate(double x, double y, double* variance);

 private:
  std::vector<TVertex> FPoints;
  int FModel;
  double FRange, FNugget, FSill;
  double FCondition = 0;
  TMatrix FInverse;
  // (z, 0)ᵀ·A⁻¹: the estimate zᵀλ = (zᵀA⁻¹)·b is then one dot product per cell.
  std::vector<double> FValueWeights;
  std::vector<double> FRightSide;  // b of the last estimate, reused from cell to cell
};

}  // namespace quorvan
