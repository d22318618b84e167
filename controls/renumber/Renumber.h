#pragma once
// The Renumber operation: gives cells new values by a table of assignments.
//
// An assignment gives a new value either to one old value or to a range of old values from
// low to high (a range written high first means the same range). A cell matches an old value
// when it is equal to it (NearlyEqual, as the library compares cells) or lies within
// `ComparisonTolerance` of it; it matches a range when it lies inside the range widened by the
// tolerance on both sides, or is equal to one of its ends. When several assignments match a
// cell the last one added wins, so a general range can be followed by its exceptions. A null
// cell matches only an assignment of the old value null; a range never does. Cells that match
// nothing keep their value; an assignment of the new value null makes its cells null.
//
// Contract: the setters return false with a fatal record when a map cannot be opened as this
// map (Varray codes 10, 12, 13) or on a negative tolerance (code 21). ExecuteRenumber refuses
// to run without the renumber map and the result map (code 20); the result is written beside
// ForMap and renamed over it only when complete, so a failed run leaves ForMap as it was and
// ForMap may name the renumber map.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"

namespace quorvan {

class ResultMap;
class Varray;

struct RenumberAssignment {
  float newValue;
  float low;   // the old value, or the lower end of the range
  float high;  // the same old value, or the upper end of the range
  bool range;
};

class Renumber : public Command {
 public:
  static constexpr std::int32_t kNotReady = 20;
  static constexpr std::int32_t kBadTolerance = 21;

  // Rows or columns <= 0 report code 16.
  Renumber(std::int32_t rows, std::int32_t columns);
  ~Renumber() override;
  Renumber(const Renumber&) = delete;
  Renumber& operator=(const Renumber&) = delete;

  const ErrorTable& GetErrorTable() const override;

  bool SetRenumberMap(std::string_view path);
  bool SetForMap(std::string_view path);
  bool SetComparisonTolerance(double tolerance);
  bool AddAssignment(float newValue, float oldValue);
  bool AddRangeAssignment(float newValue, float low, float high);

  bool ExecuteRenumber();

  // The value a cell holding `value` receives.
  float Renumbered(float value) const;

 private:
  std::int32_t rows_;
  std::int32_t columns_;
  double tolerance_ = 0;
  std::vector<RenumberAssignment> assignments_;
  std::unique_ptr<Varray> map_;
  std::unique_ptr<ResultMap> result_;
};

}  // namespace quorvan
