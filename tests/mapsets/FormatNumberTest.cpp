/*
 * Checks that FormatNumber prints rounded whole numbers with the default locale's group separators
 * inside a range and significant digits outside it. It also checks that ShowHelpTopic opens the
 * program's help file at the given context.
 */
#include "mapsets/options/FormatNumber.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "mapsets/options/ShowHelpTopic.h"
#include "platform/host/fakes/FakeHost.h"
#include "tests/support/QtPrinters.h"

namespace quorvan {
namespace {

class FormatNumberTest : public ::testing::Test {
 protected:
  // Restores the C locale so that a default set by one test does not reach the next.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(FormatNumberTest, WholeNumbersWithSeparatorsInTheirRangeElseSignificantDigits) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  struct Case {
    int digits;
    double x;
    const char* text;
  };
  // The cases put the switch at 10 to the power of digits. With 3 digits, 1000 prints as "1,000",
  // but 999.95 stays below it and rounds to three significant digits, giving 1e+03. 1e9 is past
  // the whole range.
  const Case cases[] = {
      {3, 12345.678, "12,346"}, {3, -12345.678, "-12,346"}, {3, 1000, "1,000"},   {3, 999.95, "1e+03"},
      {3, 12.345, "12.3"},      {3, 2e9, "2e+09"},           {3, 0.5, "0.5"},      {2, 99.5, "1e+02"},
      {2, 100, "100"},          {3, 999999999, "999,999,999"}, {3, 1e9, "1e+09"}, {0, 0.5, "0.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.digits, c.x), QString::fromUtf8(c.text)) << c.x;
}

TEST_F(FormatNumberTest, TheUsersLocaleDecidesTheSeparators) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(FormatNumber(3, 12345.678), "12.346");
  EXPECT_EQ(FormatNumber(3, 12.345), "12,3");
  QLocale::setDefault(QLocale::c());
  // The C locale groups with a comma too.
  EXPECT_EQ(FormatNumber(3, 12345.678), "12,346");
}

TEST(ShowHelpTopic, OpensTheProgramsHelpAtTheTopic) {
  // The fake host records each help request while it lives.
  host::FakeHost fakes;
  ShowHelpTopic(0);
  ShowHelpTopic(1205);
  ASSERT_EQ(fakes.help.topics.size(), 2);
  EXPECT_EQ(fakes.help.topics[0].helpFile, "Quorvan.hlp");
  EXPECT_EQ(fakes.help.topics[0].context, 0);
  EXPECT_EQ(fakes.help.topics[1].context, 1205);
  EXPECT_EQ(fakes.help.topics[1].window, "");
}

}  // namespace
}  // namespace quorvan
