#pragma once
// Numbers as dialogs and reports show them, in the user's locale.

#include <QString>

namespace quorvan {

// A whole number with thousands separators when 10^Digits <= |x| < 1e9 ("12,346" for
// (3, 12345.678)); otherwise x with Digits significant digits ("12.3" for (3, 12.345)).
QString FormatNumber(int digits, double x);

}  // namespace quorvan
