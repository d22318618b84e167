/*
 * Implements the Drain operation. The setters load the source and surface maps whole into memory,
 * check mode, weighting and Scale, and create the result map. ExecuteDrain fills and keys the
 * surface when the mode is ROUTED. It then runs Reach to mark the reached cells and their steps in
 * breadth-first order, frees the surface, and runs Accumulate to pass the flow downhill in
 * topological order. Finally it writes each row. Reach and Accumulate share state_ and next_, and
 * the setters must succeed before ExecuteDrain.
 */
#include "controls/drain/Drain.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/drain/FlowRouting.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kDrainEntries[] = {
    {Drain::kNotSet, "SourceMap, OverMap and ForMap must be set before calling Drain"},
    {Drain::kBadMode, "Invalid Mode sent to Drain: %s"},
    {Drain::kBadWeight, "Invalid Weight sent to Drain: %s"},
    {Drain::kBadScale, "Scale must be greater than 0"},
    {0, nullptr},
};
const ErrorTable kDrainTable{&Command::BaseErrorTable(), kDrainEntries};

// state_: the low four bits count the uphill cells whose flow has not come yet (at most 8).
constexpr std::uint8_t kPending = 0x0F;
// Set once a cell is queued in Reach, so each cell enters order at most once. It sits above the
// four pending-count bits, whose largest value, 8, fits below it.
constexpr std::uint8_t kReached = 0x40;
// A null surface cell: ExecuteDrain writes NaN for it, whatever else its state holds, and Reach
// never seeds it as a source.
constexpr std::uint8_t kNoSurface = 0x80;

// How many steps a set of them holds (bits set in a byte).
constexpr auto kStepCount = [] {
  // Built at compile time: b &= b - 1 clears the lowest set bit, so the inner loop runs once per
  // set bit. For example, 0b1010 becomes 0b1000 and then 0, giving a count of 2.
  std::array<std::uint8_t, 256> counts{};
  for (unsigned i = 0; i < 256; ++i)
    for (unsigned b = i; b; b &= b - 1) ++counts[i];
  return counts;
}();

}  // namespace

Drain::Drain(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns), result_(rows, columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Drain::Drain", 1, "");
}

const ErrorTable& Drain::GetErrorTable() const { return kDrainTable; }

bool Drain::SetSourceMap(std::string_view path) {
  // Cleared first, so a failed read leaves ExecuteDrain refusing to run instead of using a map
  // from an earlier call.
  haveSources_ = false;
  if (path.empty()) {
    ReportError(kNotSet, "Drain::SetSourceMap", 1, "");
    return false;
  }
  haveSources_ = ReadMapCells(rows_, columns_, path, sources_);
  return haveSources_;
}

bool Drain::SetOverMap(std::string_view path) {
  haveSurface_ = false;
  if (path.empty()) {
    ReportError(kNotSet, "Drain::SetOverMap", 1, "");
    return false;
  }
  haveSurface_ = ReadMapCells(rows_, columns_, path, surface_);
  return haveSurface_;
}

bool Drain::SetForMap(std::string_view path) {
  if (path.empty()) {
    ReportError(kNotSet, "Drain::SetForMap", 1, "");
    return false;
  }
  return result_.Create(path, "Drain::SetForMap");
}

bool Drain::SetMode(std::int32_t mode) {
  if (mode < StreamSTEEPEST || mode > DrainROUTED) {
    ReportError(kBadMode, "Drain::SetMode", 1, "", FormatInt(mode));
    return false;
  }
  mode_ = mode;
  return true;
}

bool Drain::SetWeight(std::int32_t weight) {
  if (weight != DrainSIMPLY && weight != DrainWEIGHTED) {
    ReportError(kBadWeight, "Drain::SetWeight", 1, "", FormatInt(weight));
    return false;
  }
  weight_ = weight;
  return true;
}

bool Drain::SetScale(double scale) {
  // Written as !(scale > 0), so NaN, which compares false, is refused along with zero and
  // negatives; isfinite adds infinity.
  if (!(scale > 0) || !std::isfinite(scale)) {
    ReportError(kBadScale, "Drain::SetScale", 1, "");
    return false;
  }
  scale_ = scale;
  return true;
}

bool Drain::ExecuteDrain() {
  // A failed or missing setter leaves its flag false or the result map unmade, and either stops
  // the run here.
  if (!haveSources_ || !haveSurface_ || !result_.Made()) {
    ReportError(kNotSet, "Drain::ExecuteDrain", 1, "");
    return false;
  }
  StartProgress("Drain Working\n");
  // Filling comes before the keys: FlatKeys treats cells with no lower neighbour as flats, and
  // after filling no pits are left among them.
  if (mode_ == DrainROUTED) {
    FillDepressions(surface_, rows_, columns_);
    flatKeys_ = FlatKeys(surface_, rows_, columns_);
  }
  std::vector<std::int32_t> order = Reach();
  // Reach is the last user of the surface and the flat keys, so both are released before
  // Accumulate allocates a double per cell, lowering the peak memory.
  surface_ = BigVector<float>();
  flatKeys_ = BigVector<std::int32_t>();
  const BigVector<double> flow = Accumulate(order);

  std::vector<float> row(static_cast<std::size_t>(columns_));
  for (std::int32_t r = 0; r < rows_; ++r) {
    const std::size_t first = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
    for (std::int32_t c = 0; c < columns_; ++c) {
      const std::uint8_t state = state_[first + c];
      // A null surface gives NaN, a reached cell its accumulated flow narrowed to float, and any
      // other cell 0.
      row[c] = state & kNoSurface ? NAN : state & kReached ? static_cast<float>(flow[first + c]) : 0.0f;
    }
    WriteMapRow(result_, r, row);
  }
  ProgressLineEnd();
  return result_.Commit("Drain::ExecuteDrain");
}

std::vector<std::int32_t> Drain::Reach() {
  const std::size_t cells = surface_.size();
  next_ = BigVector<std::uint8_t>(cells);
  state_ = BigVector<std::uint8_t>(cells);
  std::vector<std::int32_t> order;
  order.reserve(cells);  // address space only: pages are touched as cells are reached
  // Seeds the queue in file order with every non-null, non-zero source cell that has a surface. A
  // source on a null surface is only marked kNoSurface.
  for (std::size_t i = 0; i < cells; ++i) {
    if (IsNullCell(surface_[i])) {
      state_[i] = kNoSurface;
    } else if (!IsNullCell(sources_[i]) && !NearlyEqual(sources_[i], 0)) {
      state_[i] = kReached;
      order.push_back(static_cast<std::int32_t>(i));
    }
  }
  FlowNeighbourhood around(surface_.data(), rows_, columns_, scale_);
  // order grows while it is walked, so the loop tests against the live size and reads by index,
  // because push_back may reallocate.
  for (std::size_t head = 0; head < order.size(); ++head) {
    if (head % 65536 == 0) ProgressMark();
    const std::int32_t cell = order[head];
    int slots[8];
    const int count = Steps(around, cell, slots);
    for (int i = 0; i < count; ++i) {
      const std::int32_t neighbour = around[slots[i]].index;
      // Bit k records the step by slot number. Accumulate turns it back into a cell with the
      // kFlowRowStep and kFlowColumnStep offsets.
      next_[cell] |= static_cast<std::uint8_t>(1u << slots[i]);
      std::uint8_t& state = state_[neighbour];
      // This counts even when the neighbour is already queued. At most 8 uphill cells arrive, so
      // the count never carries into the flag bits.
      ++state;  // one more uphill cell to wait for
      if (!(state & kReached)) {
        state |= kReached;
        order.push_back(neighbour);
      }
    }
  }
  return order;
}

int Drain::Steps(FlowNeighbourhood& around, std::int32_t cell, int (&slots)[8]) const {
  if (mode_ != DrainROUTED) {
    around.LookAround(cell, mode_ == StreamSTEEPEST);
    // A cell level with or below its lowest neighbour stops the flow, so in these modes a flat
    // stops it as a pit does.
    if (surface_[cell] <= around.Lowest()) return 0;  // no lower neighbour: the flow stays
    return around.DescentCandidates(mode_, slots);
  }
  around.LookAround(cell, true);
  if (surface_[cell] > around.Lowest()) return around.DescentCandidates(StreamSTEEPEST, slots);
  const std::int32_t own = flatKeys_[cell];
  if (own == kDrainingKey || own == kStrandedKey) return 0;  // an outlet, or nowhere to go
  // On a flat: the neighbours of the same height with the smallest key below the cell's own.
  std::int32_t smallest = own;
  // The loop starts from the cell's own key and skips slots whose index is negative. For example,
  // own key 4 and same-height neighbours keyed 2, 2 and 6 give smallest 2, two slots, and the flow
  // halved between them.
  for (int k = 0; k < 8; ++k)
    if (around[k].index >= 0 && around[k].value == surface_[cell]) smallest = std::min(smallest, flatKeys_[around[k].index]);
  int count = 0;
  // When no same-height neighbour has a smaller key, count stays 0 and the flow stops at this
  // cell.
  if (smallest < own)
    for (int k = 0; k < 8; ++k)
      if (around[k].index >= 0 && around[k].value == surface_[cell] && flatKeys_[around[k].index] == smallest)
        slots[count++] = k;
  return count;
}

BigVector<double> Drain::Accumulate(std::vector<std::int32_t>& order) {
  BigVector<double> flow(state_.size());
  // Only reached source cells start with flow: 1 each under SIMPLY, their map value under
  // WEIGHTED. Every other cell starts at 0.
  for (std::size_t i = 0; i < sources_.size(); ++i)
    if ((state_[i] & kReached) && !IsNullCell(sources_[i]) && !NearlyEqual(sources_[i], 0))
      flow[i] = weight_ == DrainWEIGHTED ? sources_[i] : 1.0;
  // The sources are not read again after seeding, so their memory is released before the pass.
  sources_ = BigVector<float>();

  // The queue starts with the cells nothing flows into and takes each other cell once its last
  // uphill neighbour has passed its flow on; it never outgrows the cells reached.
  std::size_t tail = 0;
  // Compacting the cells with no pending uphill steps into the front of order is sound, because
  // tail never passes the element being read.
  for (const std::int32_t cell : order)
    if ((state_[cell] & kPending) == 0) order[tail++] = cell;
  for (std::size_t head = 0; head < tail; ++head) {
    const std::int32_t cell = order[head];
    const unsigned steps = next_[cell];
    if (steps == 0) continue;
    // The flow is split evenly over the set bits. For example, steps 0b00000101 give a kStepCount
    // of 2, so a flow of 3 sends 1.5 to each neighbour.
    const double share = flow[cell] / kStepCount[steps];
    for (int k = 0; k < 8; ++k) {
      if (!(steps & (1u << k))) continue;
      const std::int32_t neighbour = cell + kFlowRowStep[k] * columns_ + kFlowColumnStep[k];
      flow[neighbour] += share;
      // Each decrement removes one awaited uphill cell. The neighbour is queued exactly once, when
      // its last inflow has arrived, so its own flow is complete before it passes any on.
      if ((--state_[neighbour] & kPending) == 0) order[tail++] = neighbour;
    }
  }
  return flow;
}

}  // namespace quorvan
