/*
 * Builds colour ramps and the conversions they use. A colour is split into red (low byte), green
 * and blue bytes, then scaled to 0..1 floats and stepped either in RGB or through HSV. The result
 * is floored back into bytes. StartRamp checks the count and the list size and writes both ends
 * before either ramp fills the colours between them.
 */
#include "mapsets/options/ColorRamps.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "platform/host/Services.h"

namespace quorvan {
namespace {

// Colours are $00BBGGRR, so red is the low byte and blue the third.
std::uint8_t Red(TColor c) { return static_cast<std::uint8_t>(c & 0xFF); }
std::uint8_t Green(TColor c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
std::uint8_t Blue(TColor c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

TColor FromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

TColor FromFloats(float rf, float gf, float bf) {
  std::uint8_t r, g, b;
  RGBFloatsToBytes(r, g, b, rf, gf, bf);
  return FromBytes(r, g, b);
}

void ToFloats(TColor c, float& rf, float& gf, float& bf) {
  c = ClearColorHighByte(c);
  ColorToRGBFloats(Red(c), Green(c), Blue(c), rf, gf, bf);
}

// Sets both ends; false (with the error shown) when the list cannot take the ramp.
bool StartRamp(const char* routine, TColor startColor, TColor endColor, int count,
               std::span<TColor> colors) {
  QString error;
  // For example, a count of 3 needs 5 entries: both ends plus three between them.
  if (count < 0)
    error = QStringLiteral("%1: the number of colours between the ends cannot be negative (%2).")
                .arg(QLatin1String(routine))
                .arg(count);
  else if (colors.size() < std::size_t(count) + 2)
    error = QStringLiteral("%1: the colour list holds %2 entries where %3 are needed.")
                .arg(QLatin1String(routine))
                .arg(colors.size())
                .arg(qint64(count) + 2);
  if (!error.isEmpty()) {
    host::Prompts().ShowError(error);
    return false;
  }
  colors[0] = startColor;
  // The end goes at index count + 1, which is 4 for a count of 3.
  colors[std::size_t(count) + 1] = endColor;
  return true;
}

}  // namespace

void InterpolateColorsRGB(TColor startColor, TColor endColor, int count, std::span<TColor> colors) {
  if (!StartRamp("InterpolateColorsRGB", startColor, endColor, count, colors)) return;
  float r, g, b, r2, g2, b2;
  ToFloats(startColor, r, g, b);
  ToFloats(endColor, r2, g2, b2);
  // count + 1 equal steps span the ends. For red 0 to 1 with count 3, dr is 0.25, and the three
  // colours between get red bytes 63, 127 and 191.
  const float n = float(count) + 1;
  const float dr = (r2 - r) / n, dg = (g2 - g) / n, db = (b2 - b) / n;
  for (int i = 1; i <= count; ++i) {
    r += dr;
    g += dg;
    b += db;
    colors[std::size_t(i)] = FromFloats(r, g, b);
  }
}

void InterpolateColorsHSV(TColor startColor, TColor endColor, int count, std::span<TColor> colors) {
  if (!StartRamp("InterpolateColorsHSV", startColor, endColor, count, colors)) return;
  float r, g, b, h, s, v, h2, s2, v2;
  ToFloats(startColor, r, g, b);
  // A grey end yields hue -1, which the stepping below starts from or heads toward.
  RGBToHSV(h, s, v, r, g, b);
  ToFloats(endColor, r, g, b);
  RGBToHSV(h2, s2, v2, r, g, b);
  const float n = float(count) + 1;
  const float dh = (h2 - h) / n, ds = (s2 - s) / n, dv = (v2 - v) / n;
  for (int i = 1; i <= count; ++i) {
    // The hue is stepped linearly and clamped, so a -1 from a grey end cannot push it below 0, and
    // it never wraps around 360.
    h = std::clamp(h + dh, 0.0f, 360.0f);
    v += dv;
    s += ds;
    HSVToRGB(r, g, b, h, s, v);
    colors[std::size_t(i)] = FromFloats(r, g, b);
  }
}

void ColorToRGBFloats(std::uint8_t r, std::uint8_t g, std::uint8_t b, float& rf, float& gf, float& bf) {
  rf = r / 255.0f;
  gf = g / 255.0f;
  bf = b / 255.0f;
}

void RGBFloatsToBytes(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, float rf, float gf, float bf) {
  const auto toByte = [](float x) {
    // !(x > 0) sends negatives and NaN alike to 0.
    if (!(x > 0)) return std::uint8_t(0);  // NaN too
    // Values above 1 are cut to 1, so 1.0 gives 255 and 0.5 gives floor(127.5) = 127.
    return static_cast<std::uint8_t>(std::floor(double(std::min(x, 1.0f)) * 255));
  };
  r = toByte(rf);
  g = toByte(gf);
  b = toByte(bf);
}

float MaxOf3(float a, float b, float c) { return std::max(std::max(a, b), c); }
float MinOf3(float a, float b, float c) { return std::min(std::min(a, b), c); }

void RGBToHSV(float& h, float& s, float& v, float r, float g, float b) {
  const float max = MaxOf3(r, g, b);
  const float min = MinOf3(r, g, b);
  v = max;
  // Black has max 0, so saturation is set to 0 directly, avoiding a division by zero.
  s = max != 0 ? (max - min) / max : 0;
  if (s == 0) {
    h = -1;
    return;
  }
  const float delta = max - min;
  // The hue sector follows the largest channel. For r 1, g 0.5, b 0, red is max and delta is 1, so
  // h = 0.5 * 60 = 30.
  if (r == max)
    h = (g - b) / delta;
  else if (g == max)
    h = 2 + (b - r) / delta;
  else
    h = 4 + (r - g) / delta;
  h *= 60;
  // Red as max with blue above green gives a negative hue: r 1, g 0, b 0.5 gives -30, stored as
  // 330.
  if (h < 0) h += 360;
}

void HSVToRGB(float& r, float& g, float& b, float h, float s, float v) {
  // A grey ignores the hue, including -1.
  if (s == 0) {
    r = g = b = v;
    return;
  }
  // Any hue maps onto the circle (360 is 0), so the sector below is always one of the six.
  h = std::fmod(h, 360.0f);
  if (h < 0) h += 360;
  int i = static_cast<int>(std::floor(h / 60));
  // Adding 360 to a tiny negative remainder can round to exactly 360 in float, which would give
  // sector 6.
  if (i > 5) i = 5;
  // f is the position within the sector. For h 30, s 1, v 1 it gives sector 0, f 0.5, p 0 and t
  // 0.5, so r 1, g 0.5, b 0: the inverse of the RGBToHSV example.
  const float f = h / 60 - float(i);
  const float p = v * (1 - s);
  const float q = v * (1 - s * f);
  const float t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: r = v, g = t, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = t; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = t, g = p, b = v; break;
    default: r = v, g = p, b = q; break;
  }
}

}  // namespace quorvan
