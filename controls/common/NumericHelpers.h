#pragma once
// Free numeric helpers of the control library: the tolerant comparison that decides whether a
// cell is null, maximum and minimum that skip nulls, rounding, and the text progress trace.

#include <cstdint>
#include <ostream>
#include <string_view>

namespace quorvan {

// The value that marks a missing cell in .v files and in the operations.
inline constexpr double NullCellValue = 3.4e38;

// True when a equals b, or both have the same binary exponent and their mantissas (frexp)
// differ by less than 0.000005. NaN is nearly equal only to NaN and to the null value.
bool NearlyEqualByExponents(double a, double b);

// NearlyEqualByExponents with the usual answers inline: values further apart than 2e-5 of the
// larger cannot share an exponent with mantissas 0.000005 apart (the margin covers rounding
// among subnormals). NaN and infinities take the full test.
inline bool NearlyEqual(double a, double b) {
  if (a == b) return true;
  const double difference = a > b ? a - b : b - a;
  const double magnitudeA = a < 0 ? -a : a;
  const double magnitudeB = b < 0 ? -b : b;
  if (difference > 2e-5 * (magnitudeA > magnitudeB ? magnitudeA : magnitudeB)) return false;
  return NearlyEqualByExponents(a, b);
}

// NearlyEqual(value, NullCellValue), with a quick answer for the values far below it; a value
// below the most negative single-precision number is null too, as it is everywhere in the
// program.
inline bool IsNullCell(double value) {
  // Nothing below 2^127 shares the null value's binary exponent; NaN fails the comparison.
  if (value < 1.7014118346046923e38) return value < -3.4028234663852886e38;
  // The null value as a float cell holds it, the usual null, without the full test.
  if (value == static_cast<double>(static_cast<float>(NullCellValue))) return true;
  return NearlyEqual(value, NullCellValue);
}

// current when value is null, else the larger (smaller) of the two.
double MaxIgnoringNull(double value, double current);
double MinIgnoringNull(double value, double current);

double AbsoluteValue(double x);

// floor(x + 0.5) for x >= 0, ceil(x - 0.5) below 0.
double RoundHalfAway(double x);

// A count of cells (a reach, a number of neighbours) that a host sends as a number: rounded
// half away from 0, and 0 for a value that is not finite or rounds below 1, which callers
// refuse. Counts beyond any map stop at the largest 32-bit one.
std::int32_t CellCount(double value);

// The progress trace: StartProgress writes the text and resets the mark count; ProgressMark
// writes "+" and breaks the line once 50 marks have been counted (then counts from 1).
// The trace goes to the sink set here, or nowhere (the default): a control module has no
// console worth writing to. The sink and the count belong to the module.
void SetProgressSink(std::ostream* sink);
void StartProgress(std::string_view text);
void ProgressMark();
// Ends the trace's line (an operation writes one after its last mark).
void ProgressLineEnd();

}  // namespace quorvan
