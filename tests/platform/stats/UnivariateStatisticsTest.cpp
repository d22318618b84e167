// The two definitions of the higher moments over the same passes, weights, and the median.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/stats/UnivariateStatistics.h"

namespace quorvan {
namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

void ExpectNear(double actual, double expected) {
  if (std::isnan(expected))
    EXPECT_TRUE(std::isnan(actual)) << actual;
  else
    EXPECT_NEAR(actual, expected, 1e-12);
}

TUnivariateStatistics Describe(const std::vector<double>& values, TMomentDefinitions definitions) {
  return DescribeSample(
      [&](auto&& f) {
        for (double v : values) f(v);
      },
      definitions);
}

struct MomentCase {
  const char* name;
  std::vector<double> values;
  TMomentDefinitions definitions;
  double variance, skewness, kurtosis;
};

TEST(UnivariateStatistics, MomentDefinitions) {
  const MomentCase cases[] = {
      {"layer 1 2 3 4", {1, 2, 3, 4}, TMomentDefinitions::Layer, 5.0 / 3, 0, 10.25 / (4 * 25.0 / 9) - 3},
      {"layer 1 2 6", {1, 2, 6}, TMomentDefinitions::Layer, 7, 18 / (3 * 7 * std::sqrt(7.0)), 98.0 / 147 - 3},
      {"kit 1 2 3 4", {1, 2, 3, 4}, TMomentDefinitions::StatisticsKit, 5.0 / 3, 0, 2.5625 / 1.5625 - 3},
      {"kit 1 2 6", {1, 2, 6}, TMomentDefinitions::StatisticsKit, 7, 6 / std::pow(14.0 / 3, 1.5), -1.5},
      {"kit one value", {5}, TMomentDefinitions::StatisticsKit, kUndefined, kUndefined, kUndefined},
      {"kit equal values", {0.1, 0.1, 0.1}, TMomentDefinitions::StatisticsKit, 0, kUndefined, kUndefined},
      {"layer equal values", {0.1, 0.1, 0.1}, TMomentDefinitions::Layer, 0, 0, 0},
      {"layer one value", {5}, TMomentDefinitions::Layer, 0, 0, 0},
  };
  for (const MomentCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TUnivariateStatistics s = Describe(c.values, c.definitions);
    ExpectNear(s.Variance, c.variance);
    ExpectNear(s.Skewness, c.skewness);
    ExpectNear(s.Kurtosis, c.kurtosis);
    ExpectNear(s.StdDev, std::sqrt(c.variance));
  }
}

// Weights scale each value's share of the mean and the moments; the count stays the number of
// values, and the extremes, the median and the absolute deviation ignore the weights.
TEST(UnivariateStatistics, KitWeights) {
  const std::vector<double> values{2, 4, 10};
  const std::vector<double> weights{1, 3, 0.5};
  const TUnivariateStatistics s = DescribeSample(
      [&](auto&& f) {
        for (std::size_t i = 0; i < values.size(); ++i) f(values[i], weights[i]);
      },
      TMomentDefinitions::StatisticsKit);
  const double mean = (2 + 12 + 5) / 4.5;
  double m2 = 0, m3 = 0, m4 = 0, abs = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double d = values[i] - mean;
    m2 += weights[i] * d * d / 3;
    m3 += weights[i] * d * d * d / 3;
    m4 += weights[i] * d * d * d * d / 3;
    abs += std::abs(d) / 3;
  }
  EXPECT_EQ(s.Count, 3);
  EXPECT_DOUBLE_EQ(s.SumWeights, 4.5);
  EXPECT_DOUBLE_EQ(s.Mean, mean);
  EXPECT_DOUBLE_EQ(s.Variance, m2 * 3 / 2);
  EXPECT_DOUBLE_EQ(s.Skewness, m3 / std::pow(m2, 1.5));
  EXPECT_DOUBLE_EQ(s.Kurtosis, m4 / (m2 * m2) - 3);
  EXPECT_DOUBLE_EQ(s.CoeffVar, std::sqrt(m2 * 3 / 2) / mean);
  EXPECT_DOUBLE_EQ(s.MeanAbsDev, abs);
  EXPECT_EQ(s.Minimum, 2);
  EXPECT_EQ(s.Maximum, 10);

  // Equal weights other than 1 keep the mean; the moments scale with them, as the kit's are.
  const TUnivariateStatistics doubled = DescribeSample(
      [&](auto&& f) {
        for (double v : values) f(v, 2.0);
      },
      TMomentDefinitions::StatisticsKit);
  const TUnivariateStatistics plain = Describe(values, TMomentDefinitions::StatisticsKit);
  EXPECT_DOUBLE_EQ(doubled.Mean, plain.Mean);
  EXPECT_DOUBLE_EQ(doubled.Skewness, plain.Skewness / std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(doubled.Kurtosis, (plain.Kurtosis + 3) / 2 - 3);
  EXPECT_DOUBLE_EQ(doubled.Variance, 2 * plain.Variance);
}

TEST(UnivariateStatistics, CoefficientOfVariationIsARatioAndZeroWhereUndefined) {
  const TUnivariateStatistics s = Describe({1, 2, 6}, TMomentDefinitions::StatisticsKit);
  EXPECT_NEAR(s.CoeffVar, std::sqrt(7.0) / 3, 1e-12);
  EXPECT_EQ(Describe({-2, 2}, TMomentDefinitions::StatisticsKit).CoeffVar, 0);
  EXPECT_NEAR(Describe({-1, -3}, TMomentDefinitions::StatisticsKit).CoeffVar, -std::sqrt(2.0) / 2, 1e-12);
  EXPECT_EQ(Describe({5}, TMomentDefinitions::StatisticsKit).CoeffVar, 0);
}

TEST(UnivariateStatistics, SampleMedian) {
  struct Case {
    std::vector<double> values;
    double median;
  };
  const Case cases[] = {
      {{}, 0}, {{7}, 7}, {{3, 1, 2}, 2}, {{3, 1, 1, 5}, 2}, {{9, -1, 4, 4, 8, 0}, 4}, {{2, 2, 2, 2}, 2},
      {{6, 5, 4, 3, 2, 1, 0, -1}, 2.5},
  };
  for (Case c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values));
    EXPECT_EQ(SampleMedian(c.values), c.median);
  }
}

// Against the definition on a sorted copy: the value at (n − 1)p, interpolated.
TEST(UnivariateStatistics, SampleQuartiles) {
  auto at = [](std::vector<double> sorted, double p) {
    std::sort(sorted.begin(), sorted.end());
    const double h = (sorted.size() - 1) * p;
    const auto k = static_cast<std::size_t>(h);
    return k + 1 < sorted.size() ? sorted[k] + (h - k) * (sorted[k + 1] - sorted[k]) : sorted[k];
  };
  const std::vector<std::vector<double>> cases{
      {7}, {1, 2}, {3, 1, 2}, {4, 1, 3, 2}, {5, 1, 4, 2, 3}, {2, 2, 2, 2, 9}, {9, -1, 4, 4, 8, 0, 3},
      {10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, {-3, 0.5, 0.25, 100, -7, 6, 6, 1, 2}};
  for (const auto& values : cases) {
    SCOPED_TRACE(::testing::PrintToString(values));
    std::vector<double> copy = values;
    const TQuartiles q = SampleQuartiles(std::span<double>(copy));
    EXPECT_DOUBLE_EQ(q.Lower, at(values, 0.25));
    EXPECT_DOUBLE_EQ(q.Median, at(values, 0.5));
    EXPECT_DOUBLE_EQ(q.Upper, at(values, 0.75));
    copy = values;
    EXPECT_EQ(q.Median, SampleMedian(copy));
    std::vector<float> floats(values.begin(), values.end());
    EXPECT_EQ(SampleQuartiles(std::span<float>(floats)).Upper, q.Upper);
  }
  std::vector<float> none;
  EXPECT_EQ(SampleQuartiles(std::span<float>(none)).Median, 0);
}

// Large float samples take the quartiles from counts on all cores: exactly the values the
// reordering method finds, across ties, negative values and each kind of position (whole,
// halfway, a quarter or three quarters between two values).
TEST(UnivariateStatistics, SampleQuartilesOfLargeFloatSamples) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> spread(-1000, 1000);
  for (const std::size_t extra : {2, 3, 4, 5}) {
    const std::size_t n = kQuartilesOnAllCores + extra;
    for (const bool ties : {false, true}) {
      SCOPED_TRACE(::testing::Message() << n << (ties ? " with ties" : ""));
      std::vector<float> floats(n);
      for (float& v : floats) v = ties ? std::round(spread(random) / 64) * 8 : spread(random);
      std::vector<double> doubles(floats.begin(), floats.end());
      const TQuartiles expected = SampleQuartiles(std::span<double>(doubles));
      const TQuartiles q = SampleQuartiles(std::span<float>(floats));
      EXPECT_EQ(q.Lower, expected.Lower);
      EXPECT_EQ(q.Median, expected.Median);
      EXPECT_EQ(q.Upper, expected.Upper);
    }
  }
  std::vector<float> same(kQuartilesOnAllCores, 2.5f);
  const TQuartiles q = SampleQuartiles(std::span<float>(same));
  EXPECT_EQ(q.Lower, 2.5);
  EXPECT_EQ(q.Upper, 2.5);
}

TEST(UnivariateStatistics, EmptySampleIsAllZero) {
  const TUnivariateStatistics s = Describe({}, TMomentDefinitions::Layer);
  EXPECT_EQ(s.Count, 0);
  EXPECT_EQ(s.Minimum, 0);
  EXPECT_EQ(s.Maximum, 0);
  EXPECT_EQ(s.Mean, 0);
}

}  // namespace
}  // namespace quorvan
