// The experimental variogram of points and the weighted least-squares model fitted to it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "mapsets/gridding/VariogramFit.h"

namespace quorvan {
namespace {

// gstat's variogram(log(zinc) ~ 1) of the 155 Meuse soil samples (mean distance, semivariance,
// pairs) and its fit.variogram() of each model (weights N / h²). gstat's exponential and
// Gaussian ranges are scale parameters: the practical ranges here are 3 and √3 times them.
TEST(VariogramFit, AgreesWithGstatOnMeuseZinc) {
  const std::vector<TVariogramLag> lags = {
      {79.29243746, 0.1234479349, 57},  {163.9736656, 0.2162184853, 299}, {267.3648277, 0.3027858756, 419},
      {372.7354224, 0.4121447604, 457}, {478.476695, 0.4634127862, 547},  {585.3405811, 0.5646932707, 533},
      {693.1452555, 0.5689682632, 574}, {796.1836489, 0.6186768587, 564}, {903.1464983, 0.6471478875, 589},
      {1011.291773, 0.6915704881, 543}, {1117.862346, 0.7033983505, 500}, {1221.328099, 0.6038770365, 477},
      {1329.164065, 0.6517157762, 452}, {1437.256203, 0.5665317783, 457}, {1543.202482, 0.5748227341, 415},
  };
  // The weighted squares the fit makes least.
  const auto error = [&lags](const TVariogramModel& m) {
    double e = 0;
    for (const TVariogramLag& lag : lags) {
      const double r = lag.gamma - m.Gamma(lag.distance);
      e += lag.pairs / (lag.distance * lag.distance) * r * r;
    }
    return e;
  };
  struct Case {
    int type;
    double nugget, sill, range;
    bool same;  // gstat's Gaussian fit stops short of the least squares: the fit need only beat it
  } const cases[] = {
      {0, 0.05066243, 0.59060780, 897.0209, true},
      {2, 0, 0.7186526, 3 * 449.758, true},
      {1, 0.1167886, 0.4974714, std::sqrt(3.0) * 386.535, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const TVariogramModel fit = FitVariogram(lags, c.type);
    const TVariogramModel theirs{c.type, c.nugget, c.sill, c.range};
    EXPECT_EQ(fit.type, c.type);
    EXPECT_LE(error(fit), error(theirs) * (1 + 1e-6));
    if (!c.same) continue;
    EXPECT_NEAR(fit.nugget, c.nugget, 2e-4);
    EXPECT_NEAR(fit.sill, c.sill, 2e-4);
    EXPECT_NEAR(fit.range, c.range, 1e-3 * c.range);
  }
}

// Lags on an exact model give it back; a flat variogram is all nugget; two lags are needed.
TEST(VariogramFit, RecoversExactModelsAndRefusesTooFewLags) {
  for (int type : {0, 1, 2}) {
    std::vector<TVariogramLag> lags;
    for (int k = 1; k <= 20; ++k) lags.push_back({50.0 * k, Variogram(type, 50.0 * k, 600, 0.3, 2), 100.0 + k});
    const TVariogramModel fit = FitVariogram(lags, type);
    EXPECT_NEAR(fit.nugget, 0.3, 1e-6) << type;
    EXPECT_NEAR(fit.sill, 2, 1e-6) << type;
    EXPECT_NEAR(fit.range, 600, 1e-4) << type;
  }
  const TVariogramModel flat = FitVariogram({{10, 4, 5}, {20, 4, 5}, {30, 4, 5}}, 0);
  EXPECT_NEAR(flat.nugget + flat.sill * Variogram(0, 10, flat.range, 0, 1), 4, 1e-9);
  EXPECT_THROW(FitVariogram({{10, 4, 5}, {0, 0, 0}}, 0), std::runtime_error);
  EXPECT_THROW(FitVariogram({{10, 4, 5}, {20, 5, 5}}, 3), std::runtime_error);
}

// Three points 10 and 20 m apart along the equator: pairs binned by distance, mean distance and
// half the mean squared difference per lag.
TEST(VariogramFit, ExperimentalVariogramOfThreePoints) {
  const double metresPerDegree = 6378137 * std::numbers::pi / 180;
  TGriddingPoints points;
  points.Add(0, 0, 1);
  points.Add(10 / metresPerDegree, 0, 3);
  points.Add(30 / metresPerDegree, 0, 6);
  const std::vector<TVariogramLag> lags = ExperimentalVariogram(points, 40, 2);
  ASSERT_EQ(lags.size(), 2u);
  EXPECT_EQ(lags[0].pairs, 1);
  EXPECT_NEAR(lags[0].distance, 10, 1e-6);
  EXPECT_NEAR(lags[0].gamma, 2, 1e-12);
  EXPECT_EQ(lags[1].pairs, 2);
  EXPECT_NEAR(lags[1].distance, 25, 1e-6);
  EXPECT_NEAR(lags[1].gamma, (9 + 25) / 4.0, 1e-12);
  const std::vector<TVariogramLag> short3 = ExperimentalVariogram(points, 15, 3);
  EXPECT_EQ(short3[0].pairs + short3[1].pairs + short3[2].pairs, 1) << "pairs beyond the largest lag are left out";
  EXPECT_EQ(short3[2].pairs, 1) << "10 m falls in the third lag of 5 m";
}

}  // namespace
}  // namespace quorvan
