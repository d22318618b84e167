#pragma once
// The data of a scatter plot of two layers: the least-squares line of Y on X over every cell
// where both layers have a value, and the points to draw. Two passes over the cells, column
// by column as the matrices lie in memory; the sums of the second pass are taken about the
// means, so layers of large values with little spread keep their precision.
//
// Plots of more than MaxScatterPoints pairs are thinned: the X and Y ranges are cut into
// ScatterBins x ScatterBins boxes and only the first pair in each box is drawn (finer than a
// plot on screen shows). The regression always takes every pair.

#include <vector>

#include "mapsets/model/CellMatrix.h"

namespace quorvan {

inline constexpr int MaxScatterPoints = 200'000;
inline constexpr int ScatterBins = 1024;

struct TScatterData {
  long long Count = 0;  // pairs with both values
  // y = Intercept + Slope * x. Defined when there are two pairs or more and the X values are
  // not all equal; otherwise Slope, Intercept and RSquared are 0.
  bool Defined = false;
  double Slope = 0;
  double Intercept = 0;
  // The share of Y's variance the line explains; 1 when Y does not vary (the line meets
  // every point).
  double RSquared = 0;
  // The pairs drawn: all of them, or one per box when thinned; Thinned when that left some out.
  std::vector<double> X;
  std::vector<double> Y;
  bool Thinned = false;
};

// Cells [1..Columns][1..Rows] of the two matrices; a pair is left out when either value is
// null. XLow..XHigh and YLow..YHigh bound the values (the layers' extremes): they place the
// thinning boxes.
TScatterData BuildScatterData(const TMatrixDouble& x, const TMatrixDouble& y, int columns, int rows, double xLow,
                              double xHigh, double yLow, double yHigh);

}  // namespace quorvan
