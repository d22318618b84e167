#pragma once
// The Intersect operation: cross-classifies two maps, giving each combination of their values
// a value of its own.
//
// Each cell holds a pair: the value of the intersect map and that of the with map. A pair
// listed in the table of combinations (AddCombination: new value, first value, second value;
// for a pair listed twice the later entry wins) takes the listed new value. With COMPLETELY
// every other pair that occurs takes a value of its own: the pairs are numbered in ascending
// order of the first value, then the second, from one above the largest whole number among the
// table's new values (from 1 when none is positive). Without it the other pairs take 0
// (ZEROFILL) or keep the intersect map's value (OLDFILL). Values are compared as the library
// compares cells: nearly equal values (NearlyEqual) are one value, as they are one group of
// the map's values. A cell null in either map stays null.
//
// Contract: the setters return false with a fatal record when a map cannot be opened as this
// map (Varray codes 10, 12, 13) or on a fill outside IntersectFill (code 21). ExecuteIntersect
// refuses to run without both maps and the result map (code 20); the result is written beside
// ForMap and renamed over it only when complete, so a failed run leaves ForMap as it was and
// ForMap may name either map.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"

namespace quorvan {

class ResultMap;
class Varray;

// "Values for pairs outside the table"
enum IntersectFill : std::int32_t { IntersectZEROFILL = 0, IntersectOLDFILL = 1 };

struct IntersectCombination {
  float newValue;
  float first;   // the intersect map's value
  float second;  // the with map's value
};

class Intersect : public Command {
 public:
  static constexpr std::int32_t kNotReady = 20;
  static constexpr std::int32_t kBadFill = 21;

  // Rows or columns <= 0 report code 16.
  Intersect(std::int32_t rows, std::int32_t columns);
  ~Intersect() override;
  Intersect(const Intersect&) = delete;
  Intersect& operator=(const Intersect&) = delete;

  const ErrorTable& GetErrorTable() const override;

  bool SetIntersectMap(std::string_view path);
  bool SetWithMap(std::string_view path);
  bool SetForMap(std::string_view path);
  bool SetFill(std::int32_t fill);
  bool SetCompletely(bool completely);
  bool AddCombination(float newValue, float first, float second);

  bool ExecuteIntersect();

 private:
  std::int32_t rows_;
  std::int32_t columns_;
  std::int32_t fill_ = IntersectZEROFILL;
  bool completely_ = false;
  std::vector<IntersectCombination> combinations_;
  std::unique_ptr<Varray> first_, second_;
  std::unique_ptr<ResultMap> result_;
};

}  // namespace quorvan
