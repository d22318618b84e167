// Numbers in reports, and the names a report gives a categorical map's classes.
#include "controls/common/ReportText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "controls/common/ClassNames.h"

namespace quorvan {
namespace {

TEST(ReportNumber, ACellsValueReadsAsTheFloatItIs) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {double(349.86f), "349.86"},  // not 349.85999, the float's rounding error
      {double(0.1f), "0.1"},
      {double(-2.5f), "-2.5"},
      {1000000, "1000000"},
      {double(1e12f), "1e+12"},
      {-0.0, "0"},
      {1.0 / 3.0, "0.33333333"},  // a computed statistic keeps eight digits
      {349.86, "349.86"},
      {std::numeric_limits<double>::quiet_NaN(), "undefined"},
      {std::numeric_limits<double>::infinity(), "infinite"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReportNumber(c.value), c.text) << c.value;
}

TEST(ClassNames, AClassIsNamedByItsValue) {
  ClassNames names;
  ASSERT_TRUE(names.Parse("2\tSilt Loam\n0\tSilty Clay Loam\n0.1\tTenth\n"));
  EXPECT_EQ(names.Text(0), "Silty Clay Loam");
  EXPECT_EQ(names.Text(2), "Silt Loam");
  EXPECT_EQ(names.Text(double(0.1f)), "Tenth") << "cells are floats";
  EXPECT_EQ(names.Text(1), "1") << "a value without a name is its number";
  EXPECT_EQ(names.Text(7.5), "7.5");
  EXPECT_TRUE(ClassNames().Empty());
  for (const char* bad : {"2 Silt Loam\n", "x\tName\n"}) EXPECT_FALSE(names.Parse(bad)) << bad;
  EXPECT_TRUE(names.Empty()) << "a malformed text keeps no names";
}

}  // namespace
}  // namespace quorvan
