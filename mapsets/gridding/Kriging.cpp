#include "mapsets/gridding/Kriging.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "mapsets/gridding/InverseDistance.h"
#include "mapsets/gridding/Neighbourhood.h"
#include "mapsets/model/FileInfo.h"
#include "mapsets/model/NullCell.h"

namespace quorvan {
namespace {

// Two different points are at least this far apart (metres), so that their covariance leaves
// out the nugget.
constexpr double kShortestPairDistance = 0.001;
// A pivot whose square falls this far below its diagonal entry carries no information.
constexpr double kSingularPivot = 1e-15;

[[noreturn]] void RefuseKriging(const QString& message) { throw std::runtime_error(message.toStdString()); }

}  // namespace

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

void TVariogramModel::Check(const QString& name) const {
  Variogram(type, 1, 1, 0, 0);  // " mode error"
  if (!(range > 0) || !std::isfinite(range))
    RefuseKriging(QStringLiteral("The variogram range of column %1 must be above 0.").arg(name));
  if (!(nugget >= 0) || !(sill >= 0) || !std::isfinite(nugget + sill))
    RefuseKriging(QStringLiteral("The nugget and sill of column %1 must be 0 or above.").arg(name));
  if (!(nugget + sill > 0))
    RefuseKriging(QStringLiteral("The variogram of column %1 is flat: its nugget and sill are both 0.").arg(name));
}

TVariogramModel ColumnVariogram(const TColumnInfo& column) {
  return {column.FModelType, column.FNugget, column.FSill, column.FRange};
}

bool TKrigingSystem::Factor(const TGriddingPoints& points, const std::vector<int>& indices) {
  indices_ = indices;
  n_ = int(indices.size());
  const std::size_t n = std::size_t(n_);
  factor_.assign(n * n, 0.0);
  const double atZero = model_.Covariance(0);
  for (std::size_t i = 0; i < n; ++i) {
    const TEarthPoint& p = points.positions[std::size_t(indices[i])];
    factor_[i * n + i] = atZero;
    for (std::size_t k = 0; k < i; ++k) {
      const double d = SurfaceDistance(p, points.positions[std::size_t(indices[k])]);
      factor_[i * n + k] = model_.Covariance(std::max(d, kShortestPairDistance));
    }
  }
  // Cholesky, in place: row i of L from the rows above it.
  double largest = 0, smallest = HUGE_VAL;
  for (std::size_t i = 0; i < n; ++i) {
    double* row = &factor_[i * n];
    for (std::size_t k = 0; k <= i; ++k) {
      const double* other = &factor_[k * n];
      double sum = row[k];
      for (std::size_t j = 0; j < k; ++j) sum -= row[j] * other[j];
      if (k < i) {
        row[k] = sum / other[k];
      } else {
        if (!(sum > kSingularPivot * atZero)) return false;
        row[i] = std::sqrt(sum);
        largest = std::max(largest, sum);
        smallest = std::min(smallest, sum);
      }
    }
  }
  condition_ = n > 0 ? largest / smallest : 1;

  // C⁻¹ z and C⁻¹ 1 by forward and back substitution.
  const auto solve = [this, n](std::vector<double>& x) {
    for (std::size_t i = 0; i < n; ++i) {
      double sum = x[i];
      for (std::size_t j = 0; j < i; ++j) sum -= factor_[i * n + j] * x[j];
      x[i] = sum / factor_[i * n + i];
    }
    for (std::size_t i = n; i-- > 0;) {
      double sum = x[i];
      for (std::size_t j = i + 1; j < n; ++j) sum -= factor_[j * n + i] * x[j];
      x[i] = sum / factor_[i * n + i];
    }
  };
  byValues_.resize(n);
  for (std::size_t i = 0; i < n; ++i) byValues_[i] = points.values[std::size_t(indices[i])];
  byOnes_.assign(n, 1.0);
  solve(byValues_);
  solve(byOnes_);
  onesSum_ = valuesSum_ = 0;
  for (std::size_t i = 0; i < n; ++i) {
    onesSum_ += byOnes_[i];
    valuesSum_ += byValues_[i];
  }
  return true;
}

double TKrigingSystem::Estimate(const std::vector<double>& distances, double* variance) {
  const std::size_t n = std::size_t(n_);
  c_.resize(n);
  double cOnes = 0, cValues = 0;
  for (std::size_t i = 0; i < n; ++i) {
    c_[i] = model_.Covariance(distances[i]);
    cOnes += c_[i] * byOnes_[i];
    cValues += c_[i] * byValues_[i];
  }
  // The multiplier that makes the weights λ = C⁻¹(c − μ1) sum to 1.
  const double mu = (cOnes - 1) / onesSum_;
  const double estimate = cValues - mu * valuesSum_;
  if (variance) {
    // cᵀC⁻¹c = |L⁻¹c|².
    y_.resize(n);
    double cc = 0;
    for (std::size_t i = 0; i < n; ++i) {
      double sum = c_[i];
      for (std::size_t j = 0; j < i; ++j) sum -= factor_[i * n + j] * y_[j];
      y_[i] = sum / factor_[i * n + i];
      cc += y_[i] * y_[i];
    }
    const double atZero = model_.Covariance(0);
    double v = atZero - cc + mu * (cOnes - 1);
    // Rounding leaves a few ulps below 0 at the data points, where σ² is 0.
    if (v < 0 && v > -1e-9 * atZero) v = 0;
    *variance = v < 0 ? NullCellValue : v;
  }
  return estimate;
}

bool GridByKriging(const TLonLatGrid& grid, const TGriddingPoints& points, const TColumnInfo& column,
                   TMatrixDouble& cells, const TGridProgress& progress, TKrigingReport& report, int workers) {
  const TVariogramModel model = ColumnVariogram(column);
  model.Check(column.FName);
  const int n = points.Count();
  if (n == 0) RefuseKriging(QStringLiteral("Kriging needs points with values: column %1 has none.").arg(column.FName));
  const TNeighbourhood neighbourhood(grid, points, column);
  const bool returnError = column.FReturnError;
  const bool floorAtZero = column.FFloorAtZero;
  const double defaultValue = DefaultCellValue(column);
  report = TKrigingReport();

  const auto store = [&](double estimate, double variance) {
    if (returnError) return IsNullCellValue(variance) ? NullCellValue : std::sqrt(variance);
    if (!std::isfinite(estimate) || IsNullCellValue(estimate)) return NullCellValue;
    return floorAtZero ? std::max(estimate, 0.0) : estimate;
  };

  if (neighbourhood.TakesEveryPoint()) {
    if (n > MaxKrigingPoints)
      RefuseKriging(QStringLiteral("Kriging all %1 points of column %2 in one system is refused (at most %3): tick "
                            "\"Number of Points\" to krige each cell from its nearest points.")
                 .arg(n)
                 .arg(column.FName)
                 .arg(MaxKrigingPoints));
    std::vector<int> all(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) all[std::size_t(i)] = i;
    TKrigingSystem shared(model);
    if (!shared.Factor(points, all))
      RefuseKriging(QStringLiteral("The kriging system of column %1 is singular: points at one place need a nugget, "
                            "or the variogram is too flat for them.")
                 .arg(column.FName));
    report.condition = shared.Condition();
    std::vector<TKrigingSystem> systems(std::size_t(std::max(1, workers)), shared);
    std::vector<std::vector<double>> distances(systems.size(), std::vector<double>(std::size_t(n)));
    return RunColumns(grid.Columns, workers, progress, [&](int c, int worker) {
      TKrigingSystem& system = systems[std::size_t(worker)];
      std::vector<double>& d = distances[std::size_t(worker)];
      const std::span<double> cellColumn = cells[c];
      const double lon = grid.CentreLon(c);
      for (int r = 1; r <= grid.Rows; ++r) {
        if (IsNullCellValue(cellColumn[std::size_t(r)])) continue;
        const TEarthPoint q = EarthPoint(lon, grid.CentreLat(r));
        for (int i = 0; i < n; ++i) d[std::size_t(i)] = SurfaceDistance(q, points.positions[std::size_t(i)]);
        double variance = 0;
        const double estimate = system.Estimate(d, returnError ? &variance : nullptr);
        cellColumn[std::size_t(r)] = store(estimate, variance);
      }
    });
  }

  struct TWorker {
    explicit TWorker(const TVariogramModel& m) : system(m) {}
    TKrigingSystem system;
    bool tried = false, factored = false;
    std::vector<TNeighbourhood::TNeighbour> near;
    std::vector<int> indices;
    std::vector<double> distances;
    int singular = 0;
    int unreached = 0;
  };
  std::vector<TWorker> state(std::size_t(std::max(1, workers)), TWorker(model));
  const bool completed = RunColumns(grid.Columns, workers, progress, [&](int c, int worker) {
    TWorker& w = state[std::size_t(worker)];
    const std::span<double> cellColumn = cells[c];
    for (int r = 1; r <= grid.Rows; ++r) {
      if (IsNullCellValue(cellColumn[std::size_t(r)])) continue;
      neighbourhood.Find(c, r, w.near);
      if (w.near.empty()) {
        ++w.unreached;
        cellColumn[std::size_t(r)] = defaultValue;
        continue;
      }
      // The points in index order, so that a cell with the same points as the last reuses its
      // factor.
      std::sort(w.near.begin(), w.near.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
      w.indices.resize(w.near.size());
      w.distances.resize(w.near.size());
      for (std::size_t k = 0; k < w.near.size(); ++k) {
        w.indices[k] = w.near[k].index;
        w.distances[k] = w.near[k].distance;
      }
      if (!w.tried || w.indices != w.system.Indices()) {
        w.factored = w.system.Factor(points, w.indices);
        w.tried = true;
      }
      if (!w.factored) {
        ++w.singular;
        cellColumn[std::size_t(r)] = NullCellValue;
        continue;
      }
      double variance = 0;
      const double estimate = w.system.Estimate(w.distances, returnError ? &variance : nullptr);
      cellColumn[std::size_t(r)] = store(estimate, variance);
    }
  });
  for (const TWorker& w : state) {
    report.singularCells += w.singular;
    report.unreachedCells += w.unreached;
  }
  return completed;
}

}  // namespace quorvan
