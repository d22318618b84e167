#include "platform/stats/UnivariateStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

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

// Floats in the order of their values as unsigned integers (-0 just below +0).
std::uint32_t OrderKey(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

float KeyValue(std::uint32_t key) {
  const std::uint32_t bits = key & 0x80000000u ? key & 0x7FFFFFFFu : ~key;
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The values at the given positions of the sorted sample, found on all cores without moving
// a value: the counts of each key's upper 16 bits name the bucket of each position, and the
// counts of the lower 16 bits within those buckets the key itself.
std::vector<float> OrderStatistics(std::span<const float> values, const std::vector<std::size_t>& positions) {
  constexpr std::size_t kBuckets = std::size_t(1) << 16;
  const auto size = static_cast<std::int64_t>(values.size());
  const std::int64_t blocks = (size + kSampleBlockValues - 1) / kSampleBlockValues;
  // Counts per block, summed in any order: sums of counts do not depend on it.
  const auto count = [&](std::size_t width, const auto& slot) {
    PerThread<std::vector<std::int64_t>> counts([&] { return std::vector<std::int64_t>(width, 0); });
    ForEachIndex(0, blocks, [&](std::int64_t block) {
      std::vector<std::int64_t>& here = counts.local();
      const std::int64_t end = std::min(size, (block + 1) * kSampleBlockValues);
      for (std::int64_t i = block * kSampleBlockValues; i < end; ++i) {
        const std::size_t at = slot(OrderKey(values[std::size_t(i)]));
        if (at < width) ++here[at];
      }
    });
    std::vector<std::int64_t> total(width, 0);
    for (const std::vector<std::int64_t>& here : counts)
      for (std::size_t i = 0; i < width; ++i) total[i] += here[i];
    return total;
  };
  // The slot holding position p of the counts, and p's place within that slot.
  const auto find = [](const std::int64_t* counts, std::size_t width, std::int64_t& p) {
    std::size_t slot = 0;
    while (slot + 1 < width && p >= counts[slot]) p -= counts[slot++];
    return slot;
  };
  const std::vector<std::int64_t> upper = count(kBuckets, [](std::uint32_t key) { return std::size_t(key >> 16); });
  std::vector<std::uint32_t> buckets;  // the buckets the positions fall in
  std::vector<std::pair<std::size_t, std::int64_t>> wanted;  // per position: its bucket's index, its place there
  for (const std::size_t position : positions) {
    std::int64_t p = static_cast<std::int64_t>(position);
    const auto bucket = static_cast<std::uint32_t>(find(upper.data(), kBuckets, p));
    auto known = std::find(buckets.begin(), buckets.end(), bucket);
    if (known == buckets.end()) known = buckets.insert(buckets.end(), bucket);
    wanted.emplace_back(std::size_t(known - buckets.begin()), p);
  }
  const std::vector<std::int64_t> lower = count(buckets.size() * kBuckets, [&](std::uint32_t key) {
    const auto known = std::find(buckets.begin(), buckets.end(), key >> 16);
    return known == buckets.end() ? std::size_t(-1) : std::size_t(known - buckets.begin()) * kBuckets + (key & 0xFFFFu);
  });
  std::vector<float> found;
  for (auto [index, p] : wanted) {
    const std::size_t low = find(lower.data() + index * kBuckets, kBuckets, p);
    found.push_back(KeyValue(buckets[index] << 16 | static_cast<std::uint32_t>(low)));
  }
  return found;
}

// Quartiles as Quartiles finds them, from the order statistics alone: for samples large enough
// that finding them on all cores pays.
TQuartiles QuartilesOnAllCores(std::span<const float> values) {
  const std::size_t n = values.size();
  const double last = static_cast<double>(n - 1);
  const auto m = static_cast<std::size_t>(last / 2);
  const auto lowerAt = static_cast<std::size_t>(last / 4);
  const auto upperAt = static_cast<std::size_t>(3 * last / 4);
  std::vector<std::size_t> positions{m, lowerAt, upperAt};
  for (const std::size_t k : {m, lowerAt, upperAt})
    if (k + 1 < n) positions.push_back(k + 1);
  const std::vector<float> found = OrderStatistics(values, positions);
  const auto order = [&](std::size_t k) -> double {
    return found[std::size_t(std::find(positions.begin(), positions.end(), k) - positions.begin())];
  };
  // As Interpolated: the next value is the one after k, which a quartile's part never lacks.
  const auto interpolated = [&](double position) {
    const auto k = static_cast<std::size_t>(position);
    const double fraction = position - static_cast<double>(k);
    const double at = order(k);
    if (fraction == 0) return at;
    const double next = order(k + 1);
    if (fraction == 0.5) return (at + next) / 2;
    return at + fraction * (next - at);
  };
  TQuartiles q;
  q.Median = interpolated(last / 2);
  const double middle = order(m);
  const double aboveMiddle = m + 1 < n ? order(m + 1) : middle;
  const auto quartile = [&](double position) {
    if (static_cast<std::size_t>(position) != m) return interpolated(position);
    return middle + (position - static_cast<double>(m)) * (aboveMiddle - middle);
  };
  q.Lower = quartile(last / 4);
  q.Upper = quartile(3 * last / 4);
  return q;
}

}  // namespace

TQuartiles SampleQuartiles(std::span<float> values) {
  if (values.size() >= kQuartilesOnAllCores) return QuartilesOnAllCores(values);
  return Quartiles(values);
}
TQuartiles SampleQuartiles(std::span<double> values) { return Quartiles(values); }

}  // namespace quorvan
