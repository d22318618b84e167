#include "shell/graphs/GraphTexts.h"

#include <cmath>
#include <span>

#include "platform/text/PrintfText.h"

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

QString RegressionEquationText(double intercept, double slope, double rSquared) {
  const bool rising = slope >= 0;
  const PrintfArg args[] = {intercept, rising ? slope : std::fabs(slope), rSquared * 100};
  const char* format = rising ? "Regression Equation: y = %.2g + %.2g * x (R^2 = %.2g%%)"
                              : "Regression Equation: y = %.2g - %.2g * x (R^2 = %.2g%%)";
  return QString::fromStdString(FormatPrintf(format, std::span<const PrintfArg>(args)));
}

QString NameWithUnits(const QString& name, const QString& units) {
  return units.isEmpty() ? name : name + QStringLiteral(" (") + units + QStringLiteral(")");
}

}  // namespace quorvan
