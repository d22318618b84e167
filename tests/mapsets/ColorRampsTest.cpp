// Colour byte orders, RGB/HSV conversions and the ramps between fixed colours.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "mapsets/options/Color.h"
#include "mapsets/options/ColorRamps.h"
#include "platform/host/fakes/FakeHost.h"

namespace quorvan {
namespace {

TEST(Color, ByteOrdersSwapRedAndBlueAndDropTheTopByte) {
  // The lowest and third bytes swap: bytes 00 FF 80 00 become 00 00 80 FF.
  EXPECT_EQ(ColorToRGBValue(0x00FF8000), 0x000080FF);
  EXPECT_EQ(RGBValueToColor(0x000080FF), 0x00FF8000);
  EXPECT_EQ(ColorToRGBValue(0x00123456), 0x00563412);
  // The top byte FF is dropped first, then the swap turns 0000FF into FF0000.
  EXPECT_EQ(ColorToRGBValue(static_cast<TColor>(0xFF0000FF)), 0x00FF0000);
  EXPECT_EQ(ClearColorHighByte(static_cast<TColor>(0x80FF8000)), 0x00FF8000);
  EXPECT_EQ(ClearColorHighByte(-16777211), 5);  // a system colour, $FF000005
}

TEST(ColorRamps, RgbStepsEachChannelAndKeepsTheEnds) {
  std::array<TColor, 5> colors{};
  // Three steps fill five slots, the two ends plus three between them. Blue steps by 255/4 =
  // 63.75, and the truncated values are 63, 127 and 191, that is 3F, 7F and BF.
  InterpolateColorsRGB(0x000000, 0x0000FF, 3, colors);
  EXPECT_EQ(colors, (std::array<TColor, 5>{0x000000, 0x00003F, 0x00007F, 0x0000BF, 0x0000FF}));

  // Down in blue, up in green; the ends are stored as given, top byte and all.
  std::array<TColor, 3> two{};
  const TColor start = static_cast<TColor>(0x02FF0000);
  InterpolateColorsRGB(start, 0x0000FF00, 1, two);
  EXPECT_EQ(two[0], start);
  // The middle slot holds 127.5 truncated to 7F in both blue, falling, and green, rising; the
  // start's top byte 02 does not reach it.
  EXPECT_EQ(two[1], 0x007F7F00);
  EXPECT_EQ(two[2], 0x0000FF00);
}

TEST(ColorRamps, RgbHsvRoundTrip) {
  struct Case {
    float r, g, b, h, s, v;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 1, 1},     {1, 1, 0, 60, 1, 1},       {0, 1, 0, 120, 1, 1},
      {0, 1, 1, 180, 1, 1},   {0, 0, 1, 240, 1, 1},      {1, 0, 1, 300, 1, 1},
      {1, 0.5f, 0, 30, 1, 1}, {0.5f, 0.25f, 0.25f, 0, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    float h, s, v, r, g, b;
    // Outputs come first in the argument list and inputs after, for both conversions.
    RGBToHSV(h, s, v, c.r, c.g, c.b);
    EXPECT_NEAR(h, c.h, 1e-4) << c.r << " " << c.g << " " << c.b;
    EXPECT_NEAR(s, c.s, 1e-6);
    EXPECT_NEAR(v, c.v, 1e-6);
    HSVToRGB(r, g, b, h, s, v);
    EXPECT_NEAR(r, c.r, 1e-6);
    EXPECT_NEAR(g, c.g, 1e-6);
    EXPECT_NEAR(b, c.b, 1e-6);
  }
  float r, g, b;
  HSVToRGB(r, g, b, 360, 1, 1);  // 360 is red, as 0
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 0);
}

TEST(ColorRamps, GreyHasNoHue) {
  float h, s, v;
  RGBToHSV(h, s, v, 0.5f, 0.5f, 0.5f);
  // A hue of -1 marks a grey, where the hue is undefined.
  EXPECT_EQ(h, -1);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(v, 0.5f);
  RGBToHSV(h, s, v, 0, 0, 0);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(s, 0);
}

TEST(ColorRamps, HsvHueRunsStraightAndStartsAtZeroFromGrey) {
  std::array<TColor, 3> colors{};
  // TColor keeps red in its low byte, so 0x0000FF is red and 0xFF0000 is blue; one step lands on
  // the middle hue, 120.
  InterpolateColorsHSV(0x0000FF, 0xFF0000, 1, colors);  // red to blue: hue 0 to 240
  EXPECT_EQ(colors[1], 0x00FF00);                       // through green (120), not magenta

  // Grey $808080 to red: hue -1 to 0 is clamped to 0, saturation 0.5, value half way.
  InterpolateColorsHSV(0x808080, 0x0000FF, 1, colors);
  EXPECT_EQ(colors[0], 0x808080);
  // Value runs from 0.5 to 1, so the midpoint is 0.75, and 0.75 × 255 truncates to 191, BF. The
  // other channels get 0.75 × (1 − 0.5) × 255 = 95.6, truncated to 95, 5F.
  EXPECT_EQ(colors[1], 0x5F5FBF);
  EXPECT_EQ(colors[2], 0x0000FF);
}

TEST(ColorRamps, ShortListShowsAnErrorAndFillsNothing) {
  host::FakeHost host;
  std::vector<TColor> colors(4, 7);
  // Three steps need five slots and the list has four, so an error is shown and the list is left
  // as it was.
  InterpolateColorsRGB(0, 0xFFFFFF, 3, colors);
  // A negative step count is refused the same way.
  InterpolateColorsHSV(0, 0xFFFFFF, -2, colors);
  ASSERT_EQ(host.prompts.messages.size(), 2);
  EXPECT_TRUE(host.prompts.messages[0].text.startsWith("InterpolateColorsRGB: "));
  EXPECT_EQ(host.prompts.messages[0].icon, host::MessageIcon::Error);
  EXPECT_TRUE(host.prompts.messages[1].text.startsWith("InterpolateColorsHSV: "));
  EXPECT_EQ(colors, std::vector<TColor>(4, 7));

  // Zero steps with a span of two writes just the two ends and adds no message.
  InterpolateColorsRGB(0x10, 0x20, 0, std::span(colors).first(2));  // just the two ends
  EXPECT_EQ(colors, (std::vector<TColor>{0x10, 0x20, 7, 7}));
  EXPECT_EQ(host.prompts.messages.size(), 2);
}

}  // namespace
}  // namespace quorvan
