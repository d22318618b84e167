/*
 * Gives a categorical theme its default colours. Ranges on the value 0 take silver without using
 * up a palette entry, the next twelve ranges take the palette in order, and later ranges get
 * colours made by repeatedly shifting the channels of a working copy of a palette entry.
 * AddDefaultCategoryRanges first builds one fixed single-value range per label, then colours them
 * all.
 */
#include "mapsets/model/CategoryColours.h"

#include <algorithm>

namespace quorvan {
namespace {

struct Rgb {
  int r, g, b;
};
// Unpacks the low byte as red, then green, then blue, as TColor packs them.
Rgb Split(TColor c) { return {c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF}; }
TColor Join(const Rgb& c) { return TColor(c.r | (c.g << 8) | (c.b << 16)); }

}  // namespace

const TColor CategoryPalette[12] = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
                                    0x000080, 0x008000, 0x800000, 0x008080, 0x800080, 0x808000};

void DefaultCategoryColors(TGridTheme& theme) {
  if (theme.GetRangeCount() == 0) return;
  int step = 72;
  // These copies change each time their slot is stepped, so every later visit to a slot gives a
  // new shade.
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
      // A channel above 128 drops by 4; any other channel moves by step, clamped to 0..255.
      auto shift = [step](int v) { return v > 128 ? v - 4 : std::clamp(v + step, 0, 255); };
      working[m] = {shift(working[m].r), shift(working[m].g), shift(working[m].b)};
      // The direction of the step flips each time k reaches a multiple of 128.
      if (k % 128 == 0) step = -step;
      const TColor color = Join(working[m]);
      if (color != CategorySilver) {
        theme.SetRangeColor(i, color);
        break;
      }
    }
    // The next range starts from the following palette slot.
    ++k;
  }
}

void AddDefaultCategoryRanges(TCategoryLabels categories, TGridTheme& theme) {
  for (int i = 0; i < categories.labels.size(); ++i) {
    TRangeItem& range = theme.AddRange();
    const double value = ValueOfLabel(categories, i);
    range.SetValue(value);
    range.SetMinValue(value);
    range.SetMaxValue(value);
    // Each range covers exactly the one value its label names.
    range.SetFixed(true);
  }
  DefaultCategoryColors(theme);
}

}  // namespace quorvan
