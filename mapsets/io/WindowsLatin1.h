#pragma once
// Text of the files exchanged with other programs is Windows Latin 1 (code page 1252), the
// character set the MIF header declares and the one dBase readers assume without a code page.

#include <QString>

#include <string>
#include <string_view>

namespace quorvan {

// Characters that code page 1252 cannot hold become '?'.
std::string ToWindowsLatin1(const QString& text);
// The five bytes that code page 1252 leaves undefined map to the same code points.
QString FromWindowsLatin1(std::string_view bytes);

}  // namespace quorvan
