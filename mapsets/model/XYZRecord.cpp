/*
 * Stores a point's per-layer values from 1 and sorts points into per-cell lists. TMatrixList keeps
 * one int32 head per cell into a single node vector, and each node links to the next node of its
 * cell, with -1 ending a list. AddToFront pushes a node and repoints the head, and Bucket walks
 * the chain through the same vector.
 */
#include "mapsets/model/XYZRecord.h"

#include <limits>
#include <stdexcept>

#include "mapsets/model/ListIndex.h"

namespace quorvan {

double TXYZRecord::GetValue(int i) const {
  if (i < 1 || i > Count()) ThrowListIndexError(i);
  return FValues[std::size_t(i - 1)];
}

void TXYZRecord::SetValue(int i, double v) {
  if (i < 1) ThrowListIndexError(i);
  // resize fills new slots with 0: with Count 2, SetValue(5, v) gives five values, where 3 and 4
  // read 0.
  if (i > Count()) FValues.resize(std::size_t(i));
  FValues[std::size_t(i - 1)] = v;
}

void TXYZRecord::Assign(const TXYZRecord& source) {
  if (&source == this) return;
  X = source.X;
  Y = source.Y;
  // Going through SetValue grows this record to Source's count but never shrinks it.
  for (int i = 1; i <= source.Count(); ++i) SetValue(i, source.GetValue(i));
}

int CompareXYZRecordsByX(const TXYZRecord& a, const TXYZRecord& b) {
  if (a.X > b.X) return 1;
  if (a.X == b.X) return 0;
  return -1;
}

TMatrixList::TMatrixList(int columns, int rows) : heads_(columns, rows) {
  for (std::int32_t& head : heads_.Cells()) head = -1;
}

void TMatrixList::AddToFront(int column, int row, const TXYZRecord& point) {
  // Node indices must fit int32 with -1 left free as the end marker.
  if (nodes_.size() >= std::size_t(std::numeric_limits<std::int32_t>::max()))
    throw std::length_error("TMatrixList: too many points");
  std::int32_t& head = heads_[column][row];
  // The new node links to the old head and becomes the head, so each cell's list runs newest
  // first.
  nodes_.push_back(Node{point, head});
  head = static_cast<std::int32_t>(nodes_.size() - 1);
}

// Move-assigning an empty list releases the heads and all nodes.
void FreeMatrixList(TMatrixList& m) { m = TMatrixList(); }

}  // namespace quorvan
