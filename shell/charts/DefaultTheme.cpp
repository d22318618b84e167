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

struct Rgb {
  int r, g, b;
};
Rgb Split(TColor c) { return {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF}; }
TColor Join(const Rgb& c) { return TColor(c.r | (c.g << 8) | (c.b << 16)); }

// The layer's step to round range bounds to: a power of ten near a two-hundredth of its range.
double StepForLayer(const TGrid& layer) {
  const double a = (layer.Statistics().Maximum - layer.Statistics().Minimum) / 200;
  const double b = a == 0 || !std::isfinite(a) ? 1 : std::pow(10.0, std::round(std::log10(std::abs(a))));
  return std::clamp(b, 0.00001, 10000000.0);
}

}  // namespace

const TColor CategoryPalette[12] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
                                    0x000080, 0x008000, 0x800000, 0x008080, 0x800080, 0x808000};

void DefaultCategoryColors(TGridTheme& theme) {
  if (theme.GetRangeCount() == 0) return;
  int step = 72;
  Rgb working[12];
  for (int i = 0; i < 12; ++i) working[i] = Split(CategoryPalette[i]);
  int k = 0;
  for (int i = 0; i < theme.GetRangeCount(); ++i) {
    if (theme.GetRangeItem(i).Value() == 0) {
      theme.SetRangeColor(i, CategorySilver);
      continue;
    }
    if (k < 12) {
      theme.SetRangeColor(i, CategoryPalette[k++]);
      continue;
    }
    // Past the palette: step a palette colour until it is not silver (bounded, though the
    // walk leaves silver at once).
    for (int tries = 0; tries < 1000; ++tries, ++k) {
      const int m = k % 12;
      auto shift = [step](int v) { return v > 128 ? v - 4 : std::clamp(v + step, 0, 255); };
      working[m] = {shift(working[m].r), shift(working[m].g), shift(working[m].b)};
      if (k % 128 == 0) step = -step;
      const TColor color = Join(working[m]);
      if (color != CategorySilver) {
        theme.SetRangeColor(i, color);
        break;
      }
    }
    ++k;
  }
}

void DefaultThemeForLayer(const TGrid& layer, TGridTheme& theme) {
  theme.ClearRanges();
  const double step = StepForLayer(layer);
  if (!layer.Numeric()) {
    const QStringList& labels = layer.Labels();
    for (int i = 0; i < labels.size(); ++i) {
      TRangeItem& range = theme.AddRange();
      // One range per category, on the value its label names.
      const double value = ValueOfLabel(CategoriesOf(layer), i);
      QString label = labels[i];
      double number = 0;
      if (IsFloat(label) && ParseDouble(label.trimmed().toStdString(), number)) label = ShortestText(number);
      range.SetValue(value);
      range.SetMinValue(value);
      range.SetMaxValue(value);
      range.SetLabel(label);
      range.SetFixed(true);
    }
    DefaultCategoryColors(theme);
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
