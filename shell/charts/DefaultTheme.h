#pragma once
// The theme a layer is shown with until the user shades it: seven ranges by Equal Ranges from
// red through yellow to green for a numeric layer, one range per category in the category
// palette for a categorical one.

#include "mapsets/model/Grid.h"
#include "mapsets/model/GridTheme.h"

namespace quorvan {

// The twelve category colours, in order ($00BBGGRR), and the colour of the category 0.
extern const TColor CategoryPalette[12];
inline constexpr TColor CategorySilver = 0xC0C0C0;

// Clears Theme and fills it for Layer; the theme ends unchanged.
void DefaultThemeForLayer(const TGrid& layer, TGridTheme& theme);

// Colours the ranges of a categorical theme: silver for the category 0, then the palette,
// then shades stepped from it; no colour repeats silver.
void DefaultCategoryColors(TGridTheme& theme);

}  // namespace quorvan
