#pragma once
// The undo steps of a map set's layers coming and going (UndoHistory.h), which the set records;
// a layer's own edits are steps of the layer (Grid.cpp). Steps find their layer by id; a
// removed layer (and a layer whose adding was undone) is held, cells and all, by its step
// until the step goes.

#include <QString>
#include <memory>

#include "mapsets/model/LayerId.h"
#include "mapsets/model/UndoHistory.h"

namespace quorvan {

class TGrid;
class TGridSet;

// The memory a layer's cells take.
std::size_t LayerBytes(const TGrid& layer);

std::unique_ptr<TUndoStep> AddLayerStep(TGridSet& set, TLayerId id);
// Layer, taken out of position Index (from 1), is held by the step.
std::unique_ptr<TUndoStep> RemoveLayerStep(TGridSet& set, int index, std::unique_ptr<TGrid> layer);

}  // namespace quorvan
