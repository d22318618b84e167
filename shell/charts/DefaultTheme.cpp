#include "shell/charts/DefaultTheme.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "mapsets/io/TextHelpers.h"
#include "mapsets/model/Categories.h"
#include "platform/text/NumberText.h"
#include "shell/charts/ThemeRanges.h"

namespace quorvan {
namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kGreen = 0x008000;

// The layer's step to round range bounds to: a power of ten near a two-hundredth of its range.
double StepForLayer(const TGrid& layer) {
  const double a = (layer.Statistics().Maximum - layer.Statistics().Minimum) / 200;
  const double b = a == 0 || !std::isfinite(a) ? 1 : std::pow(10.0, std::round(std::log10(std::abs(a))));
  return std::clamp(b, 0.00001, 10000000.0);
}

}  // namespace

void DefaultThemeForLayer(const TGrid& layer, TGridTheme& theme) {
  theme.ClearRanges();
  const double step = StepForLayer(layer);
  if (!layer.Numeric()) {
    AddDefaultCategoryRanges(CategoriesOf(layer), theme);
    const QStringList& labels = layer.Labels();
    for (int i = 0; i < labels.size(); ++i) {
      QString label = labels[i];
      double number = 0;
      if (IsFloat(label) && ParseDouble(label.trimmed().toStdString(), number)) label = ShortestText(number);
      theme.GetRangeItem(i).SetLabel(label);
    }
  } else {
    theme.SetCalculationMode(TCalculationMode::EqualRanges);
    theme.SetInterpolateMethod(1);
    theme.SetRoundBy(step);
    for (int i = 0; i < 7; ++i) theme.AddRange();
    theme.SetRangeColor(0, kRed);
    theme.SetRangeColor(3, kYellow);
    theme.SetRangeFixed(3, true);
    theme.SetRangeColor(6, kGreen);
    CalculateColors(theme);
    RecalculateThemeRanges(layer, theme);
  }
  theme.SetChanged(false);
}

}  // namespace quorvan
