/*
 * Converts between the options' colour integers and QColor by byte position. Red is the low byte,
 * green the next and blue the third; the top byte is ignored on reading and written as zero.
 */
#pragma once
// Colour integers ($00BBGGRR) to Qt colours and back.

#include <QColor>

#include "mapsets/options/Color.h"

namespace quorvan {

inline QColor ToQColor(TColor c) {
  const auto u = static_cast<std::uint32_t>(c);
  return QColor(int(u & 0xFFu), int((u >> 8) & 0xFFu), int((u >> 16) & 0xFFu));
}

inline TColor FromQColor(const QColor& c) {
  const QColor rgb = c.toRgb();
  return static_cast<TColor>(std::uint32_t(rgb.red()) | (std::uint32_t(rgb.green()) << 8) |
                             (std::uint32_t(rgb.blue()) << 16));
}

}  // namespace quorvan
