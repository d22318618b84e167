/*
 * Replaces each cell of an input map with the value the assignment table gives it, sweeping the
 * map in bands into a staged result map that Commit renames into place. Renumbered decides one
 * value by scanning the assignments newest first. A per-row AnswerCache remembers those answers by
 * the value's bit pattern, so repeated values skip the scan. The renumber map and the result map
 * must be set before ExecuteRenumber, which reports kNotReady otherwise.
 */
#include "controls/renumber/Renumber.h"

#include <array>
#include <cstring>
#include <utility>

#include "controls/common/BandSweep.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/OperationMaps.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kRenumberEntries[] = {
    {Renumber::kNotReady, "RenumberMap File and ForMap File must be set before calling ExecuteRenumber"},
    {Renumber::kBadTolerance, "ComparisonTolerance must not be negative"},
    {0, nullptr},
};
const ErrorTable kRenumberTable{&Command::BaseErrorTable(), kRenumberEntries};

// Comparing bit patterns rather than floats lets a NaN cell hit its cached slot, since NaN never
// equals itself; 0 and -0 get separate slots.
std::uint32_t Bits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Answers for the cell values met before, so that a map of few values costs one look-up a
// cell whatever the length of the table. Every slot always holds a true answer.
class AnswerCache {
 public:
  template <class Answer>
  explicit AnswerCache(const Answer& answer) {
    const float first = 0;
    const float firstAnswer = answer(first);
    // Seeding every slot with 0 and its real answer means a fresh slot never hands back a wrong
    // value.
    slots_.fill(Slot{Bits(first), firstAnswer});
  }
  template <class Answer>
  float Get(float value, const Answer& answer) {
    const std::uint32_t bits = Bits(value);
    // The multiply scatters the bits, and the top 12 bits pick one of the 4096 slots; a clash
    // simply overwrites the slot.
    Slot& slot = slots_[(bits * 0x9E3779B1u) >> (32 - kSlotBits)];
    if (slot.bits != bits) slot = Slot{bits, answer(value)};
    return slot.answer;
  }

 private:
  static constexpr unsigned kSlotBits = 12;
  struct Slot {
    std::uint32_t bits;
    float answer;
  };
  std::array<Slot, std::size_t(1) << kSlotBits> slots_;
};

}  // namespace

Renumber::Renumber(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Renumber::Renumber", 1, "");
}

Renumber::~Renumber() = default;

const ErrorTable& Renumber::GetErrorTable() const { return kRenumberTable; }

bool Renumber::SetRenumberMap(std::string_view path) {
  map_ = OpenInputMap(rows_, columns_, path);
  return map_ != nullptr;
}

bool Renumber::SetForMap(std::string_view path) {
  result_ = std::make_unique<ResultMap>(rows_, columns_);
  return result_->Create(path, "Renumber::SetForMap");
}

bool Renumber::SetComparisonTolerance(double tolerance) {
  // Written as a negated comparison so that a NaN tolerance is refused too.
  if (!(tolerance >= 0)) {
    ReportError(kBadTolerance, "Renumber::SetComparisonTolerance", 1, "");
    return false;
  }
  tolerance_ = tolerance;
  return true;
}

bool Renumber::AddAssignment(float newValue, float oldValue) {
  assignments_.push_back({newValue, oldValue, oldValue, false});
  return true;
}

bool Renumber::AddRangeAssignment(float newValue, float low, float high) {
  if (high < low) std::swap(low, high);
  assignments_.push_back({newValue, low, high, true});
  return true;
}

float Renumber::Renumbered(float value) const {
  const bool null = IsNullCell(value);
  // Newest first, so the last matching assignment wins: with 0..10 to 1 and then 5 to 2, a cell of
  // 5 becomes 2 and one of 7 becomes 1.
  for (auto a = assignments_.rbegin(); a != assignments_.rend(); ++a) {
    bool match;
    if (null)
      match = !a->range && IsNullCell(a->low);
    else if (!a->range)
      match = !IsNullCell(a->low) && (NearlyEqual(value, a->low) || AbsoluteValue(value - double(a->low)) <= tolerance_);
    else
      match = (value >= a->low - tolerance_ && value <= a->high + tolerance_) || NearlyEqual(value, a->low) ||
              NearlyEqual(value, a->high);
    if (match) return a->newValue;
  }
  return value;
}

bool Renumber::ExecuteRenumber() {
  if (!map_ || !result_ || !result_->Made()) {
    ReportError(kNotReady, "Renumber::ExecuteRenumber", 1, "");
    return false;
  }
  StartProgress("\nRenumber Working");
  const auto answer = [this](float value) { return Renumbered(value); };
  BandSweep sweep(rows_, columns_, {{map_.get()}});
  sweep.Run(
      &result_->Grid(),
      [&](const BandRows& band, std::int32_t row, float* cells) {
        // Each row has a cache of its own: every slot holds a true answer, so what a row is
        // given does not depend on the rows before it.
        AnswerCache cache(answer);
        const float* in = band.Row(0, row);
        for (std::int32_t column = 0; column < columns_; ++column) cells[column] = cache.Get(in[column], answer);
        return true;
      },
      [](std::int32_t) { ProgressMark(); });
  ProgressLineEnd();
  // Closes the input before the result is renamed over ForMap, which may name that same map.
  map_.reset();
  return result_->Commit("Renumber::ExecuteRenumber");
}

}  // namespace quorvan
