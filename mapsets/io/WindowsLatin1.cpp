/*
 * Converts between UTF-16 text and code page 1252 bytes, one unit for one byte. A 32-slot table
 * covers the bytes 0x80..0x9F, and every other byte shares its value with its code point.
 */
#include "mapsets/io/WindowsLatin1.h"

#include <array>

namespace quorvan {
namespace {

// Code points of bytes 0x80..0x9F; 0 where the code page defines nothing (kept as is).
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char EncodeOne(char16_t c) {
  if (c < 0x80) return static_cast<char>(c);
  if (c >= 0xA0 && c <= 0xFF) return static_cast<char>(c);
  // A code point found in the table becomes its slot's byte, so slot 3 gives 0x83. A zero slot
  // lets the code point 0x80 plus the slot's index pass as itself, so those bytes read back
  // unchanged.
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == c || (kHighControls[i] == 0 && c == 0x80 + i))
      return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

std::string ToWindowsLatin1(const QString& text) {
  std::string out;
  out.resize(static_cast<std::size_t>(text.size()));
  const QChar* in = text.constData();
  // Each UTF-16 unit gives one byte, so a character outside the basic plane gives two '?'.
  for (qsizetype i = 0; i < text.size(); ++i) out[static_cast<std::size_t>(i)] = EncodeOne(in[i].unicode());
  return out;
}

QString FromWindowsLatin1(std::string_view bytes) {
  QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* dst = out.data();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    char16_t c = b;
    if (b >= 0x80 && b < 0xA0 && kHighControls[b - 0x80] != 0) c = kHighControls[b - 0x80];
    dst[i] = QChar(c);
  }
  return out;
}

}  // namespace quorvan
