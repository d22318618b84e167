#pragma once
// The theme a layer is shown with until the user shades it: seven ranges by Equal Ranges from
// red through yellow to green for a numeric layer, one range per category in the category
// palette for a categorical one.

#include "mapsets/model/CategoryColours.h"
#include "mapsets/model/Grid.h"
#include "mapsets/model/GridTheme.h"

namespace quorvan {

// Clears Theme and fills it for Layer; the theme ends unchanged.
void DefaultThemeForLayer(const TGrid& layer, TGridTheme& theme);

}  // namespace quorvan
