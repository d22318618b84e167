#include "platform/stats/UnivariateStatistics.h"

#include <algorithm>
#include <cmath>

namespace quorvan {
namespace {

// The kit gives 0 where the ratio is undefined: a mean of 0, or no standard deviation.
double CoefficientOfVariation(const TUnivariateStatistics& s) {
  return s.Mean != 0 && !std::isnan(s.StdDev) ? s.StdDev / s.Mean : 0;
}

}  // namespace

void FinishMoments(TUnivariateStatistics& s, const TDeviationSums& d, TMomentDefinitions definitions) {
  const double n = s.Count;
  s.SumDev = d.Sum;
  s.MeanAbsDev = d.AbsSum / n;
  s.Variance = 0;
  s.StdDev = 0;
  s.Skewness = 0;
  s.Kurtosis = 0;

  if (definitions == TMomentDefinitions::Layer) {
    // Σd² − (Σd)²/n can round below zero when all values are equal; a variance is never negative.
    if (s.Count > 1) s.Variance = (d.Sum2 - d.Sum * d.Sum / n) / (n - 1);
    if (s.Variance < 0) s.Variance = 0;
    if (s.Variance > 0) {
      s.StdDev = std::sqrt(s.Variance);
      s.Skewness = d.Sum3 / (n * s.Variance * s.StdDev);
      s.Kurtosis = d.Sum4 / (s.Variance * n * s.Variance) - 3;
    }
    s.CoeffVar = CoefficientOfVariation(s);
    return;
  }

  const double undefined = std::numeric_limits<double>::quiet_NaN();
  s.Variance = s.Count > 1 ? d.Sum2 / (n - 1) : undefined;
  s.StdDev = std::sqrt(s.Variance);
  const double m2 = d.Sum2 / n;
  if (m2 > 0) {
    s.Skewness = (d.Sum3 / n) / (m2 * std::sqrt(m2));
    s.Kurtosis = (d.Sum4 / n) / (m2 * m2) - 3;
  } else {
    s.Skewness = undefined;
    s.Kurtosis = undefined;
  }
  s.CoeffVar = CoefficientOfVariation(s);
}

double SampleMedian(std::span<double> values) {
  if (values.empty()) return 0;
  const auto middle = values.begin() + values.size() / 2;
  std::nth_element(values.begin(), middle, values.end());
  if (values.size() % 2 != 0) return *middle;
  // The lower middle value is the largest of the half that nth_element left below it.
  return (*std::max_element(values.begin(), middle) + *middle) / 2;
}

namespace {

// The order statistic at position k of values[first, last) (k inside it), with the range
// partitioned around it, and the one after it, which is the smallest of the part above k or,
// at the range's end, `after`.
template <class T>
double Interpolated(std::span<T> values, std::size_t first, std::size_t last, double position, T after) {
  const auto k = static_cast<std::size_t>(position);
  const double fraction = position - static_cast<double>(k);
  std::nth_element(values.begin() + first, values.begin() + k, values.begin() + last);
  const double at = values[k];
  if (fraction == 0) return at;
  const double next = k + 1 < last ? *std::min_element(values.begin() + k + 1, values.begin() + last) : after;
  if (fraction == 0.5) return (at + next) / 2;  // exactly as SampleMedian takes the middle
  return at + fraction * (next - at);
}

template <class T>
TQuartiles Quartiles(std::span<T> values) {
  TQuartiles q;
  const std::size_t n = values.size();
  if (n == 0) return q;
  const double last = static_cast<double>(n - 1);
  const auto m = static_cast<std::size_t>(last / 2);
  q.Median = Interpolated(values, 0, n, last / 2, values[0]);
  // values[m] now splits the sample: below it the smaller values, above it the larger.
  const double middle = values[m];
  const double aboveMiddle = m + 1 < n ? *std::min_element(values.begin() + m + 1, values.end()) : middle;
  auto quartile = [&](double position) {
    const auto k = static_cast<std::size_t>(position);
    if (k < m) return Interpolated(values, 0, m, position, values[m]);
    if (k > m) return Interpolated(values, m + 1, n, position, values[n - 1]);
    return middle + (position - static_cast<double>(m)) * (aboveMiddle - middle);
  };
  q.Lower = quartile(last / 4);
  q.Upper = quartile(3 * last / 4);
  return q;
}

}  // namespace

TQuartiles SampleQuartiles(std::span<float> values) { return Quartiles(values); }
TQuartiles SampleQuartiles(std::span<double> values) { return Quartiles(values); }

}  // namespace quorvan
