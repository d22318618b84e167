#pragma once
// The options dialog's units conversion of a layer's values: how values in one units text
// become values in another, the question that confirms it, and the conversion itself.

#include <QString>
#include <optional>

namespace quorvan {

class TGrid;

// Converted = Factor * Value + Offset.
struct TUnitsConversion {
  double Factor = 1;
  double Offset = 0;
};

// The conversion of Layer's values from units From to units To, offsets included (degC to
// degF: 1.8 and 32), where the two measure one quantity by the rule every combination of values
// follows (UnitsConversion): a yield in bu/ac never becomes metres, though its dimension is a
// length. Factor 1 when either text is empty (the layer only takes the new units text).
// Nothing otherwise, Refusal (when asked) naming the layer, both units and what each measures.
std::optional<TUnitsConversion> LayerUnitsConversion(const QString& layer, const QString& from, const QString& to,
                                                     QString* refusal = nullptr);

// "Are you sure you want to convert from \n'ft' to 'm' using factor of 0.3048 ?" (with
// " and offset of 32" after the factor when there is one).
QString ConversionQuestion(const QString& from, const QString& to, const TUnitsConversion& conversion);

// The layer's values converted and Units its units text: every non-null cell of a numeric
// layer (a value beyond the range of cells becomes null); of a categorical layer, whose cells
// hold the indexes of its labels, every label that reads as a number. Then its statistics are
// computed anew and its set is marked modified.
void ConvertLayerValues(TGrid& layer, const TUnitsConversion& conversion, const QString& units);

}  // namespace quorvan
