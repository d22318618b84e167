#pragma once
// A categorical cell's label index: the rank of its value among the layer's distinct values.

namespace quorvan {

class TGrid;

// The 0-based position of x among the layer's distinct non-null values in ascending order;
// -1 when no cell holds x. A binary search, so export and display can call it per cell.
int IndexOfDistinctValue(const TGrid& layer, double x);

}  // namespace quorvan
