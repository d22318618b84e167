// List and number-text helpers of the dialogs.
#include "mapsets/io/TextHelpers.h"

#include <gtest/gtest.h>

#include <clocale>

#include "tests/support/QtPrinters.h"

namespace quorvan {
namespace {

TEST(IndexOfTextInStrings, UpperCasesLettersAToZOnly) {
  const QStringList items{"ft", "ACRES", "m^2", "acres", "\u00e4rea"};
  struct Case {
    const char* text;
    int index;
  } const cases[] = {
      {"acres", 1},  // the first of two matches
      {"FT", 0},     {"M^2", 2}, {"hectares", -1}, {"", -1}, {"\u00e4REA", 4},
      {"\u00c4REA", -1},  // letters beyond a-z keep their case
  };
  for (const Case& c : cases) EXPECT_EQ(IndexOfTextInStrings(items, QString::fromUtf8(c.text)), c.index) << c.text;
  EXPECT_EQ(IndexOfTextInStrings({}, "ft"), -1);
}

TEST(IsFloat, TheProgramsNumberText) {
  struct Case {
    const char* text;
    bool number;
  } const cases[] = {
      {"1.5", true},  {" 2 ", true},   {"-3.4e38", true}, {"1e5", true},   {".5", true},
      {"+7", true},   {"1,5", false},  {"", false},       {"  ", false},   {"abc", false},
      {"1.5x", false}, {"inf", false}, {"nan", false},    {"1 000", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsFloat(c.text), c.number) << c.text;

  // A decimal-comma locale changes nothing: the text goes into equations.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    EXPECT_TRUE(IsFloat("1.5"));
    EXPECT_FALSE(IsFloat("1,5"));
    std::setlocale(LC_ALL, "C");
  }
}

}  // namespace
}  // namespace quorvan
