#pragma once
// Units of the values an equation or an operation combines cell by cell. In a sum, a
// difference, a comparison, a cover, an average (and a maximum or minimum of values) a value
// whose units are of the first value's dimension is converted into the first value's units and
// the result is labelled with them; units of different dimensions are refused, naming both
// values and units. A value without units is taken as it is. A product or quotient composes
// units instead (Operators.h).

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "mapsets/model/Variable.h"

namespace quorvan {

// The factor that brings a number in From into To: 1 when either has no units or both are the
// same text; nothing when they are of different dimensions, unknown to the units calculator,
// or convert only with an offset (degC, degF).
std::optional<double> SameDimensionFactor(const QString& from, const QString& to);

// The refusal of Second (in SecondUnits) against First (in FirstUnits), Combination saying
// what was asked ("added to", "covered by", "averaged with").
QString MixedUnitsMessage(const QString& first, const QString& firstUnits, const QString& second,
                          const QString& secondUnits, const QString& combination);

// Map in the units of First: Map itself when no conversion is needed, else a copy with its
// cells converted and First's units. Throws EOperationFailure (MixedUnitsMessage) when the two
// are of different dimensions.
TVariable InUnitsOf(const TVariable& first, const TVariable& map, const QString& combination);

// Composed, the units of a product or quotient, written as the first of Candidates that is
// exactly the same unit (factor 1), else as it is: "(m)*(cm/m)" with the candidate "cm" is cm.
QString SimplestUnits(const QString& composed, const QStringList& candidates);

// The units of counts (of cells, sources, viewers, conditions met): a number without dimension.
inline const QString CountUnits = QStringLiteral("count");

// The units of a statistic of values in Units: Units for those in the values' own measure;
// their square for a variance; "%" for a share; none for a shape or a ratio.
enum class TStatisticKind { Measure, Square, Share, Ratio, Count };
QString StatisticUnits(TStatisticKind kind, const QString& units);
// The kind of a statistic of SCAN and COMPOSITE (StatisticKeywords) and of ANALYZE
// (AnalyzeKeywords), by its keyword's code in that list.
TStatisticKind ScanStatisticKind(int code);
TStatisticKind AnalyzeStatisticKind(int code);
// The keywords the rules above name that their list does not hold (a keyword renamed there):
// none, or a statistic would silently take its values' units.
std::vector<QString> StatisticRulesNotInTheirLists();

}  // namespace quorvan
