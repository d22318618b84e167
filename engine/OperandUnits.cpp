#include "engine/OperandUnits.h"

#include <cmath>

#include "engine/OperationControl.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/options/Unicalc.h"

namespace quorvan {

std::optional<double> SameDimensionFactor(const QString& from, const QString& to) {
  const QString f = from.trimmed(), t = to.trimmed();
  if (f.isEmpty() || t.isEmpty() || f == t) return 1.0;
  const auto factor = UnitsFactor("(" + f + ") ? (" + t + ")");
  if (!factor || !std::isfinite(*factor) || *factor == 0) return std::nullopt;
  return factor;
}

QString MixedUnitsMessage(const QString& first, const QString& firstUnits, const QString& second,
                          const QString& secondUnits, const QString& combination) {
  const auto named = [](const QString& name) { return name.isEmpty() ? QStringLiteral("a value") : name; };
  return QStringLiteral("%1 in %2 cannot be %3 %4 in %5: the units are of different dimensions")
      .arg(named(second), secondUnits, combination, named(first), firstUnits);
}

TVariable InUnitsOf(const TVariable& first, const TVariable& map, const QString& combination) {
  const auto factor = SameDimensionFactor(map.FUnits, first.FUnits);
  if (!factor)
    throw EOperationFailure(MixedUnitsMessage(first.FName, first.FUnits, map.FName, map.FUnits, combination));
  TVariable converted;
  converted.Assign(map);
  if (*factor == 1 || !map.IsGrid()) return converted;
  TMatrixDouble& cells = converted.MutableCells();
  for (int c = 1; c <= converted.ColCount(); ++c) {
    auto column = cells[c];
    for (int r = 1; r <= converted.RowCount(); ++r)
      if (!IsNullCellValue(column[r])) column[r] *= *factor;
  }
  converted.FUnits = first.FUnits;
  return converted;
}

QString SimplestUnits(const QString& composed, const QStringList& candidates) {
  for (const QString& candidate : candidates) {
    if (candidate.trimmed().isEmpty()) continue;
    const auto factor = UnitsFactor(composed + " ? (" + candidate + ")");
    if (factor && std::fabs(*factor - 1) < 1e-12) return candidate;
  }
  return composed;
}

QString StatisticUnits(TStatisticKind kind, const QString& units) {
  switch (kind) {
    case TStatisticKind::Measure: return units;
    case TStatisticKind::Square: return units.isEmpty() ? QString() : "(" + units + ")^2";
    case TStatisticKind::Share: return QStringLiteral("%");
    case TStatisticKind::Ratio: return QString();
    case TStatisticKind::Count: return CountUnits;
  }
  return QString();
}

TStatisticKind ScanStatisticKind(int code) {
  switch (code) {
    case 2: case 11: return TStatisticKind::Share;  // COFFVAR, PROPORTION
    case 9: return TStatisticKind::Count;           // DIVERSITY
    default: return TStatisticKind::Measure;
  }
}

TStatisticKind AnalyzeStatisticKind(int code) {
  switch (code) {
    case 1: return TStatisticKind::Square;                          // VARIANCE
    case 3: case 4: case 8: return TStatisticKind::Ratio;           // SKEW, KURTOSIS, COEFFVAR
    case 14: return TStatisticKind::Count;                          // VARIETY
    default: return TStatisticKind::Measure;
  }
}

}  // namespace quorvan
