#pragma once
// The one null-cell test of the program. 3.4e38 marks a cell without a value in every cell
// matrix and grid file; anything above 0.99 of it, and NaN, counts as null. Code that stores
// cells writes exactly NullCellValue for every value that tests null.

namespace quorvan {

inline constexpr double NullCellValue = 3.4e38;
inline constexpr double NullCellThreshold = 0.99 * NullCellValue;

// True above the threshold (strictly) and for NaN, which compares false with everything.
constexpr bool IsNullCellValue(double x) { return !(x <= NullCellThreshold); }

}  // namespace quorvan
