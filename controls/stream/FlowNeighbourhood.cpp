#include "controls/stream/FlowNeighbourhood.h"

#include "controls/common/NumericHelpers.h"

namespace quorvan {
namespace {

constexpr double kSqrt2 = 1.4142135623730950488;

}  // namespace

int ThinSlots(const bool (&occupied)[8], int (&kept)[8]) {
  bool keep[8] = {};
  int total = 0;
  for (bool o : occupied) total += o;
  if (total == 8) {
    keep[3] = keep[4] = true;
  } else {
    for (int start = 0; start < 8; ++start) {
      if (!occupied[start] || occupied[(start + 7) % 8]) continue;
      int length = 0;
      while (occupied[(start + length) % 8]) ++length;
      keep[(start + (length - 1) / 2) % 8] = true;
      keep[(start + length / 2) % 8] = true;  // the same slot when the run is odd
    }
  }
  int count = 0;
  for (int slot = 0; slot < 8; ++slot)
    if (keep[slot]) kept[count++] = slot;
  return count;
}

void FlowNeighbourhood::LookAround(std::int32_t index, bool steepest) {
  const std::int32_t row = index / columns_;
  const std::int32_t column = index % columns_;
  const double centre = surface_[index];
  lowest_ = kLargestFlowValue;
  highest_ = -kLargestFlowValue;
  lowestSlope_ = 0;
  highestSlope_ = 0;
  for (int k = 0; k < 8; ++k) {
    FlowNeighbour& slot = neighbours_[k];
    const std::int32_t r = row + kFlowRowStep[k];
    const std::int32_t c = column + kFlowColumnStep[k];
    slot.index = -1;
    if (r < 0 || c < 0 || r >= rows_ || c >= columns_) continue;
    const std::int32_t neighbour = r * columns_ + c;
    const double value = surface_[neighbour];
    if (IsNullCell(value)) continue;
    slot.index = neighbour;
    slot.value = value;
    if (value < lowest_) lowest_ = value;
    if (value > highest_) highest_ = value;
    if (steepest) {
      const bool diagonal = kFlowRowStep[k] != 0 && kFlowColumnStep[k] != 0;
      slot.slope = (value - centre) / (diagonal ? scale_ * kSqrt2 : scale_);
      if (slot.slope < lowestSlope_) lowestSlope_ = slot.slope;
      if (slot.slope > highestSlope_) highestSlope_ = slot.slope;
    }
  }
}

int FlowNeighbourhood::DescentCandidates(std::int32_t mode, int (&slots)[8]) const {
  int count = 0;
  if (mode == StreamSTEEPEST) {
    for (int k = 0; k < 8; ++k)
      if (neighbours_[k].index >= 0 && neighbours_[k].slope == lowestSlope_) slots[count++] = k;
    return count;
  }
  bool occupied[8] = {};
  for (int k = 0; k < 8; ++k) {
    if (neighbours_[k].index < 0 || neighbours_[k].value != lowest_) continue;
    if (mode == StreamTHINNED)
      occupied[kClockwiseSlot[k]] = true;
    else
      slots[count++] = k;
  }
  if (mode == StreamTHINNED) {
    int kept[8];
    const int thinned = ThinSlots(occupied, kept);
    for (int i = 0; i < thinned; ++i) slots[count++] = kNeighbourInSlot[kept[i]];
  }
  return count;
}

}  // namespace quorvan
