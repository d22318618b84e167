#pragma once
// Results of the equation engine as layers, and chart windows for layers, through the
// windows the display code installs (MapSetWindows()).

#include <QString>
#include <QStringList>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/Variable.h"

namespace quorvan {

// Writes the grid Value into the layer Target of Set, or into a new layer when Target is None, named
// Name, with Equation as its history, and shows it unless Display is "None" ("2D" shows it
// flat, anything else in 3-D). Null cells of Value become exactly NullCellValue, in Value
// too. Cells keep the numbers the value holds (Categories.h): a categorical value without
// labels is labelled by its distinct values, or, past kMaxIndividualClasses of them, stored
// numeric without labels. Marks the set modified. Refused, with nothing changed:
// std::invalid_argument when Value is not a grid of the set's size, std::length_error for a
// 128th layer, std::out_of_range for a Target the set does not hold. Returns the layer's id.
TLayerId StoreVariableAsLayer(TGridSet& set, TVariable& value, const QString& name, const QStringList& equation,
                              const QString& display, TLayerId target = TLayerId::None);
// The same, the layer taking Value's cells instead of a copy of them (Value is left without
// cells): a step's result stored once costs no second matrix.
TLayerId StoreVariableAsLayer(TGridSet& set, TVariable&& value, const QString& name, const QStringList& equation,
                              const QString& display, TLayerId target = TLayerId::None);

// A new chart window for the layer Layer (std::out_of_range when the set does not hold it),
// with the layer's theme and chart options when its theme has ranges.
void OpenLayerWindow(TGridSet& set, TLayerId layer);

// A chart window for every layer, under the progress window.
void OpenAllLayerWindows(TGridSet& set);

}  // namespace quorvan
