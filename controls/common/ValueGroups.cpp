#include "controls/common/ValueGroups.h"

#include <algorithm>
#include <utility>

#include "controls/common/NumericHelpers.h"

namespace quorvan {

namespace {
constexpr unsigned kInitialBits = 10;
}

ValueGroups::ValueGroups()
    : keys_(std::size_t(1) << kInitialBits, kEmpty), ids_(keys_.size(), -1), shift_(32 - kInitialBits) {}

void ValueGroups::Insert(std::uint32_t bits) {
  std::size_t slot = Slot(bits);
  const std::size_t mask = keys_.size() - 1;
  while (keys_[slot] != kEmpty) {
    if (keys_[slot] == bits) return;
    slot = (slot + 1) & mask;
  }
  keys_[slot] = bits;
  ids_[slot] = static_cast<std::int32_t>(used_++);
  if (used_ * 2 > keys_.size()) Grow();
}

void ValueGroups::Grow() {
  std::vector<std::uint32_t> keys(keys_.size() * 2, kEmpty);
  std::vector<std::int32_t> ids(keys.size(), -1);
  keys_.swap(keys);
  ids_.swap(ids);
  --shift_;
  const std::size_t mask = keys_.size() - 1;
  for (std::size_t old = 0; old < keys.size(); ++old) {
    if (keys[old] == kEmpty) continue;
    std::size_t slot = Slot(keys[old]);
    while (keys_[slot] != kEmpty) slot = (slot + 1) & mask;
    keys_[slot] = keys[old];
    ids_[slot] = ids[old];
  }
}

std::int32_t ValueGroups::Lookup(std::uint32_t bits) const {
  std::size_t slot = Slot(bits);
  const std::size_t mask = keys_.size() - 1;
  while (keys_[slot] != kEmpty) {
    if (keys_[slot] == bits) return ids_[slot];
    slot = (slot + 1) & mask;
  }
  return -1;
}

void ValueGroups::AddAll(const ValueGroups& other) {
  for (const std::uint32_t bits : other.keys_)
    if (bits != kEmpty) Insert(bits);
  lastBits_ = kEmpty;
}

void ValueGroups::Finish() {
  std::vector<std::pair<float, std::size_t>> values;  // (value, slot)
  values.reserve(used_);
  for (std::size_t slot = 0; slot < keys_.size(); ++slot) {
    if (keys_[slot] == kEmpty) continue;
    float value;
    std::memcpy(&value, &keys_[slot], sizeof value);
    values.emplace_back(value, slot);
  }
  std::sort(values.begin(), values.end());
  groupValues_.clear();
  for (const auto& [value, slot] : values) {
    if (groupValues_.empty() || !NearlyEqual(groupValues_.back(), value)) groupValues_.push_back(value);
    ids_[slot] = static_cast<std::int32_t>(groupValues_.size() - 1);
  }
  lastBits_ = kEmpty;
  lastGroup_ = -1;
}

}  // namespace quorvan
