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

// The conversion from units From to units To as the units kit gives it, offsets included
// (degC to degF: 1.8 and 32); factor 1 when either text is empty (the layer only takes the
// new units text); nothing when the two do not convert.
std::optional<TUnitsConversion> LayerUnitsConversion(const QString& from, const QString& to);

// "Are you sure you want to convert from \n'ft' to 'm' using factor of 0.3048 ?" (with
// " and offset of 32" after the factor when there is one).
QString ConversionQuestion(const QString& from, const QString& to, const TUnitsConversion& conversion);

// The layer's values converted and Units its units text: every non-null cell of a numeric
// layer (a value beyond the range of cells becomes null); of a categorical layer, whose cells
// hold the indexes of its labels, every label that reads as a number. Then its statistics are
// computed anew and its set is marked modified.
void ConvertLayerValues(TGrid& layer, const TUnitsConversion& conversion, const QString& units);

}  // namespace quorvan
