#pragma once
// The automatic texts of a graph window, which the options dialog shows as well: the header,
// the caption and the regression equation of the footer.

#include <QString>

namespace quorvan {

// "Graph of " Y " vs " X, "Histogram of " X or "Variogram of " X by Kind (0 scatter plot,
// 1 histogram, 2 variogram); empty for another kind.
QString AutomaticGraphHeader(int kind, const QString& layer, const QString& secondLayer);

// "Graph : " Y " vs " X, "Histogram : " X or "Variogram : " X.
QString GraphCaption(int kind, const QString& layer, const QString& secondLayer);

// "Regression Equation: y = a + b * x (R^2 = c%)", each number by WholeNumberText (R² as a
// percentage); a negative slope is written " - " with its magnitude.
QString RegressionEquationText(double intercept, double slope, double rSquared);
// X with four significant digits but every digit before the point, never an exponent
// (140.2, -320.5, 12346, 0.01235), trailing zeros dropped; the user's decimal mark.
QString WholeNumberText(double x);

// A layer's name with " (" units ")" when it has units.
QString NameWithUnits(const QString& name, const QString& units);

}  // namespace quorvan
