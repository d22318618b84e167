#pragma once
// Ordinary kriging of scattered points with a spherical, Gaussian or exponential variogram.
//
// The variogram of nugget c0, sill c (the partial sill: the curve levels off at c0 + c) and range
// a is γ(h) = c0 + c·f(h / a) for h > 0 and γ(0) = 0: the nugget is the jump at the origin, so a
// cell at a data point takes the point's value and two points at one place (taken 1 mm apart)
// still count as two samples. The system is solved in covariances C(h) = c0 + c − γ(h), as
// [C 1; 1ᵀ 0] [λ; μ] = [c; 1], through the Cholesky factor of C; the estimate is λᵀz and its
// kriging variance σ² = C(0) − λᵀc − μ ("Return Error" writes σ, the kriging standard
// deviation). Estimates below 0 stay, unless the column asks for a floor at 0.
//
// A column with "Number of Points" (or a search radius) krigs each cell from its own neighbours
// (Neighbourhood.h: the search inverse distance makes); neighbouring cells with the same points
// share one factorisation. Without either, one system of all points serves every cell, for at
// most MaxKrigingPoints points. Distances are along the WGS 84 surface, in metres.

#include <QString>
#include <vector>

#include "mapsets/gridding/GridCells.h"
#include "mapsets/model/CellMatrix.h"

namespace quorvan {

class TColumnInfo;

// One system of all points is refused beyond this many: its cost grows with the cube.
inline constexpr int MaxKrigingPoints = 2000;

// c0 + c·f(h / a) for a distance h >= 0 in metres with nugget c0, sill c and range a (the
// practical range: the Gaussian and exponential curves reach 95 % of the sill there): model 0
// spherical, 1 Gaussian, 2 exponential. Any other model raises std::runtime_error " mode error".
// This is the curve beyond the origin; kriging takes γ(0) = 0.
double Variogram(int model, double h, double range, double nugget, double sill);

struct TVariogramModel {
  int type = 0;  // 0 spherical, 1 Gaussian, 2 exponential
  double nugget = 0, sill = 0, range = 1;

  // " mode error" for another type; std::runtime_error naming the column Name when the range
  // is not above 0, the nugget or sill below 0 or no number, or both 0 (no such curve is a
  // variogram to krige with).
  void Check(const QString& name) const;
  double Gamma(double h) const { return h > 0 ? Variogram(type, h, range, nugget, sill) : 0; }
  double Covariance(double h) const { return nugget + sill - Gamma(h); }
};

// The kriging system of a set of points, factored once and then evaluated at any place.
class TKrigingSystem {
 public:
  explicit TKrigingSystem(const TVariogramModel& model) : model_(model) {}

  // The system of the points Indices (of Points): false when it is singular (points at one
  // place without nugget, a flat model), and then Estimate must not be called.
  bool Factor(const TGriddingPoints& points, const std::vector<int>& indices);
  // The points of the last Factor, in its order.
  const std::vector<int>& Indices() const { return indices_; }
  // The ratio of the largest to the smallest pivot of the factor, squared: a lower bound of
  // the covariance matrix's condition number.
  double Condition() const { return condition_; }

  // The estimate at a place whose distances (metres) to the factored points, in their order,
  // are Distances; with Variance, also σ² (null when rounding made it clearly negative).
  double Estimate(const std::vector<double>& distances, double* variance);

 private:
  TVariogramModel model_;
  std::vector<int> indices_;
  int n_ = 0;
  std::vector<double> factor_;     // L, row-major n x n, lower triangle
  std::vector<double> byValues_;   // C⁻¹ z
  std::vector<double> byOnes_;     // C⁻¹ 1
  double onesSum_ = 0, valuesSum_ = 0;  // 1ᵀ C⁻¹ 1, 1ᵀ C⁻¹ z
  double condition_ = 1;
  std::vector<double> c_, y_;  // scratch of Estimate
};

// What a kriging run met, for the caller to tell the user.
struct TKrigingReport {
  int singularCells = 0;  // cells left null: their points made a singular system
  int unreachedCells = 0;  // cells whose neighbourhood held no point: they took the default
  double condition = 1;   // one system of all points: TKrigingSystem::Condition
  static constexpr double kNearlySingular = 1e12;
};

// Fills every cell of Cells that is not null with the estimate, or with σ when the column asks
// for "Return Error". Throws before any cell changes: " mode error", an unusable variogram, no
// points, one system of more than MaxKrigingPoints points, or that system singular. False when
// Progress cancelled the run.
bool GridByKriging(const TLonLatGrid& grid, const TGriddingPoints& points, const TColumnInfo& column,
                   TMatrixDouble& cells, const TGridProgress& progress, TKrigingReport& report,
                   int workers = GriddingWorkers());

// The variogram model of a column's settings.
TVariogramModel ColumnVariogram(const TColumnInfo& column);

}  // namespace quorvan
