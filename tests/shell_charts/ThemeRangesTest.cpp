// Range bounds by the seven calculation modes, rounding, colour ramps and the default themes,
// on small layers whose answers are worked out by hand.
#include <cmath>
#include <initializer_list>
#include <utility>

#include "shell/charts/DefaultTheme.h"
#include "shell/charts/ThemeRanges.h"
#include "tests/shell_charts/ChartsFixture.h"

namespace quorvan {
namespace {

// The table pins the rounding by example: halves go to the even multiple (2.5 and 3.5 by 1 give 2
// and 4), a step of zero or below returns the value unchanged, and values of ±9.3e18 come back as
// they are.
TEST(RoundToStep, TableOfSteps) {
  const struct {
    double step, value, expected;
  } cases[] = {
      {5, 12.3, 15},        {5, -12.3, -15},     {5, 0.4, 0},          {0.01, 3.14159, 3.14},
      {100, 149.9, 200},    {100, -149.9, -200}, {1, 2.5, 2},          {1, 3.5, 4},
      {2.5, 3, 4},          {0.3, 1.26, 1},      {0, 7.7, 7.7},        {-1, 7.7, 7.7},
      {10, 9.3e18, 9.3e18}, {10, -9.3e18, -9.3e18}, {1e7, 1, 1e7},
  };
  // Streaming the step and value after the check names the failing row of the table.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundToStep(c.step, c.value), c.expected) << c.step << " " << c.value;
  // A NaN input is expected to stay NaN rather than become some multiple of the step.
  EXPECT_TRUE(std::isnan(RoundToStep(1, std::nan(""))));
}

class ThemeRangesTest : public test::ChartsFixture {
 protected:
  using Bounds = std::vector<std::pair<double, double>>;

  // Builds a fresh theme of the given number of ranges, fills it by one mode and returns each
  // range's (min, max); min and max reach only the modes that go through CalculateRangeExtrema.
  Bounds Populate(const TGrid& layer, TCalculationMode mode, int ranges, double roundBy = 0, double min = 0,
                  double max = 0) {
    TGridTheme theme;
    for (int i = 0; i < ranges; ++i) {
      theme.AddRange();
      theme.SetRangeBounds(i, -77, -77);  // what a mode leaves alone stays so
    }
    theme.SetCalculationMode(mode);
    theme.SetRoundBy(roundBy);
    // The test relies on the enum placing StdDev1 and every later standard-deviation mode after
    // the others; these modes, with EqualRanges and EqualCount, are recalculated from the layer
    // alone.
    if (mode == TCalculationMode::EqualRanges || mode == TCalculationMode::EqualCount ||
        mode >= TCalculationMode::StdDev1) {
      RecalculateThemeRanges(layer, theme);
    } else {
      TRangeExtrema e;
      // When CalculateRangeExtrema reports failure PopulateRanges is skipped, so every range keeps
      // the -77 bounds set above.
      if (CalculateRangeExtrema(layer, theme, min, max, e)) PopulateRanges(layer, theme, e);
    }
    Bounds bounds;
    for (int i = 0; i < ranges; ++i) bounds.emplace_back(theme.GetRangeMin(i), theme.GetRangeMax(i));
    return bounds;
  }

  // The tolerance of 1e-3 suits expected bounds written to four decimals.
  static void ExpectBounds(const Bounds& actual, const Bounds& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_NEAR(actual[i].first, expected[i].first, 1e-3) << what << " range " << i;
      EXPECT_NEAR(actual[i].second, expected[i].second, 1e-3) << what << " range " << i;
    }
  }
};

// The values 1 to 10 in shuffled order; equal ranges cut the span of 9 into widths of 3, and equal
// count places its bounds on the values themselves.
TEST_F(ThemeRangesTest, EachModeOnOneToTen) {
  const TGrid& layer = Values({7, 1, 10, 4, 2, 9, 3, 8, 6, 5});
  ExpectBounds(Populate(layer, TCalculationMode::EqualRanges, 3), {{1, 4}, {4, 7}, {7, 10}}, "equal ranges");
  ExpectBounds(Populate(layer, TCalculationMode::EqualCount, 4), {{1, 2}, {2, 4}, {4, 6}, {6, 10}},
               "equal count: 10 values in 4 ranges step by 2");
  ExpectBounds(Populate(layer, TCalculationMode::EqualCount, 3), {{1, 3}, {3, 6}, {6, 10}}, "equal count by 3");
  // Mean 5.5, standard deviation 3.0277: inner bounds 2.4723 and 8.5277, reaching out to 1 and 10.
  ExpectBounds(Populate(layer, TCalculationMode::StdDev1, 5),
               {{1, 2.4723}, {2.4723, 4.4908}, {4.4908, 6.5092}, {6.5092, 8.5277}, {8.5277, 10}}, "one sd");
  // Between the one-deviation inner bounds the three middle ranges are equal, 6.0554 / 3 = 2.0185
  // wide, giving 4.4908 and 6.5092; with two deviations (6.0554) the inner bounds -0.5554 and
  // 11.5554 lie outside 1 to 10, so each outer range shrinks to a point.
  ExpectBounds(Populate(layer, TCalculationMode::StdDev2, 3), {{-0.5554, -0.5554}, {-0.5554, 11.5554}, {11.5554, 11.5554}},
               "two sd reach beyond the values");
  // The custom min 3 and max 8 become inner bounds split into two ranges of 2.5, while the outer
  // ranges reach the data's 1 and 10.
  ExpectBounds(Populate(layer, TCalculationMode::CustomMinMaxIncrement, 4, 0, 3, 8), {{1, 3}, {3, 5.5}, {5.5, 8}, {8, 10}},
               "custom 3 to 8 in steps of 2.5");
  // User-defined ranges are not recalculated, so the -77 bounds survive.
  ExpectBounds(Populate(layer, TCalculationMode::UserDefinedRanges, 2), {{-77, -77}, {-77, -77}}, "user defined");
  ExpectBounds(Populate(layer, TCalculationMode::EqualRanges, 1), {{1, 10}}, "one range");
}

TEST_F(ThemeRangesTest, StandardDeviationOfValuesWithinOneDeviationOpensTheOuterRanges) {
  // 0 and 10: mean 5, deviation 7.0711, so every value lies inside mean -/+ one deviation.
  const TGrid& layer = Values({0, 10});
  // g and h are the mean ∓ one deviation, -2.0711 and 12.0711, both outside 0 to 10, so the outer
  // ranges stretch a further deviation outward to -9.1422 and 19.1422 instead of closing on the
  // values.
  const double g = 5 - 7.0711, h = 5 + 7.0711, w = 7.0711;
  ExpectBounds(Populate(layer, TCalculationMode::StdDev1, 4), {{g - w, g}, {g, 5}, {5, h}, {h, h + w}}, "open ends");
}

TEST_F(ThemeRangesTest, RoundingByAHundredWidensTheEnds) {
  const TGrid& layer = Values({-149.9, 0, 149.9});
  // Two equal ranges over -149.9 to 149.9 meet at 0, and the ends round outward to the next
  // hundred, as RoundToStep turns 149.9 into 200.
  ExpectBounds(Populate(layer, TCalculationMode::EqualRanges, 2, 100), {{-200, 0}, {0, 200}}, "round by 100");
}

// No mode divides by zero or leaves a range undefined on a layer without values, with one
// value, or with equal values.
TEST_F(ThemeRangesTest, DegenerateLayersGiveFiniteRanges) {
  // A 3 by 2 grid; "Single" holds 5 only at column 2, row 1, so it has one value among six cells.
  Geometry(3, 2);
  const TGrid& empty = Layer(QStringLiteral("Empty"), [](int, int) { return NullCellValue; });
  const TGrid& single = Layer(QStringLiteral("Single"), [](int c, int r) { return c == 2 && r == 1 ? 5.0 : NullCellValue; });
  const TGrid& flat = Layer(QStringLiteral("Flat"), [](int, int) { return 7.0; });
  // Each layer runs through modes 0 to 5 with several range counts, rounding 0.01 and custom
  // bounds 0 to 1; only finiteness of every bound is checked.
  for (const TGrid* layer : {&empty, &single, &flat})
    for (int mode = 0; mode < 6; ++mode)
      for (int ranges : {1, 2, 3, 5, 9}) {
        const Bounds bounds = Populate(*layer, TCalculationMode(mode), ranges, 0.01, 0, 1);
        for (const auto& [lo, hi] : bounds) {
          ASSERT_TRUE(std::isfinite(lo) && std::isfinite(hi))
              << layer->Name().toStdString() << " mode " << mode << " ranges " << ranges;
        }
      }
  // On equal values every range collapses to that value, and a lone value acts the same way; a
  // layer with no values gives 0 for every bound.
  ExpectBounds(Populate(flat, TCalculationMode::EqualRanges, 5), Bounds(5, {7, 7}), "five empty ranges at 7");
  ExpectBounds(Populate(single, TCalculationMode::EqualCount, 5), Bounds(5, {5, 5}), "one value, five ranges");
  ExpectBounds(Populate(empty, TCalculationMode::EqualCount, 3), Bounds(3, {0, 0}), "no values");
}

// Of 1, 2, 2, 3, 4, 5: from 2 to 4 without the top counts 2, 2, 3; including the top, 2 to 5
// counts five; a range above every value or with reversed bounds counts none.
TEST_F(ThemeRangesTest, CountsAreHalfOpenButTheHighestRangeIsClosed) {
  const TGrid& layer = Values({1, 2, 2, 3, 4, 5});
  EXPECT_EQ(CountValuesInRange(layer, 2, 4, false), 3);
  EXPECT_EQ(CountValuesInRange(layer, 2, 5, true), 5);
  EXPECT_EQ(CountValuesInRange(layer, 6, 9, true), 0);
  EXPECT_EQ(CountValuesInRange(layer, 4, 2, true), 0);
}

// Colours keep red in the low byte (0x0000FF is red, as the default-theme tests show); with
// nothing locked the first and last colours are the ends and the channel climbs by 255/4
// truncated: 63, 127, 191.
TEST(CalculateColors, RampsBetweenLockedRanges) {
  TGridTheme theme;
  for (int i = 0; i < 5; ++i) theme.AddRange();
  theme.SetRangeColor(0, 0x000000);
  theme.SetRangeColor(4, 0x0000FF);
  CalculateColors(theme);
  const TColor ramp[] = {0x000000, 0x00003F, 0x00007F, 0x0000BF, 0x0000FF};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(theme.GetRangeColor(i), ramp[i]) << i;
  // Locking range 2 at lime splits the ramp into black to lime and lime to red.
  theme.SetRangeColor(2, 0x00FF00);
  theme.SetRangeFixed(2, true);
  CalculateColors(theme);
  EXPECT_EQ(theme.GetRangeColor(2), 0x00FF00) << "a locked colour stays";
  EXPECT_EQ(theme.GetRangeColor(1), 0x007F00) << "halfway from black to lime";
  // A single range has no span to ramp over; the test only requires CalculateColors to return.
  TGridTheme one;
  one.AddRange();
  CalculateColors(one);
}

class DefaultThemeTest : public test::ChartsFixture {};

// Cells hold c - 1, so the columns are the categories 0, 1 and 2; category 0 takes silver, then
// red and lime follow.
TEST_F(DefaultThemeTest, CategoriesZeroOneTwoAreSilverRedLime) {
  Geometry(3, 1);
  TGrid& layer = Layer(QStringLiteral("Zones"), [](int c, int) { return c - 1; }, false, {"0", "1", "2"});
  TGridTheme theme;
  DefaultThemeForLayer(layer, theme);
  ASSERT_EQ(theme.GetRangeCount(), 3);
  EXPECT_EQ(theme.GetRangeColor(0), CategorySilver);
  EXPECT_EQ(theme.GetRangeColor(1), 0x0000FF);
  EXPECT_EQ(theme.GetRangeColor(2), 0x00FF00);
  EXPECT_EQ(theme.GetRangeItem(2).Value(), 2);
  EXPECT_EQ(theme.GetRangeLabel(2), "2");
  // A theme fresh from DefaultThemeForLayer is not marked as changed.
  EXPECT_FALSE(theme.GetChanged());
}

// Thirteen categories outrun the twelve palette colours, so the thirteenth starts over at the
// first colour in a shifted shade.
TEST_F(DefaultThemeTest, ThirteenthCategoryStepsTheFirstPaletteColour) {
  QStringList labels;
  for (int i = 1; i <= 13; ++i) labels << QString::number(i);
  Geometry(13, 1);
  TGrid& layer = Layer(QStringLiteral("Zones"), [](int c, int) { return c; }, false, labels);
  std::vector<double> values;
  for (int i = 1; i <= 13; ++i) values.push_back(i);
  // SetLabels ties each label to its value, 1 to 13.
  layer.SetLabels(labels, values);
  TGridTheme theme;
  DefaultThemeForLayer(layer, theme);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(theme.GetRangeColor(i), CategoryPalette[i]) << i;
  EXPECT_EQ(theme.GetRangeColor(12), 0x4848FB) << "red (255, 0, 0) stepped to (251, 72, 72)";
}

// A range stands on the value its label names, never on a number its label reads as.
TEST_F(DefaultThemeTest, EachRangeStandsOnTheValueItsLabelNames) {
  Geometry(2, 1);
  // Cells hold 0 and 1; the label " 4.50 " must not move its range to 4.5, though the shown label
  // is trimmed to "4.5" and the range is locked.
  TGrid& soil = Layer(QStringLiteral("Soil"), [](int c, int) { return c - 1; }, false, {"Sand", " 4.50 "});
  TGridTheme theme;
  DefaultThemeForLayer(soil, theme);
  EXPECT_EQ(theme.GetRangeItem(0).Value(), 0);
  EXPECT_EQ(theme.GetRangeLabel(0), "Sand");
  EXPECT_EQ(theme.GetRangeColor(0), CategorySilver) << "the category 0";
  EXPECT_EQ(theme.GetRangeItem(1).Value(), 1) << "the cells of the name \" 4.50 \" hold 1";
  EXPECT_EQ(theme.GetRangeLabel(1), "4.5");
  EXPECT_TRUE(theme.GetRangeFixed(1));

  // SetLabels ties "Low" to 2 and "4" to 4, so the ranges sit on those values; the same theme
  // object is filled again for this second layer.
  TGrid& levels = Layer(QStringLiteral("Levels"), [](int c, int) { return c * 2.0; }, false, {"Low", "4"});
  levels.SetLabels(levels.Labels(), {2, 4});
  DefaultThemeForLayer(levels, theme);
  EXPECT_EQ(theme.GetRangeItem(0).Value(), 2);
  EXPECT_EQ(theme.GetRangeItem(0).MinValue(), 2);
  EXPECT_EQ(theme.GetRangeLabel(0), "Low");
  EXPECT_EQ(theme.GetRangeItem(1).Value(), 4);
  // Without a category 0 the first range takes the palette's first colour rather than silver.
  EXPECT_EQ(theme.GetRangeColor(0), CategoryPalette[0]) << "no category 0 here";
}

// Columns hold 0 to 700 in steps of 100, so each of the seven equal ranges is 100 wide from 0.
TEST_F(DefaultThemeTest, NumericLayerGetsSevenEqualRangesFromRedToGreen) {
  Geometry(8, 1);
  TGrid& layer = Layer(QStringLiteral("Yield"), [](int c, int) { return (c - 1) * 100.0; });
  TGridTheme theme;
  DefaultThemeForLayer(layer, theme);
  ASSERT_EQ(theme.GetRangeCount(), 7);
  EXPECT_EQ(theme.CalculationMode(), TCalculationMode::EqualRanges);
  EXPECT_EQ(theme.InterpolateMethod(), 1);
  EXPECT_EQ(theme.RoundBy(), 10) << "a two-hundredth of 700 is 3.5: the nearest power of ten";
  // Red at the low end, yellow (0x00FFFF) locked in the middle, dark green (0x008000) at the top.
  EXPECT_EQ(theme.GetRangeColor(0), 0x0000FF);
  EXPECT_EQ(theme.GetRangeColor(3), 0x00FFFF);
  EXPECT_TRUE(theme.GetRangeFixed(3));
  EXPECT_EQ(theme.GetRangeColor(6), 0x008000);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(theme.GetRangeMin(i), i * 100) << i;
    EXPECT_EQ(theme.GetRangeMax(i), (i + 1) * 100) << i;
  }
  EXPECT_FALSE(theme.GetChanged());
}

}  // namespace
}  // namespace quorvan
