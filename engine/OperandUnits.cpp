#include "engine/OperandUnits.h"

#include <cmath>

#include "engine/OperationArguments.h"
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

namespace {

// The statistics not in their values' own measure, by their keywords in the control's list:
// the code a keyword stands for is the list's, never written again here.
struct TStatisticRule {
  const char* keyword;
  TStatisticKind kind;
};

constexpr TStatisticRule kScanRules[] = {  // StatisticKeywords: SCAN and COMPOSITE
    {"COFFVAR", TStatisticKind::Share},
    {"PROPORTION", TStatisticKind::Share},
    {"DIVERSITY", TStatisticKind::Count}};
constexpr TStatisticRule kAnalyzeRules[] = {  // AnalyzeKeywords: ANALYZE
    {"VARIANCE", TStatisticKind::Square},
    {"SKEW", TStatisticKind::Ratio},
    {"KURTOSIS", TStatisticKind::Ratio},
    {"COEFFVAR", TStatisticKind::Ratio},
    {"VARIETY", TStatisticKind::Count}};

template <std::size_t N>
TStatisticKind KindOf(int code, const TStatisticRule (&rules)[N], const std::vector<TKeyword>& keywords) {
  for (const TStatisticRule& rule : rules)
    if (FindKeyword(keywords, QLatin1String(rule.keyword)) == code) return rule.kind;
  return TStatisticKind::Measure;
}

}  // namespace

TStatisticKind ScanStatisticKind(int code) { return KindOf(code, kScanRules, StatisticKeywords); }

TStatisticKind AnalyzeStatisticKind(int code) { return KindOf(code, kAnalyzeRules, AnalyzeKeywords); }

std::vector<QString> StatisticRulesNotInTheirLists() {
  std::vector<QString> missing;
  for (const TStatisticRule& rule : kScanRules)
    if (!FindKeyword(StatisticKeywords, QLatin1String(rule.keyword))) missing.push_back(QLatin1String(rule.keyword));
  for (const TStatisticRule& rule : kAnalyzeRules)
    if (!FindKeyword(AnalyzeKeywords, QLatin1String(rule.keyword))) missing.push_back(QLatin1String(rule.keyword));
  return missing;
}

}  // namespace quorvan
