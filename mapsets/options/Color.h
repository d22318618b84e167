#pragma once
// Colour integers. In memory, in the settings store and in map-set files a colour is
// $00BBGGRR (red in the low byte); template files keep $00RRGGBB, the order of web colour codes.
// Signed, so the negative system-colour values of stored files read back unchanged.

#include <cstdint>

namespace quorvan {

using TColor = std::int32_t;

inline constexpr TColor ClearColorHighByte(TColor c) {
  return static_cast<TColor>(static_cast<std::uint32_t>(c) & 0x00FFFFFFu);
}

// $00BBGGRR to $00RRGGBB; the top byte is dropped.
inline constexpr TColor ColorToRGBValue(TColor c) {
  const auto u = static_cast<std::uint32_t>(c);
  return static_cast<TColor>(((u & 0xFFu) << 16) | (u & 0xFF00u) | ((u >> 16) & 0xFFu));
}

// $00RRGGBB to $00BBGGRR; the top byte is dropped.
inline constexpr TColor RGBValueToColor(TColor v) { return ColorToRGBValue(v); }

}  // namespace quorvan
