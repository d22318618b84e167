// Shading themes: calculation modes, fixed first and last ranges, changed flags and Assign.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "mapsets/model/GridTheme.h"

namespace quorvan {
namespace {

// Builds the three-range fixture most tests start from. The ranges are 0..10, 10..20 and 20..30,
// with colours 0x10, 0x20 and 0x30 and labels "Range 1" to "Range 3". For example, i = 1 gives
// bounds 10 and 20, colour 0x20 and "Range 2", which are the values the "same" setter cases below
// write again.
TGridTheme ThreeRanges() {
  TGridTheme t;
  for (int i = 0; i < 3; ++i) {
    // The range is added before the setters because they address it by index i.
    t.AddRange();
    t.SetRangeBounds(i, i * 10, i * 10 + 10);
    t.SetRangeColor(i, 0x000010 * (i + 1));
    t.SetRangeLabel(i, QStringLiteral("Range %1").arg(i + 1));
  }
  // Cleared last because AddRange and every setter above have set the flag.
  t.SetChanged(false);
  return t;
}

TEST(CalculationModes, NamesAndLookupIsCaseSensitive) {
  const QStringList& names = GetCalculationModeNames();
  ASSERT_EQ(names.size(), CalculationModeCount);
  EXPECT_EQ(names[0], "Custom Min/Max/Increment");
  EXPECT_EQ(names[3], "+/- 1 Standard Deviation");
  EXPECT_EQ(names[6], "User Defined Ranges");
  // Each name must map back to the enum value at its position, so the name list and the enum share
  // one order.
  for (int i = 0; i < CalculationModeCount; ++i)
    EXPECT_EQ(CalculationModeFromName(names[i]), static_cast<TCalculationMode>(i));
  // Lookup is case-sensitive. A lowercase name or an empty string matches no name and falls back
  // to EqualRanges, not to the default mode StdDev1.
  EXPECT_EQ(CalculationModeFromName("equal count"), TCalculationMode::EqualRanges);
  EXPECT_EQ(CalculationModeFromName(""), TCalculationMode::EqualRanges);
  EXPECT_EQ(DefaultCalculationMode(), TCalculationMode::StdDev1);
}

TEST(GridTheme, NewThemeDefaults) {
  TGridTheme t;
  EXPECT_EQ(t.GetRangeCount(), 0);
  EXPECT_EQ(t.InterpolateMethod(), 0);
  EXPECT_EQ(t.OtherColor(), 0);
  EXPECT_FALSE(t.UseAllOthersColor());
  EXPECT_EQ(t.CalculationMode(), TCalculationMode::CustomMinMaxIncrement);
  EXPECT_EQ(t.RoundBy(), 0);
  EXPECT_FALSE(t.GetChanged());

  // AddRange hands back the new item: white and not itself changed, though adding it marks the
  // theme changed.
  TRangeItem& item = t.AddRange();
  EXPECT_EQ(item.Color(), 0xFFFFFF);
  EXPECT_FALSE(item.Changed());
  EXPECT_TRUE(t.GetChanged());
}

// Fixed here follows position. Index 0 and the last index report fixed, and the middle does not,
// whatever the items were given.
TEST(GridTheme, FirstAndLastRangesAreAlwaysFixed) {
  TGridTheme t = ThreeRanges();
  EXPECT_TRUE(t.GetRangeFixed(0));
  EXPECT_FALSE(t.GetRangeFixed(1));
  EXPECT_TRUE(t.GetRangeFixed(2));
  t.AddRange();  // the old last range is now inside
  EXPECT_FALSE(t.GetRangeFixed(2));
  EXPECT_TRUE(t.GetRangeFixed(3));
  t.DeleteRange(0);  // the old second range is now first
  EXPECT_TRUE(t.GetRangeFixed(0));
  // With index 0 deleted, the former 10..20 range is first, so it is now fixed and its minimum is
  // 10.
  EXPECT_EQ(t.GetRangeMin(0), 10);

  TGridTheme moved = std::move(t);  // items follow the theme they now belong to
  // After four adds and one delete, three ranges remain and index 2 is last. One more add moves
  // the fixed end to index 3.
  EXPECT_TRUE(moved.GetRangeFixed(2));
  moved.AddRange();
  EXPECT_FALSE(moved.GetRangeFixed(2));
  // Four ranges means indices 0..3, so 4 and -1 throw std::out_of_range instead of reaching an
  // item.
  EXPECT_THROW(moved.GetRangeItem(4), std::out_of_range);
  EXPECT_THROW(moved.DeleteRange(-1), std::out_of_range);
}

TEST(GridTheme, SettersMarkChangedOnlyWhenTheValueDiffers) {
  struct Case {
    const char* what;
    std::function<void(TGridTheme&)> same, other;
  };
  // Each case pairs a write of the value the fixture already holds with a write of a different
  // one. "fixed" writes false to the middle range, which is not fixed, and "clear no ranges"
  // compares doing nothing with clearing three ranges.
  const Case cases[] = {
      {"label", [](TGridTheme& t) { t.SetRangeLabel(1, "Range 2"); },
       [](TGridTheme& t) { t.SetRangeLabel(1, "Range two"); }},
      {"min", [](TGridTheme& t) { t.SetRangeMin(1, 10); }, [](TGridTheme& t) { t.SetRangeMin(1, 11); }},
      {"max", [](TGridTheme& t) { t.SetRangeMax(1, 20); }, [](TGridTheme& t) { t.SetRangeMax(1, 19.5); }},
      {"bounds", [](TGridTheme& t) { t.SetRangeBounds(1, 10, 20); },
       [](TGridTheme& t) { t.SetRangeBounds(1, 10, 21); }},
      {"colour", [](TGridTheme& t) { t.SetRangeColor(1, 0x20); },
       [](TGridTheme& t) { t.SetRangeColor(1, 0x21); }},
      {"fixed", [](TGridTheme& t) { t.SetRangeFixed(1, false); },
       [](TGridTheme& t) { t.SetRangeFixed(1, true); }},
      {"other colour", [](TGridTheme& t) { t.SetOtherColor(0); },
       [](TGridTheme& t) { t.SetOtherColor(0xFF); }},
      {"use all others", [](TGridTheme& t) { t.SetUseAllOthersColor(false); },
       [](TGridTheme& t) { t.SetUseAllOthersColor(true); }},
      {"interpolate", [](TGridTheme& t) { t.SetInterpolateMethod(0); },
       [](TGridTheme& t) { t.SetInterpolateMethod(1); }},
      {"mode", [](TGridTheme& t) { t.SetCalculationMode(TCalculationMode::CustomMinMaxIncrement); },
       [](TGridTheme& t) { t.SetCalculationMode(TCalculationMode::EqualCount); }},
      {"round by", [](TGridTheme& t) { t.SetRoundBy(0); }, [](TGridTheme& t) { t.SetRoundBy(0.5); }},
      {"clear no ranges", [](TGridTheme&) {}, [](TGridTheme& t) { t.ClearRanges(); }},
  };
  // A fresh fixture per case keeps one case's flag from leaking into the next. SetChanged(false)
  // must then clear what "other" set.
  for (const Case& c : cases) {
    TGridTheme t = ThreeRanges();
    c.same(t);
    EXPECT_FALSE(t.GetChanged()) << c.what;
    c.other(t);
    EXPECT_TRUE(t.GetChanged()) << c.what;
    t.SetChanged(false);
    EXPECT_FALSE(t.GetChanged()) << c.what;
  }
  // Clearing a theme that has no ranges removes nothing, so it is not a change.
  TGridTheme empty;
  empty.ClearRanges();
  EXPECT_FALSE(empty.GetChanged());
}

TEST(GridTheme, LabelCaseChangeIsNotAChangeButIsKept) {
  TGridTheme t = ThreeRanges();
  t.SetRangeLabel(0, "RANGE 1");
  EXPECT_FALSE(t.GetChanged());
  EXPECT_EQ(t.GetRangeLabel(0), "RANGE 1");
  // The reference that GetRangeItem returns takes the same case-blind comparison as the theme's
  // SetRangeLabel.
  t.GetRangeItem(1).SetLabel("range 2");
  EXPECT_FALSE(t.GetRangeItem(1).Changed());
  EXPECT_FALSE(t.GetChanged());
  t.GetRangeItem(1).SetMaxValue(25);  // an item's own setter reaches the theme's flag
  EXPECT_TRUE(t.GetChanged());
}

TEST(GridTheme, AssignCopiesEverythingWithTheSourcesChangedState) {
  TGridTheme source = ThreeRanges();
  source.SetInterpolateMethod(1);
  source.SetCalculationMode(TCalculationMode::StdDev2);
  source.SetOtherColor(0x123456);
  source.SetUseAllOthersColor(true);
  source.SetRoundBy(0.25);
  source.GetRangeItem(1).SetValue(7);
  source.SetChanged(false);

  // dest starts with one range and default fields, so Assign must replace its range count as well
  // as copy values into ranges.
  TGridTheme dest;
  dest.AddRange();
  dest.Assign(source);
  EXPECT_FALSE(dest.GetChanged());  // unchanged like the source, though Assign rewrote it
  ASSERT_EQ(dest.GetRangeCount(), 3);
  EXPECT_EQ(dest.InterpolateMethod(), 1);
  EXPECT_EQ(dest.CalculationMode(), TCalculationMode::StdDev2);
  EXPECT_EQ(dest.OtherColor(), 0x123456);
  EXPECT_TRUE(dest.UseAllOthersColor());
  EXPECT_EQ(dest.RoundBy(), 0.25);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(dest.GetRangeMin(i), source.GetRangeMin(i));
    EXPECT_EQ(dest.GetRangeMax(i), source.GetRangeMax(i));
    EXPECT_EQ(dest.GetRangeColor(i), source.GetRangeColor(i));
    EXPECT_EQ(dest.GetRangeLabel(i), source.GetRangeLabel(i));
  }
  EXPECT_EQ(dest.GetRangeItem(1).Value(), 7);
  // Fixed is copied as the source reports it, so the old last range stays fixed inside.
  dest.AddRange();
  EXPECT_TRUE(dest.GetRangeFixed(2));

  // Only range 0's colour differs. After Assign, dest is changed and all three items report
  // changed, not only the recoloured one.
  source.SetRangeColor(0, 1);
  dest.Assign(source);
  EXPECT_TRUE(dest.GetChanged());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(dest.GetRangeItem(i).Changed());

  // Assigning onto itself must not clear the ranges before reading them back.
  dest.Assign(dest);  // onto itself: nothing is lost
  EXPECT_EQ(dest.GetRangeCount(), 3);
}

TEST(RangeItem, AssignTakesTheSourcesChangedFlag) {
  TRangeItem source;
  source.SetColor(0x00FF00);
  source.SetMinValue(1);
  source.SetMaxValue(2);
  source.SetFixed(true);
  source.SetLabel("Low");
  source.SetChanged(false);
  TRangeItem dest;
  dest.Assign(source);
  EXPECT_EQ(dest.Color(), 0x00FF00);
  EXPECT_EQ(dest.MinValue(), 1);
  EXPECT_EQ(dest.MaxValue(), 2);
  EXPECT_TRUE(dest.GetFixed());
  EXPECT_EQ(dest.Label(), "Low");
  EXPECT_FALSE(dest.Changed());
  // Clear returns the item to white and not fixed, and marks it changed even though it had just
  // been assigned unchanged.
  dest.Clear();
  EXPECT_TRUE(dest.Changed());
  EXPECT_EQ(dest.Color(), 0xFFFFFF);
  EXPECT_FALSE(dest.GetFixed());
}

}  // namespace
}  // namespace quorvan
