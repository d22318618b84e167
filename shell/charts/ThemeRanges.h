#pragma once
// Range bounds and colours of a shading theme computed from a layer: the seven calculation
// modes, rounding to the theme's step, and colour ramps between the locked ranges. The
// shading manager, the layer chart window and the reports use them. Errors inside are shown
// in an error box with the routine's name in front; the theme then keeps what was done.

#include "mapsets/model/Grid.h"
#include "mapsets/model/GridTheme.h"

namespace quorvan {

// Value rounded to Step: unchanged for a Step of 0 or less, or a Value of magnitude 9.2e18
// or more (or NaN). A Step of 1 or more rounds to the nearest whole number (halves to even),
// then away from zero to a multiple of round(Step): 12.3 by 5 gives 15, -12.3 gives -15,
// 0.4 gives 0. A Step below 1 keeps as many decimals as round(1 / Step) has digits less one:
// 3.14159 by 0.01 gives 3.14.
double RoundToStep(double step, double value);

// The outer (Low, High) and inner (InnerLow, InnerHigh) bounds of the theme's mode for the
// layer, from the limits Min and Max the user gave (Custom) or the layer's (Equal Ranges and
// Equal Count): Custom takes Min and Max inside and reaches out to the layer's extremes; the
// standard-deviation modes take mean -/+ k standard deviations inside. False for User Defined,
// which computes nothing.
struct TRangeExtrema {
  double Low = 0;
  double InnerLow = 0;
  double InnerHigh = 0;
  double High = 0;
};
bool CalculateRangeExtrema(const TGrid& layer, const TGridTheme& theme, double min, double max,
                           TRangeExtrema& extrema);

// Sets the bounds of every range of Theme by its mode from the extrema, each rounded to the
// theme's RoundBy. Nothing for a theme without ranges or in User Defined mode.
void PopulateRanges(const TGrid& layer, TGridTheme& theme, const TRangeExtrema& extrema);

// CalculateRangeExtrema with the layer's minimum and maximum, then PopulateRanges.
void RecalculateThemeRanges(const TGrid& layer, TGridTheme& theme);

// Colours of the ranges between locked ones (the first and last always count as locked)
// interpolated from the locked colours, in RGB or HSV as the theme says.
void CalculateColors(TGridTheme& theme);

// Non-null cells of the layer with Min <= v < Max, or Min <= v <= Max when Closed (the
// highest range); two searches in the layer's sorted values.
int CountValuesInRange(const TGrid& layer, double min, double max, bool closed);

}  // namespace quorvan
