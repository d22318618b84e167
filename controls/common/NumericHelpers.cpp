/*
 * Implements the tolerant comparison and the null-skipping helpers, and a progress trace whose
 * sink and mark count are file-level state shared by StartProgress, ProgressMark and
 * ProgressLineEnd.
 */
#include "controls/common/NumericHelpers.h"

#include <cmath>

namespace quorvan {
namespace {

std::ostream* progressSink = nullptr;
int progressMarks = 0;

}  // namespace

bool NearlyEqualByExponents(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) {
    // A NaN cell counts as null, so it matches the null value as well as another NaN.
    const double other = std::isnan(a) ? b : a;
    return std::isnan(other) || NearlyEqual(other, NullCellValue);
  }
  // Equal values, including equal infinities, are settled here without frexp.
  if (!(a < b) && !(a > b)) return true;
  if (std::isinf(a) || std::isinf(b)) return false;  // frexp gives no exponent for them
  int exponentA = 0;
  int exponentB = 0;
  const double mantissaA = std::frexp(a, &exponentA);
  const double mantissaB = std::frexp(b, &exponentB);
  if (exponentA != exponentB) return false;
  // frexp gives mantissa magnitudes in [0.5, 1); for example 1.0 and 1.000004 give 0.5 and
  // 0.500002, and the doubled difference of 0.000004 is below the limit.
  return std::fabs(2.0 * (mantissaA - mantissaB)) < 0.00001;
}

double MaxIgnoringNull(double value, double current) {
  if (IsNullCell(value)) return current;
  return value > current ? value : current;
}

double MinIgnoringNull(double value, double current) {
  if (IsNullCell(value)) return current;
  return value < current ? value : current;
}

double AbsoluteValue(double x) { return x >= 0 ? x : -x; }

double RoundHalfAway(double x) { return x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5); }

void SetProgressSink(std::ostream* sink) { progressSink = sink; }

void StartProgress(std::string_view text) {
  if (progressSink) *progressSink << text;
  progressMarks = 0;
}

void ProgressMark() {
  if (progressSink) *progressSink << '+';
  // After the 50th mark the count restarts at 1, so every later line holds 49 marks before its
  // break.
  if (++progressMarks == 50) {
    if (progressSink) *progressSink << '\n';
    progressMarks = 1;
  }
}

void ProgressLineEnd() {
  if (progressSink) *progressSink << '\n';
}

std::int32_t CellCount(double value) {
  if (!std::isfinite(value)) return 0;
  // Example: 2.5 rounds to 3, while 0.4 rounds to 0 and -1 stays -1, and those last two give 0.
  const double rounded = RoundHalfAway(value);
  if (rounded < 1) return 0;
  return rounded >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(rounded);
}

}  // namespace quorvan
