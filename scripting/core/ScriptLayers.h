#pragma once
// The map set's layers as a script sees them: their names, and deleting layers (temporary
// maps after a run, REMOVE steps); the windows showing a deleted layer follow the set's
// signals.

#include <QString>
#include <QStringList>

#include "mapsets/model/GridSet.h"

namespace quorvan {

// The names of Set's layers, sorted ignoring case, each once (ignoring case); empty without
// a set.
QStringList LayerNamesOf(const TGridSet* set);

// The id of the last layer whose name equals Name ignoring case; None when none.
TLayerId LastLayerNamed(const TGridSet& set, const QString& name);

// Deletes every layer named Name (ignoring case), last first. Returns how many were deleted.
int DeleteLayersNamed(TGridSet& set, const QString& name);

}  // namespace quorvan
