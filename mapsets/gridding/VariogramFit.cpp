/*
 * Estimates and fits a variogram. ExperimentalVariogram puts every pair of points closer than the
 * largest lag into equal-width lags. FitVariogram scans trial ranges on a logarithmic scale and
 * refines the best one by golden sections. For each trial range, FitAtRange solves for the
 * weighted least-squares nugget and sill and returns the weighted error. Ranges are compared only
 * by that error.
 */
#include "mapsets/gridding/VariogramFit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quorvan {
namespace {

struct TFitOfRange {
  // The error stays HUGE_VAL when no candidate has both values non-negative.
  double nugget = 0, sill = 0, error = HUGE_VAL;
};

// Nugget and sill of the least weighted squares for one range, neither below 0.
TFitOfRange FitAtRange(const std::vector<TVariogramLag>& lags, int type, double range) {
  double sw = 0, swf = 0, swff = 0, swg = 0, swfg = 0;
  std::vector<double> shape(lags.size());
  for (std::size_t i = 0; i < lags.size(); ++i) {
    const TVariogramLag& lag = lags[i];
    // Lags without pairs or at distance 0 are left out, which also keeps the weight from dividing
    // by zero; their shape stays 0.
    if (!(lag.pairs > 0) || !(lag.distance > 0)) continue;
    const double w = lag.pairs / (lag.distance * lag.distance);
    // Nugget 0 and sill 1 give the unit shape f, so the model c0 + c·f is linear in the two
    // unknowns.
    const double f = Variogram(type, lag.distance, range, 0, 1);
    shape[i] = f;
    sw += w, swf += w * f, swff += w * f * f, swg += w * lag.gamma, swfg += w * f * lag.gamma;
  }
  const auto error = [&](double c0, double c) {
    double e = 0;
    for (std::size_t i = 0; i < lags.size(); ++i) {
      const TVariogramLag& lag = lags[i];
      if (!(lag.pairs > 0) || !(lag.distance > 0)) continue;
      const double r = lag.gamma - c0 - c * shape[i];
      e += lag.pairs / (lag.distance * lag.distance) * r * r;
    }
    return e;
  };
  TFitOfRange best;
  const auto consider = [&](double c0, double c) {
    if (!(c0 >= 0) || !(c >= 0)) return;
    const double e = error(c0, c);
    if (e < best.error) best = {c0, c, e};
  };
  // These are the normal equations [sw swf; swf swff]·(c0, c) = (swg, swfg), solved by Cramer's
  // rule. det is 0 when every lag has the same shape value, for example when all lags lie beyond
  // the range.
  const double det = sw * swff - swf * swf;
  if (det > 0) consider((swg * swff - swf * swfg) / det, (sw * swfg - swf * swg) / det);
  // When the free solution has a negative part, the constrained optimum lies on an edge, either c0
  // = 0 or c = 0. Each edge is tried, and the admissible candidate with the least error wins.
  if (swff > 0) consider(0, std::max(0.0, swfg / swff));
  if (sw > 0) consider(std::max(0.0, swg / sw), 0);
  return best;
}

}  // namespace

std::vector<TVariogramLag> ExperimentalVariogram(const TGriddingPoints& points, double maxDistance, int lagCount) {
  // A negative lag count gives an empty vector.
  std::vector<TVariogramLag> lags(std::size_t(std::max(lagCount, 0)));
  if (lagCount <= 0 || !(maxDistance > 0)) return lags;
  const double width = maxDistance / lagCount;
  std::vector<double> distanceSum(lags.size()), squareSum(lags.size());
  const int n = points.Count();
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const double d = SurfaceDistance(points.positions[std::size_t(i)], points.positions[std::size_t(j)]);
      if (!(d < maxDistance)) continue;
      // min keeps rounding of d / width from reaching lagCount. With 1000 m and 10 lags, d = 250
      // falls in lag 2.
      const std::size_t k = std::min(std::size_t(lagCount - 1), std::size_t(d / width));
      const double dz = points.values[std::size_t(i)] - points.values[std::size_t(j)];
      lags[k].pairs += 1;
      distanceSum[k] += d;
      squareSum[k] += dz * dz;
    }
  for (std::size_t k = 0; k < lags.size(); ++k)
    if (lags[k].pairs > 0) {
      lags[k].distance = distanceSum[k] / lags[k].pairs;
      lags[k].gamma = squareSum[k] / (2 * lags[k].pairs);
    }
  return lags;
}

TVariogramModel FitVariogram(const std::vector<TVariogramLag>& lags, int type) {
  Variogram(type, 1, 1, 0, 0);  // " mode error"
  double longest = 0;
  int used = 0;
  for (const TVariogramLag& lag : lags)
    if (lag.pairs > 0 && lag.distance > 0) {
      ++used;
      longest = std::max(longest, lag.distance);
    }
  // Fewer than two usable lags cannot determine both nugget and sill.
  if (used < 2) throw std::runtime_error("A variogram model needs at least two lags with point pairs.");

  // Ranges from a hundredth to ten times the longest lag, 400 steps a decade, then golden
  // sections between the best step's neighbours.
  const double low = longest / 100, high = longest * 10;
  // Three decades in 1200 steps: with a longest lag of 500 m, the scan runs from 5 m to 5000 m.
  constexpr int kSteps = 1200;
  const auto rangeAt = [&](int s) { return low * std::pow(high / low, double(s) / kSteps); };
  int bestStep = 0;
  double bestError = HUGE_VAL;
  for (int s = 0; s <= kSteps; ++s) {
    const double e = FitAtRange(lags, type, rangeAt(s)).error;
    if (e < bestError) bestError = e, bestStep = s;
  }
  // The bracket is the best step's neighbours, clamped at the ends of the scan.
  double a = rangeAt(std::max(0, bestStep - 1)), b = rangeAt(std::min(kSteps, bestStep + 1));
  // The ratio is about 0.618, so x1 < x2 inside [a, b], and each pass reuses one interior point
  // and needs one new fit.
  const double ratio = (std::sqrt(5.0) - 1) / 2;
  double x1 = b - ratio * (b - a), x2 = a + ratio * (b - a);
  double e1 = FitAtRange(lags, type, x1).error, e2 = FitAtRange(lags, type, x2).error;
  // Stops once the bracket is narrower than 1e-10 of its upper end.
  while (b - a > 1e-10 * b) {
    if (e1 <= e2) {
      b = x2, x2 = x1, e2 = e1;
      x1 = b - ratio * (b - a);
      e1 = FitAtRange(lags, type, x1).error;
    } else {
      a = x1, x1 = x2, e1 = e2;
      x2 = a + ratio * (b - a);
      e2 = FitAtRange(lags, type, x2).error;
    }
  }
  double range = (a + b) / 2;
  TFitOfRange fit = FitAtRange(lags, type, range);
  // If the refined range fits worse than the best scan step, or its error is NaN, the scan step is
  // used.
  if (!(fit.error <= bestError)) {
    range = rangeAt(bestStep);
    fit = FitAtRange(lags, type, range);
  }
  TVariogramModel model;
  model.type = type;
  model.nugget = fit.nugget;
  model.sill = fit.sill;
  model.range = range;
  return model;
}

}  // namespace quorvan
