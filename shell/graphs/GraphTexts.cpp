#include "shell/graphs/GraphTexts.h"

#include <algorithm>
#include <cmath>

#include "platform/text/LocaleNumbers.h"

namespace quorvan {

QString AutomaticGraphHeader(int kind, const QString& layer, const QString& secondLayer) {
  switch (kind) {
    case 0: return QStringLiteral("Graph of ") + secondLayer + QStringLiteral(" vs ") + layer;
    case 1: return QStringLiteral("Histogram of ") + layer;
    case 2: return QStringLiteral("Variogram of ") + layer;
    default: return QString();
  }
}

QString GraphCaption(int kind, const QString& layer, const QString& secondLayer) {
  switch (kind) {
    case 0: return QStringLiteral("Graph : ") + secondLayer + QStringLiteral(" vs ") + layer;
    case 1: return QStringLiteral("Histogram : ") + layer;
    case 2: return QStringLiteral("Variogram : ") + layer;
    default: return QStringLiteral("Graph");
  }
}

QString WholeNumberText(double x) {
  if (!std::isfinite(x)) return QString::number(x);
  if (x == 0) return QStringLiteral("0");
  constexpr int kSignificant = 4;
  constexpr int kMostDecimals = 12;
  // Digits before the point are all written (no exponent); after it, as many as make four
  // significant digits.
  const int leading = int(std::floor(std::log10(std::fabs(x))));
  const int decimals = std::clamp(kSignificant - 1 - leading, 0, kMostDecimals);
  QString text = QString::number(x, 'f', decimals);
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  return text == QLatin1String("-0") ? QStringLiteral("0") : LocaleNumberText(text.toStdString());
}

QString RegressionEquationText(double intercept, double slope, double rSquared) {
  const bool rising = slope >= 0;
  return QStringLiteral("Regression Equation: y = %1 %2 %3 * x (R^2 = %4%)")
      .arg(WholeNumberText(intercept), rising ? QStringLiteral("+") : QStringLiteral("-"),
           WholeNumberText(std::fabs(slope)), WholeNumberText(rSquared * 100));
}

QString NameWithUnits(const QString& name, const QString& units) {
  return units.isEmpty() ? name : name + QStringLiteral(" (") + units + QStringLiteral(")");
}

}  // namespace quorvan
