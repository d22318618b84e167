#pragma once
// The one null-cell test of the program. 3.4e38 marks a cell without a value in every cell
// matrix and grid file; anything above 0.99 of it, anything below the most negative single-
// precision number (grid files hold single precision: the analysis modules would see it as
// null, so the program does too), and NaN count as null. Code that stores cells writes
// exactly NullCellValue for every value that tests null.

namespace quorvan {

inline constexpr double NullCellValue = 3.4e38;
inline constexpr double NullCellThreshold = 0.99 * NullCellValue;
inline constexpr double LowestCellValue = -3.4028234663852886e38;  // -FLT_MAX

// True above the threshold (strictly), below the lowest value, and for NaN, which compares
// false with everything.
constexpr bool IsNullCellValue(double x) { return !(x <= NullCellThreshold && x >= LowestCellValue); }

// The numbers a step or an equation may type where a cell value belongs, and the message
// that says so: a number typed must not test null, or it would be stored as null without a
// word. The check takes the message's bounds exactly, both inside what a cell holds.
inline constexpr double LowestTypedCellValue = -3.4e38;
inline constexpr double HighestTypedCellValue = 3.3e38;
inline constexpr const char* CellRangeText = "from -3.4e38 to 3.3e38";
constexpr bool IsTypedCellValue(double x) { return x >= LowestTypedCellValue && x <= HighestTypedCellValue; }
static_assert(!IsNullCellValue(LowestTypedCellValue) && !IsNullCellValue(HighestTypedCellValue) &&
              !IsNullCellValue(static_cast<float>(LowestTypedCellValue)) &&
              !IsNullCellValue(static_cast<float>(HighestTypedCellValue)));

}  // namespace quorvan
