#pragma once
// The colours a categorical layer is drawn with until the user shades it: one range per
// category, on the value its label names, silver for the category 0 and the category palette
// for the others. The chart's default theme and the colours an export writes for a layer
// without a theme of its own are both these.

#include "mapsets/model/Categories.h"
#include "mapsets/model/GridTheme.h"

namespace quorvan {

// The twelve category colours, in order ($00BBGGRR), and the colour of the category 0.
extern const TColor CategoryPalette[12];
inline constexpr TColor CategorySilver = 0xC0C0C0;

// Colours the ranges of a categorical theme: silver for the category 0, then the palette,
// then shades stepped from it; no colour repeats silver.
void DefaultCategoryColors(TGridTheme& theme);

// Adds to Theme one fixed range per label of Categories, on the value the label names (the
// labels themselves are the caller's to set), coloured by DefaultCategoryColors.
void AddDefaultCategoryRanges(TCategoryLabels categories, TGridTheme& theme);

}  // namespace quorvan
