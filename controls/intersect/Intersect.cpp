/*
 * Carries out Intersect: the setters open the two input maps and create the result map, and
 * ExecuteIntersect refuses to run until all three exist. A run makes up to three banded sweeps
 * over both maps. The first groups each map's values, an optional second finds the pairs the table
 * lacks, and the last writes every result cell. Pairs are keyed by their two groups, and
 * per-thread caches spare repeated lookups.
 */
#include "controls/intersect/Intersect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "controls/common/BandSweep.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/OperationMaps.h"
#include "controls/common/ValueGroups.h"
#include "platform/parallel/Blocks.h"

namespace quorvan {
namespace {

// Codes this operation adds; the zero entry ends the list, and the chained base table supplies the
// rest.
constexpr ErrorTableEntry kIntersectEntries[] = {
    {Intersect::kNotReady, "IntersectMap, WithMap and ForMap must be set before calling ExecuteIntersect"},
    {Intersect::kBadFill, "Invalid Fill sent to Intersect"},
    {0, nullptr},
};
const ErrorTable kIntersectTable{&Command::BaseErrorTable(), kIntersectEntries};

// Answers for the pairs of cell values met before: a map of few values asks the groups and
// the pair table once per pair, not once per cell.
template <class T>
class PairCache {
 public:
  // Keys on the exact bits of both floats, so 0 and -0 take separate slots; answer is called only
  // on a miss.
  template <class Answer>
  T Get(float first, float second, const Answer& answer) {
    std::uint32_t a, b;
    std::memcpy(&a, &first, sizeof a);
    std::memcpy(&b, &second, sizeof b);
    const std::uint64_t bits = (std::uint64_t{a} << 32) | b;
    // A multiplicative hash whose top 12 bits pick one of the 4096 slots.
    Slot& slot = slots_[static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits))];
    // A different pair landing in a taken slot overwrites it, so the cache never grows and a later
    // repeat of the evicted pair calls answer again.
    if (!slot.valid || slot.bits != bits) slot = Slot{bits, answer(first, second), true};
    return slot.answer;
  }

 private:
  static constexpr unsigned kSlotBits = 12;
  struct Slot {
    std::uint64_t bits = 0;
    T answer{};
    bool valid = false;
  };
  std::array<Slot, std::size_t(1) << kSlotBits> slots_{};
};

}  // namespace

Intersect::Intersect(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Intersect::Intersect", 1, "");
}

Intersect::~Intersect() = default;

const ErrorTable& Intersect::GetErrorTable() const { return kIntersectTable; }

// A failed open stores null, dropping any map set by an earlier call.
bool Intersect::SetIntersectMap(std::string_view path) {
  first_ = OpenInputMap(rows_, columns_, path);
  return first_ != nullptr;
}

bool Intersect::SetWithMap(std::string_view path) {
  second_ = OpenInputMap(rows_, columns_, path);
  return second_ != nullptr;
}

bool Intersect::SetForMap(std::string_view path) {
  result_ = std::make_unique<ResultMap>(rows_, columns_);
  return result_->Create(path, "Intersect::SetForMap");
}

bool Intersect::SetFill(std::int32_t fill) {
  if (fill != IntersectZEROFILL && fill != IntersectOLDFILL) {
    ReportError(kBadFill, "Intersect::SetFill", 1, "");
    return false;
  }
  fill_ = fill;
  return true;
}

bool Intersect::SetCompletely(bool completely) {
  completely_ = completely;
  return true;
}

// No check or merging: a repeated pair is kept, and the later entry wins when the table is built.
bool Intersect::AddCombination(float newValue, float first, float second) {
  combinations_.push_back({newValue, first, second});
  return true;
}

bool Intersect::ExecuteIntersect() {
  if (!first_ || !second_ || !result_ || !result_->Made()) {
    ReportError(kNotReady, "Intersect::ExecuteIntersect", 1, "");
    return false;
  }
  StartProgress("\nIntersect Working");
  // The sweeps read both maps in bands; what a pass gathers per thread (sets of values and
  // pairs) is joined into what one thread alone would gather, and the result rows depend on
  // the tables alone.
  BandSweep sweep(rows_, columns_, {{first_.get()}, {second_.get()}});
  const auto forEachPair = [&](auto visit) {
    sweep.Run(nullptr, [&](const BandRows& band, std::int32_t row, float*) {
      const float* a = band.Row(0, row);
      const float* b = band.Row(1, row);
      for (std::int32_t column = 0; column < columns_; ++column)
        if (!IsNullCell(a[column]) && !IsNullCell(b[column])) visit(a[column], b[column]);
      return true;
    });
  };

  // The values of each map, the table's among them, grouped as nearly equal values.
  ValueGroups firstGroups, secondGroups;
  // Table values go into the groups too, so every table pair has a key even when no cell holds it.
  for (const IntersectCombination& c : combinations_)
    if (!IsNullCell(c.first) && !IsNullCell(c.second)) {
      firstGroups.Add(c.first);
      secondGroups.Add(c.second);
    }
  {
    PerThread<std::pair<ValueGroups, ValueGroups>> gathered;
    forEachPair([&](float a, float b) {
      auto& [firstHere, secondHere] = gathered.local();
      firstHere.Add(a);
      secondHere.Add(b);
    });
    for (const auto& [firstHere, secondHere] : gathered) {
      firstGroups.AddAll(firstHere);
      secondGroups.AddAll(secondHere);
    }
  }
  firstGroups.Finish();
  secondGroups.Finish();
  // Pair keys ascend with the first value, then the second.
  const auto pairKey = [&, count = static_cast<std::uint64_t>(secondGroups.Count())](float a, float b) {
    return static_cast<std::uint64_t>(firstGroups.GroupOfValue(a)) * count +
           static_cast<std::uint64_t>(secondGroups.GroupOfValue(b));
  };

  std::unordered_map<std::uint64_t, float> values;
  // Starting at 0 makes numbering begin at 1 when no new value is positive.
  double largest = 0;
  for (const IntersectCombination& c : combinations_) {
    if (!IsNullCell(c.newValue)) largest = std::max(largest, double(c.newValue));
    if (!IsNullCell(c.first) && !IsNullCell(c.second)) values[pairKey(c.first, c.second)] = c.newValue;
  }
  // Each thread records the keys of pairs missing from the table; the bool cache lets a recurring
  // pair look up its key once while it holds its slot.
  if (completely_) {
    struct Met {
      std::unordered_set<std::uint64_t> keys;
      PairCache<bool> pairs;
    };
    PerThread<Met> gathered;
    forEachPair([&](float a, float b) {
      Met& met = gathered.local();
      met.pairs.Get(a, b, [&](float x, float y) {
        const std::uint64_t key = pairKey(x, y);
        if (!values.contains(key)) met.keys.insert(key);
        return true;
      });
    });
    std::unordered_set<std::uint64_t> seen;
    for (const Met& met : gathered) seen.insert(met.keys.begin(), met.keys.end());
    std::vector<std::uint64_t> others(seen.begin(), seen.end());
    // Sorting makes the numbering follow pair order rather than thread or hash order.
    std::sort(others.begin(), others.end());
    // Example: a largest new value of 7.5 gives floor 7 + 1, so the sorted missing pairs become 8,
    // 9, 10 and so on.
    double next = std::floor(largest) + 1;
    for (const std::uint64_t key : others) values.emplace(key, static_cast<float>(next++));
  }

  const bool oldFill = fill_ == IntersectOLDFILL;
  const auto answer = [&](float a, float b) {
    const auto found = values.find(pairKey(a, b));
    if (found != values.end()) return found->second;
    return oldFill ? a : 0.0f;
  };
  // Every cached answer is a true one, so which thread's cache gives it does not matter.
  PerThread<PairCache<float>> answers;
  sweep.Run(
      &result_->Grid(),
      [&](const BandRows& band, std::int32_t row, float* cells) {
        PairCache<float>& cache = answers.local();
        const float* a = band.Row(0, row);
        const float* b = band.Row(1, row);
        for (std::int32_t column = 0; column < columns_; ++column)
          cells[column] = IsNullCell(a[column]) || IsNullCell(b[column])
                              ? Varray::kNullCell32
                              : Varray::StoredValue(cache.Get(a[column], b[column], answer));
        return true;
      },
      [](std::int32_t) { ProgressMark(); });
  ProgressLineEnd();
  // The inputs are closed before Commit renames the result over ForMap, which may name either
  // input.
  first_.reset();
  second_.reset();
  return result_->Commit("Intersect::ExecuteIntersect");
}

}  // namespace quorvan
