/*
 * Checks FontToString and StringToFont, which write and read a font as ten comma-separated items.
 * A family with spaces is quoted, with doubled quotes inside. Text without exactly ten well-formed
 * items is refused and the font is left as it was. The third item, a height, decides the size when
 * it is not zero.
 */
#include "mapsets/options/FontText.h"

#include <gtest/gtest.h>

#include "tests/support/QtPrinters.h"

namespace quorvan {
namespace {

TFont Arial7() {
  TFont font;
  font.font.setFamily("Arial");
  font.font.setPointSize(7);
  return font;
}

TEST(FontText, TenItemsInTheirOrder) {
  TFont font = Arial7();
  font.font.setItalic(true);
  font.font.setStrikeOut(true);
  font.color = 0x0000FF;
  // 0x0000FF is written as 255. The last four items are bold, italic, underline and strikeout, as
  // 0 or 1.
  EXPECT_EQ(FontToString(font), "Arial,7,-9,0,255,1,0,1,0,1");

  font.font.setFamily("Times New Roman");
  font.font.setPointSize(12);
  font.pitch = 1;
  EXPECT_EQ(FontToString(font), "\"Times New Roman\",12,-16,1,255,1,0,1,0,1");
}

TEST(FontText, TextReadsBackAsWritten) {
  for (const char* text :
       {"\"Times New Roman\",12,-16,2,255,0,1,1,1,1", "Arial,7,-9,0,0,1,0,0,0,0",
        "Courier,11,-15,1,-2147483640,238,0,0,1,0", "\"Odd, \"\"quoted\"\" name\",8,-11,0,0,1,0,0,0,0"}) {
    TFont font;
    ASSERT_TRUE(StringToFont(QString::fromUtf8(text), font)) << text;
    EXPECT_EQ(FontToString(font), QString::fromUtf8(text));
  }
}

TEST(FontText, NotTenItemsLeavesTheFontUnchanged) {
  TFont font = Arial7();
  font.font.setBold(true);
  const TFont before = font;
  EXPECT_FALSE(StringToFont("Courier,9,-12,0,0,1,0,0,0", font));          // nine items
  EXPECT_FALSE(StringToFont("Courier,9,-12,0,0,1,0,0,0,0,0", font));      // eleven
  EXPECT_FALSE(StringToFont("Courier,9,-12,fixed,0,1,0,0,0,0", font));    // a number that is none
  EXPECT_FALSE(StringToFont("", font));
  // The whole font still equals its copy after all four refusals.
  EXPECT_EQ(font, before);
}

TEST(FontText, StyleItemsSwitchStylesOnlyByOne) {
  TFont font = Arial7();
  font.font.setBold(true);
  font.font.setUnderline(true);
  ASSERT_TRUE(StringToFont("Arial,7,-9,0,0,1,0,0,0,0", font));
  EXPECT_FALSE(font.font.bold());
  EXPECT_FALSE(font.font.underline());
  // Only 1 turns a style on; "yes" and 2 leave italic and underline off.
  ASSERT_TRUE(StringToFont("Arial,7,-9,0,0,1,1,yes,2,1", font));
  EXPECT_TRUE(font.font.bold());
  EXPECT_FALSE(font.font.italic());
  EXPECT_FALSE(font.font.underline());
  EXPECT_TRUE(font.font.strikeOut());
}

TEST(FontText, HeightDecidesTheSize) {
  TFont font;
  // A negative height h gives round(-h * 3 / 4) points, so -13 gives 10 and overrides the 20.
  ASSERT_TRUE(StringToFont("Arial,20,-13,0,0,1,0,0,0,0", font));
  EXPECT_EQ(font.font.pointSize(), 10);
  // A zero height keeps the size item, and pitch 2 gives fixed pitch.
  ASSERT_TRUE(StringToFont("Arial,20,0,2,0,1,0,0,0,0", font));
  EXPECT_EQ(font.font.pointSize(), 20);
  EXPECT_TRUE(font.font.fixedPitch());
  ASSERT_TRUE(StringToFont("Arial,20,15,0,0,1,0,0,0,0", font));
  EXPECT_EQ(font.font.pixelSize(), 15);
  EXPECT_EQ(FontToString(font), "Arial,11,15,0,0,1,0,0,0,0");
  ASSERT_TRUE(StringToFont("Arial,20,-2147483648,0,0,1,0,0,0,0", font));  // the most negative height
  // By the same rule the most negative int gives 1610612736 points without overflowing.
  EXPECT_EQ(font.font.pointSize(), 1610612736);
}

}  // namespace
}  // namespace quorvan
