#pragma once
// A layer's theme and chart options changed as the model takes them: a copy changed, then
// handed to the layer's setter (an edit of the layer like any other).

#include "mapsets/model/Grid.h"

namespace quorvan::test {

template <class F>
void ChangeTheme(TGrid& layer, F&& change) {
  TGridTheme theme;
  theme.Assign(layer.Theme());
  change(theme);
  layer.SetTheme(theme);
}

template <class F>
void ChangeView(TGrid& layer, F&& change) {
  TChartOptions view = layer.ChartOptions();
  change(view);
  layer.SetChartOptions(view);
  layer.SetWindowOpen(view.FWindowOpen);
}

}  // namespace quorvan::test
