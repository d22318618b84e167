#pragma once
// Colour ramps between the fixed colours of a shading theme, and the RGB/HSV conversions they
// run on. Channels are single-precision floats from 0 to 1; hue is in degrees, -1 for a grey.

#include <cstdint>
#include <span>

#include "mapsets/options/Color.h"

namespace quorvan {

// Colors[0] = StartColor, Colors[Count + 1] = EndColor and Count colours evenly between them,
// stepping the red, green and blue channels (RGB) or hue, saturation and value (HSV; the hue
// runs straight from start to end, never around 360). Colors must hold Count + 2 entries; when
// it does not, or on any other error, the message is shown in an error box and the fill stops.
void InterpolateColorsRGB(TColor startColor, TColor endColor, int count, std::span<TColor> colors);
void InterpolateColorsHSV(TColor startColor, TColor endColor, int count, std::span<TColor> colors);

void ColorToRGBFloats(std::uint8_t r, std::uint8_t g, std::uint8_t b, float& rf, float& gf, float& bf);
// Each float clamped to 0..1, then Floor(x * 255).
void RGBFloatsToBytes(std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, float rf, float gf, float bf);

float MaxOf3(float a, float b, float c);
float MinOf3(float a, float b, float c);

void RGBToHSV(float& h, float& s, float& v, float r, float g, float b);
void HSVToRGB(float& r, float& g, float& b, float h, float s, float v);

}  // namespace quorvan
