#pragma once
// Categorical cells and their labels. A categorical cell holds the index of its label in the
// layer's labels: results stored as layers, map creation, the engine, contours and the exports
// all read it so. The rank of a value among the layer's distinct values is what a result
// without labels is labelled by (its cells then become those ranks).

#include <QString>

namespace quorvan {

class TGrid;

// The 0-based position of x among the layer's distinct non-null values in ascending order;
// -1 when no cell holds x. A binary search, so callers can use it per cell.
int IndexOfDistinctValue(const TGrid& layer, double x);

// The index of the label a cell of a categorical layer holds; -1 for a null cell or a value
// that indexes no label.
int LabelIndexOfCell(const TGrid& layer, double cell);
// That label, or an empty text.
QString CellLabel(const TGrid& layer, double cell);

}  // namespace quorvan
