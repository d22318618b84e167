#pragma once
// The distinct values of a map's cells, nearly equal values (NearlyEqual) taken as one. Cells
// are added in one pass; Finish then numbers the groups from 0 in ascending value, so that a
// cell's group is found by hashing its float bits instead of searching a list of values.
//
// Contract: add only non-null cells; GroupOf gives -1 for a value that was never added. A
// group is the run of sorted values nearly equal to its smallest member, which stands for it.

#include <cstdint>
#include <cstring>
#include <vector>

namespace quorvan {

class ValueGroups {
 public:
  ValueGroups();

  void Add(float value) {
    const std::uint32_t bits = Bits(value);
    if (bits == lastBits_) return;
    lastBits_ = bits;
    Insert(bits);
  }
  // The values another set was given (before Finish of either): sets filled apart, on
  // several threads, then joined group as one filled alone, whatever the order.
  void AddAll(const ValueGroups& other);
  void Finish();

  // The group of a value (after Finish).
  std::int32_t GroupOf(float value) {
    const std::uint32_t bits = Bits(value);
    if (bits == lastBits_) return lastGroup_;
    lastBits_ = bits;
    lastGroup_ = Lookup(bits);
    return lastGroup_;
  }
  // GroupOf for readers on several threads.
  std::int32_t GroupOfValue(float value) const { return Lookup(Bits(value)); }
  std::int32_t Count() const { return static_cast<std::int32_t>(groupValues_.size()); }
  // Distinct float values added so far (before Finish): a bound callers check while adding.
  std::size_t Seen() const { return used_; }
  double ValueOf(std::int32_t group) const { return groupValues_[group]; }

 private:
  // No quiet NaN is ever added (NaN cells are null), so its bits mark an empty slot.
  static constexpr std::uint32_t kEmpty = 0x7FC00000u;

  static std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
  }
  std::size_t Slot(std::uint32_t bits) const {
    return (bits * 0x9E3779B1u) >> shift_ & (keys_.size() - 1);
  }
  void Insert(std::uint32_t bits);
  std::int32_t Lookup(std::uint32_t bits) const;
  void Grow();

  std::vector<std::uint32_t> keys_;
  std::vector<std::int32_t> ids_;  // per slot: the order of first sight, then the group
  std::size_t used_ = 0;
  unsigned shift_ = 0;
  std::uint32_t lastBits_ = kEmpty;
  std::int32_t lastGroup_ = -1;
  std::vector<double> groupValues_;
};

}  // namespace quorvan
