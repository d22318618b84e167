#pragma once
// The experimental variogram of scattered points and the model fitted to it.
//
// The experimental variogram takes every pair of points closer than the largest lag, in lags of
// equal width: per lag the number of pairs, their mean distance and the semivariance, half the
// mean squared difference of their values. Distances are along the WGS 84 surface in metres.
//
// The fit is the weighted least squares of the field's tools: over the lags with pairs, the sum
// of N_j / h_j² · (γ_j − γ(h_j))² is least (N_j pairs at mean distance h_j), nugget and sill not
// below 0. For each range the nugget and sill follow from a 2 x 2 linear solve; the range is
// searched on a fine logarithmic scan and then narrowed by golden sections, so the fit needs no
// starting values and gives the same model on every run.

#include <vector>

#include "mapsets/gridding/GridCells.h"
#include "mapsets/gridding/Kriging.h"

namespace quorvan {

struct TVariogramLag {
  double distance = 0;  // mean distance of the lag's pairs, metres
  double gamma = 0;     // semivariance
  double pairs = 0;
};

// Lags of the points: LagCount lags of MaxDistance / LagCount metres each. Lags without pairs
// keep distance and gamma 0.
std::vector<TVariogramLag> ExperimentalVariogram(const TGriddingPoints& points, double maxDistance, int lagCount);

// The model of Type (0 spherical, 1 Gaussian, 2 exponential; its range the practical range, as
// Variogram() takes it) fitted to Lags. Throws std::runtime_error when fewer than two lags hold
// pairs.
TVariogramModel FitVariogram(const std::vector<TVariogramLag>& lags, int type);

}  // namespace quorvan
