// Numbers as windows show them and as users type them, under locales with either decimal mark.
#include "platform/text/LocaleNumbers.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <limits>

#include "tests/support/QtFiles.h"

namespace quorvan {
namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kFrench(QLocale::French, QLocale::France);
const QLocale kBritish(QLocale::English, QLocale::UnitedKingdom);

TEST(LocaleNumbers, ShownWithTheLocalesDecimalMarkAndTheDigitsOfTheCForm) {
  const struct {
    QLocale locale;
    const char* general;  // -1234.5678 to 6 digits
    const char* fixed;    // 0.5 to 2 decimals
    const char* tiny;     // 2.5e-05
  } cases[] = {
      {kGerman, "-1234,57", "0,50", "2,5e-05"},
      {kFrench, "-1234,57", "0,50", "2,5e-05"},
      {kBritish, "-1234.57", "0.50", "2.5e-05"},
      {QLocale::c(), "-1234.57", "0.50", "2.5e-05"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    test::UserLocale user(c.locale);
    EXPECT_EQ(LocaleGeneral(-1234.5678, 6), c.general);
    EXPECT_EQ(LocaleFixed(0.5, 2), c.fixed);
    EXPECT_EQ(LocaleGeneral(2.5e-5, 6), c.tiny);
    // What a window shows reads back as the same number.
    double back = 0;
    ASSERT_TRUE(ReadLocaleNumber(LocaleGeneral(-1234.5678, 6), back));
    EXPECT_EQ(back, -1234.57);
  }
}

TEST(LocaleNumbers, TypedInTheLocalesFormOrInC) {
  const double refused = std::numeric_limits<double>::quiet_NaN();
  const struct {
    QLocale locale;
    const char* text;
    double value;  // NaN: refused
  } cases[] = {
      {kFrench, "40,5", 40.5},
      {kFrench, " -2,5 ", -2.5},
      {kFrench, "40.5", 40.5},
      {kFrench, "1e3", 1000},
      {kFrench, "1,5e3", 1500},
      {kFrench, "1\u202f234,5", 1234.5},
      {kGerman, "40,5", 40.5},
      {kGerman, "40.5", 40.5},
      // A point before three digits groups thousands, as the program shows them to this user.
      {kGerman, "1.234", 1234},
      {kGerman, "1.234,5", 1234.5},
      {kBritish, "40.5", 40.5},
      {kBritish, "1,234", 1234},
      {kBritish, "40,5", refused},
      {QLocale::c(), "40,5", refused},
      {kFrench, "40,5 m", refused},
      {kFrench, "4x", refused},
      {kFrench, "1,2,3", refused},
      {kFrench, "", refused},
      {kFrench, "inf", refused},
      {kFrench, "nan", refused},
      {kFrench, "1e999", refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString() + " \"" + c.text + "\"");
    test::UserLocale user(c.locale);
    double value = 7;
    const bool read = ReadLocaleNumber(QString::fromUtf8(c.text), value);
    EXPECT_EQ(read, !std::isnan(c.value));
    if (read)
      EXPECT_EQ(value, c.value);
    else
      EXPECT_EQ(value, 7) << "a refused text leaves the value alone";
  }
}

// A step or a file gets the C form of what was typed; a length keeps its unit.
TEST(LocaleNumbers, TypedTextGivesItsCForm) {
  const struct {
    QLocale locale;
    QString (*convert)(const QString&);
    const char* typed;
    const char* written;
  } cases[] = {
      {kFrench, CNumberOf, "40,5", "40.5"},
      {kFrench, CNumberOf, "0,50", "0.50"},
      {kFrench, CNumberOf, "0.0", "0.0"},
      {kFrench, CNumberOf, "1\u202f234,5", "1234.5"},
      {kFrench, CNumberOf, "-9999", "-9999"},
      {kFrench, CNumberOf, "KLYN_NULL", "KLYN_NULL"},
      {kFrench, LeadingNumberInC, "40,5 m", "40.5 m"},
      {kFrench, LeadingNumberInC, " 40,5m", " 40.5m"},
      {kFrench, LeadingNumberInC, "2,5e1 ft", "25 ft"},
      {kFrench, LeadingNumberInC, "16 ft", "16 ft"},
      {kFrench, LeadingNumberInC, "m 40,5", "m 40,5"},
      {kFrench, LeadingNumberInC, "", ""},
      {kBritish, LeadingNumberInC, "40.5 m", "40.5 m"},
      {kBritish, LeadingNumberInC, "40,5 m", "40,5 m"},  // no decimal comma here
      {kFrench, NotANumberMessage, " 4x ", "\"4x\" is not a number: write one as 2,5 or 2.5."},
      {kBritish, NotANumberMessage, "4x", "\"4x\" is not a number: write one as 2.5."},
  };
  for (const auto& c : cases) {
    test::UserLocale user(c.locale);
    EXPECT_EQ(c.convert(QString::fromUtf8(c.typed)), QString::fromUtf8(c.written)) << c.typed;
  }
}

}  // namespace
}  // namespace quorvan
