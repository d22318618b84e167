#pragma once
// Count, sums, extremes and moments of a sample in two passes without allocation. Layers and
// equation values define the higher moments one way, the statistics kit that Scan and Analyze
// stand in for another; both share the passes and differ only in the last step.

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "platform/parallel/Blocks.h"

namespace quorvan {

enum class TMomentDefinitions {
  // Variance (Σd² − (Σd)²/n) / (n − 1); skewness Σd³ / (n·var·sd); kurtosis Σd⁴ / (n·var²) − 3.
  // What a sample cannot define is 0.
  Layer,
  // Weighted as the kit weighs (weights scale the observations' precision, not their number):
  // mean Σwv / Σw; variance Σwd² / (n − 1); skewness m3 / m2^1.5 and kurtosis m4 / m2² − 3
  // from the divide-by-n moments m_k = Σwd^k / n. What a sample cannot define is NaN: the
  // variance of fewer than two values, the shape of a sample without spread.
  StatisticsKit,
};

struct TUnivariateStatistics {
  int Count = 0;
  double Sum = 0;         // Σwv
  double SumSquares = 0;  // Σwv²
  double SumWeights = 0;  // Σw; the count when every weight is 1
  double Minimum = 0;
  double Maximum = 0;
  double Mean = 0;
  double SumDev = 0;  // Σw(v − mean): the rounding left in the mean
  double MeanAbsDev = 0;  // Σ|v − mean| / n, unweighted
  double Variance = 0;
  double StdDev = 0;
  double Skewness = 0;
  double Kurtosis = 0;  // in excess of the normal distribution's 3
  double CoeffVar = 0;  // StdDev / Mean as a ratio; 0 when the mean is 0 or StdDev undefined
};

// Sums of the deviations from the mean: Σwd, Σ|d|, Σwd², Σwd³, Σwd⁴.
struct TDeviationSums {
  double Sum = 0;
  double AbsSum = 0;
  double Sum2 = 0;
  double Sum3 = 0;
  double Sum4 = 0;
};

// Fills the fields after Mean from the deviation sums; Count, Mean and the first-pass fields
// must be set.
void FinishMoments(TUnivariateStatistics& stats, const TDeviationSums& sums,
                   TMomentDefinitions definitions);

// Visit(f) calls f(v), or f(v, w) with the value's weight (1 when left out), for every value
// of the sample, in the same order each time; it runs twice. Weights must not be negative
// and must not all be 0. An empty sample gives all zeros, extremes included. Overflow follows
// IEEE arithmetic.
template <class Visit>
TUnivariateStatistics DescribeSample(Visit&& visit, TMomentDefinitions definitions) {
  TUnivariateStatistics s;
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  visit([&](double v, double w = 1.0) {
    ++s.Count;
    s.SumWeights += w;
    s.Sum += w * v;
    s.SumSquares += w * v * v;
    if (v < lo) lo = v;
    if (v > hi) hi = v;
  });
  if (s.Count == 0) return s;
  s.Minimum = lo;
  s.Maximum = hi;
  // Equal values have no spread; a rounded mean would invent some.
  s.Mean = lo == hi ? lo : s.Sum / s.SumWeights;

  TDeviationSums d;
  const double mean = s.Mean;
  visit([&](double v, double w = 1.0) {
    const double dev = v - mean;
    const double dev2 = dev * dev;
    d.Sum += w * dev;
    d.AbsSum += dev < 0 ? -dev : dev;
    d.Sum2 += w * dev2;
    d.Sum3 += w * dev2 * dev;
    d.Sum4 += w * dev2 * dev2;
  });
  FinishMoments(s, d, definitions);
  return s;
}

// Values a block of a big sample holds, for DescribeSampleInBlocks' callers: a sample of up to
// this many values is one block, described as DescribeSample describes it.
inline constexpr std::int64_t kSampleBlockValues = std::int64_t(1) << 18;

// DescribeSample over a sample cut into `blocks` blocks whose bounds do not depend on the
// threads: visitBlock(k, f) calls f(v) for the values of block k in order. Each pass's sums are
// taken per block on all cores and added in block order, so the result is the same bytes on
// one thread as on eight; a sample of one block gives DescribeSample's bytes exactly.
template <class VisitBlock>
TUnivariateStatistics DescribeSampleInBlocks(std::int64_t blocks, VisitBlock&& visitBlock,
                                             TMomentDefinitions definitions) {
  struct Part {
    int count = 0;
    double sum = 0, sumSquares = 0;
    double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
  };
  std::vector<Part> parts(static_cast<std::size_t>(blocks > 0 ? blocks : 0));
  ForEachIndex(0, blocks, [&](std::int64_t k) {
    Part& p = parts[std::size_t(k)];
    visitBlock(k, [&p](double v) {
      ++p.count;
      p.sum += v;
      p.sumSquares += v * v;
      if (v < p.lo) p.lo = v;
      if (v > p.hi) p.hi = v;
    });
  });
  TUnivariateStatistics s;
  double lo = std::numeric_limits<double>::infinity();
  double hi = -lo;
  for (const Part& p : parts) {
    s.Count += p.count;
    s.SumWeights += p.count;
    s.Sum += p.sum;
    s.SumSquares += p.sumSquares;
    if (p.lo < lo) lo = p.lo;
    if (p.hi > hi) hi = p.hi;
  }
  if (s.Count == 0) return s;
  s.Minimum = lo;
  s.Maximum = hi;
  s.Mean = lo == hi ? lo : s.Sum / s.SumWeights;
  const double mean = s.Mean;
  std::vector<TDeviationSums> deviations(parts.size());
  ForEachIndex(0, blocks, [&](std::int64_t k) {
    TDeviationSums& d = deviations[std::size_t(k)];
    visitBlock(k, [&d, mean](double v) {
      const double dev = v - mean;
      const double dev2 = dev * dev;
      d.Sum += dev;
      d.AbsSum += dev < 0 ? -dev : dev;
      d.Sum2 += dev2;
      d.Sum3 += dev2 * dev;
      d.Sum4 += dev2 * dev2;
    });
  });
  TDeviationSums d;
  for (const TDeviationSums& part : deviations) {
    d.Sum += part.Sum;
    d.AbsSum += part.AbsSum;
    d.Sum2 += part.Sum2;
    d.Sum3 += part.Sum3;
    d.Sum4 += part.Sum4;
  }
  FinishMoments(s, d, definitions);
  return s;
}

// The middle value of the sample, or the mean of the two middle values of an even count; 0 for
// an empty sample. Reorders the values; they must not hold NaN.
double SampleMedian(std::span<double> values);

// The lower quartile, the median and the upper quartile by linear interpolation between order
// statistics: the value at position (n − 1)p of the sorted sample (counted from 0) for p = 1/4,
// 1/2, 3/4, between the two neighbours when the position falls between them. The median is
// SampleMedian's. Reorders the values; they must not hold NaN; an empty sample gives zeros.
struct TQuartiles {
  double Lower = 0;
  double Median = 0;
  double Upper = 0;
};
// From this many float values on, the quartiles are found on all cores, without reordering.
inline constexpr std::size_t kQuartilesOnAllCores = std::size_t(1) << 20;
TQuartiles SampleQuartiles(std::span<float> values);
TQuartiles SampleQuartiles(std::span<double> values);

}  // namespace quorvan
