#pragma once
// The zones of a Composite run and the distinct (zone, data value) pairs inside them, with the
// number of cells that hold each pair.
//
// Values match as the control library compares cells (NearlyEqual). Each cell in turn joins the
// newest zone nearly equal to its template value and, in that zone, the newest pair nearly equal
// to its data value; a record is made only when there is none, so records keep the order in
// which the sweep first met them. The searches run over buckets of the mantissa, in which nearly
// equal values are neighbours, so none grows with the number of records; a small cache of exact
// (template, data) values answers the cells met before, until a new pair may change an answer.
//
// Contract: Count every cell, then Finish once, then the read accessors and ZoneOf. Growing a
// list may throw std::bad_alloc.

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "controls/composite/RecordTable.h"

namespace quorvan {

class ZonePairs {
 public:
  static constexpr std::uint32_t kNone = RecordTable::kNone;

  struct Pair {
    float value;          // the data value of the first cell met
    std::uint32_t zone;   // the zone's number
    std::uint32_t count;  // the cells that joined
    std::uint32_t next;   // while counting: the next older pair of the same bucket
  };

  ZonePairs();

  void Count(float zone, float data) {
    const std::uint64_t key = (std::uint64_t{Bits(zone)} << 32) | Bits(data);
    Cached& cached = cache_[CacheSlot(key)];
    if (cached.key == key && cached.generation == generation_) {
      ++pairs_[cached.pair].count;
      return;
    }
    cached.pair = CountNew(zone, data);
    cached.key = key;
    cached.generation = generation_;
  }

  // The zone of a template value, made when there is none, without a pair: for statistics that
  // need no distinct data values. Not to be mixed with Count in one run.
  std::uint32_t CountZone(float zone) { return ZoneFor(zone); }

  // Ends the counting and lists the pairs by zone.
  void Finish();

  std::size_t ZoneCount() const { return zones_.size(); }
  float ZoneValue(std::size_t zone) const { return zones_[zone].value; }
  // The zone's pairs, in the order the sweep first met them.
  std::span<const std::uint32_t> PairsOf(std::size_t zone) const {
    return std::span<const std::uint32_t>(pairOrder_).subspan(zoneFirst_[zone],
                                                               zoneFirst_[zone + 1] - zoneFirst_[zone]);
  }
  const Pair& PairAt(std::uint32_t number) const { return pairs_[number]; }

  // The oldest zone nearly equal to a template value, as a search of the finished zones from the
  // first made finds it; kNone when there is none (every data cell under the value was null).
  std::uint32_t ZoneOf(float value) const;

 private:
  struct Zone {
    float value;
    std::uint32_t next;  // the next older zone of the same bucket
  };
  struct Cached {
    std::uint64_t key;
    std::uint32_t pair;
    std::uint32_t generation;  // the cache's generation when it was stored
  };
  static constexpr std::size_t kCacheSlots = 1 << 14;

  static std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
  }
  static std::size_t CacheSlot(std::uint64_t key) {
    key *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(key >> 50);  // the top 14 bits
  }

  std::uint32_t CountNew(float zone, float data);
  std::uint32_t ZoneFor(float value);

  std::vector<Zone> zones_;
  RecordTable zoneBuckets_;  // the newest zone of each bucket
  std::uint32_t lastZoneBits_ = 0;
  std::uint32_t lastZone_ = kNone;

  std::vector<Pair> pairs_;
  // Per zone, the newest pair of each bucket: a zone's table stays small enough for the caches
  // while the sweep crosses it.
  std::vector<RecordTable> pairBuckets_;

  std::vector<Cached> cache_;
  std::uint32_t generation_ = 1;  // a new pair starts a new one: it may be a nearer answer

  // The pairs by zone: zone z holds pairOrder_[zoneFirst_[z] .. zoneFirst_[z + 1]).
  std::vector<std::uint32_t> zoneFirst_;
  std::vector<std::uint32_t> pairOrder_;
};

}  // namespace quorvan
