#pragma once
// The map set's layers as a script sees them: their names, and deleting layers together with
// the chart windows that show them (temporary maps after a run, REMOVE steps). Chart windows
// are reached through MapSetWindows().

#include <QString>
#include <QStringList>

#include "mapsets/model/GridSet.h"

namespace quorvan {

// The names of Set's layers, sorted ignoring case, each once (ignoring case); empty without
// a set.
QStringList LayerNamesOf(const TGridSet* set);

// The last layer whose name equals Name ignoring case; 0 when none.
int LastLayerNamed(const TGridSet& set, const QString& name);

// Closes every chart window whose shown layer is Layer.
void CloseMDI(int layer);

// After layer Layer was deleted, from the back window to the front one: a chart window that
// showed it closes; one that had it as overlay loses the overlay (and moves down with its own
// layer when that came after it); any other moves its layer and overlay down by one where
// they came after it.
void ResetIndexReference(int layer);

// Deletes every layer named Name (ignoring case), last first, with its chart windows; the
// others are renumbered. Returns how many were deleted.
int DeleteLayersNamed(TGridSet& set, const QString& name);

}  // namespace quorvan
