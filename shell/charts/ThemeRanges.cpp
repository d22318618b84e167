#include "shell/charts/ThemeRanges.h"

#include <QString>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "mapsets/options/ColorRamps.h"
#include "mapsets/options/ErrorBox.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

// Beyond this a value has no whole-number form to round.
constexpr double kRoundLimit = 9.2e18;

// Halves to the even neighbour, as the default floating-point rounding does.
double RoundHalfEven(double x) { return std::nearbyint(x); }

void ShowFailure(const char* routine, const std::exception& e) {
  ShowErrorBox(QString::fromLatin1(routine) + QString::fromUtf8(e.what()), QStringLiteral("Error"));
}

}  // namespace

double RoundToStep(double step, double value) {
  if (!(step > 0) || !(std::abs(value) < kRoundLimit)) return value;
  if (step >= 1) {
    if (step >= kRoundLimit) return value;
    auto c = static_cast<std::int64_t>(RoundHalfEven(value));
    const auto s = static_cast<std::int64_t>(RoundHalfEven(step));
    const std::int64_t r = c % s;
    if (r != 0) c = value > 0 ? c + (s - r) : c - (s + r);
    return static_cast<double>(c);
  }
  const long long whole = std::llround(1 / step);
  const int decimals = int(std::to_string(whole).size()) - 1;
  double rounded = value;
  ParseDouble(FormatFixed(value, decimals), rounded);
  return rounded;
}

bool CalculateRangeExtrema(const TGrid& layer, const TGridTheme& theme, double min, double max,
                           TRangeExtrema& e) {
  const TUnivariateStatistics& s = layer.Statistics();
  switch (theme.CalculationMode()) {
    case TCalculationMode::CustomMinMaxIncrement:
      e = {std::min(min, s.Minimum), min, max, std::max(max, s.Maximum)};
      return true;
    case TCalculationMode::EqualRanges:
    case TCalculationMode::EqualCount:
      e = {min, min, max, max};
      return true;
    case TCalculationMode::StdDev1:
    case TCalculationMode::StdDev2:
    case TCalculationMode::StdDev3: {
      const int k = int(theme.CalculationMode()) - int(TCalculationMode::StdDev1) + 1;
      const double innerLow = s.Mean - k * s.StdDev, innerHigh = s.Mean + k * s.StdDev;
      e = {std::min(innerLow, s.Minimum), innerLow, innerHigh, std::max(innerHigh, s.Maximum)};
      return true;
    }
    case TCalculationMode::UserDefinedRanges:
      break;
  }
  return false;
}

namespace {

void PopulateEqualRanges(TGridTheme& theme, double f, double l) {
  const int n = theme.GetRangeCount();
  const double step = theme.RoundBy();
  double lower = f;
  for (int i = 0; i < n; ++i) {
    const double upper = i == n - 1 ? l : RoundToStep(step, std::abs(l - f) / n + lower);
    theme.SetRangeBounds(i, lower, upper);
    lower = RoundToStep(step, upper);
  }
}

void PopulateEqualCount(const TGrid& layer, TGridTheme& theme) {
  const int n = theme.GetRangeCount();
  const double step = theme.RoundBy();
  auto R = [step](double v) { return RoundToStep(step, v); };
  const TUnivariateStatistics& s = layer.Statistics();
  const std::vector<double>& values = layer.SortedValues();
  const long long count = static_cast<long long>(values.size());
  if (count == 0) {
    for (int i = 0; i < n; ++i) theme.SetRangeBounds(i, R(s.Minimum), R(s.Maximum));
    return;
  }
  auto value = [&values](long long position) { return values[std::size_t(position - 1)]; };
  // Fewer than half as many values as ranges would round the step to 0: take one value per
  // range, and leave the ranges the values do not reach empty at the top.
  long long a = std::min(static_cast<long long>(RoundHalfEven(double(count) / n)), count);
  const bool sparse = a == 0;
  if (sparse) a = 1;
  double lower = R(value(1));
  long long p = a;
  int reached = 0;
  for (int i = 1; i <= n; ++i) {
    theme.SetRangeBounds(i - 1, lower, R(value(p)));
    reached = i;
    if (i == n || p + a > count) break;
    lower = R(value(p));
    p += a;
  }
  if (sparse)
    for (int i = reached; i < n; ++i) theme.SetRangeBounds(i, R(s.Maximum), R(s.Maximum));
  if (n < 2)
    theme.SetRangeBounds(0, R(s.Minimum), R(s.Maximum));
  else
    theme.SetRangeBounds(n - 1, theme.GetRangeMax(n - 2), R(s.Maximum));
}

void PopulateAroundCentre(TGridTheme& theme, double f, double g, double h, double l) {
  const int n = theme.GetRangeCount();
  const double step = theme.RoundBy();
  if (n == 1) {
    theme.SetRangeBounds(0, f, l);
    return;
  }
  if (n == 2) {
    theme.SetRangeBounds(0, f, g);
    theme.SetRangeBounds(1, g, l);
    return;
  }
  if (n == 3) {
    theme.SetRangeBounds(0, f, g);
    theme.SetRangeBounds(1, g, h);
    theme.SetRangeBounds(2, h, l);
    return;
  }
  const double w = std::abs(h - g) / (n - 2);
  theme.SetRangeBounds(0, f != g ? f : RoundToStep(step, f - w), g);
  theme.SetRangeBounds(n - 1, h, l != h ? l : RoundToStep(step, l + w));
  double from = theme.GetRangeMax(0);
  for (int j = 1; j < n - 1; ++j) {
    theme.SetRangeBounds(j, from, RoundToStep(step, from + w));
    from = theme.GetRangeMax(j);
  }
  const double lastMax = theme.GetRangeMax(n - 2), lastMin = theme.GetRangeMin(n - 1);
  if (lastMax > lastMin)
    theme.SetRangeMin(n - 1, lastMax);
  else if (lastMax < lastMin)
    theme.SetRangeMax(n - 2, lastMin);
}

}  // namespace

void PopulateRanges(const TGrid& layer, TGridTheme& theme, const TRangeExtrema& e) {
  if (theme.GetRangeCount() == 0) return;
  try {
    const double step = theme.RoundBy();
    const double f = RoundToStep(step, e.Low), g = RoundToStep(step, e.InnerLow);
    const double h = RoundToStep(step, e.InnerHigh), l = RoundToStep(step, e.High);
    switch (theme.CalculationMode()) {
      case TCalculationMode::EqualRanges:
        PopulateEqualRanges(theme, f, l);
        break;
      case TCalculationMode::EqualCount:
        PopulateEqualCount(layer, theme);
        break;
      case TCalculationMode::CustomMinMaxIncrement:
      case TCalculationMode::StdDev1:
      case TCalculationMode::StdDev2:
      case TCalculationMode::StdDev3:
        PopulateAroundCentre(theme, f, g, h, l);
        break;
      case TCalculationMode::UserDefinedRanges:
        break;
    }
  } catch (const std::exception& e) {
    ShowFailure("PopulateRanges: ", e);
  }
}

void RecalculateThemeRanges(const TGrid& layer, TGridTheme& theme) {
  TRangeExtrema extrema;
  if (CalculateRangeExtrema(layer, theme, layer.Statistics().Minimum, layer.Statistics().Maximum, extrema))
    PopulateRanges(layer, theme, extrema);
}

void CalculateColors(TGridTheme& theme) {
  try {
    const int n = theme.GetRangeCount();
    int s = 0;
    std::vector<TColor> ramp;
    while (s < n - 1) {
      int e = s + 1;
      while (e < n - 1 && !theme.GetRangeFixed(e)) ++e;
      ramp.assign(std::size_t(e - s + 1), 0);
      if (theme.InterpolateMethod() == 0)
        InterpolateColorsRGB(theme.GetRangeColor(s), theme.GetRangeColor(e), e - s - 1, ramp);
      else
        InterpolateColorsHSV(theme.GetRangeColor(s), theme.GetRangeColor(e), e - s - 1, ramp);
      for (int i = s + 1; i < e; ++i) theme.SetRangeColor(i, ramp[std::size_t(i - s)]);
      s = e;
    }
  } catch (const std::exception& e) {
    ShowFailure("CalculateColors: ", e);
  }
}

int CountValuesInRange(const TGrid& layer, double min, double max, bool closed) {
  const std::vector<double>& values = layer.SortedValues();
  const auto first = std::lower_bound(values.begin(), values.end(), min);
  const auto last = closed ? std::upper_bound(first, values.end(), max) : std::lower_bound(first, values.end(), max);
  return last > first ? int(last - first) : 0;
}

}  // namespace quorvan
