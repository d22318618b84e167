#pragma once
// The Slice operation: divides the range of a map's values into levels of equal width.
//
// The range from LowValue to HighValue (each, when not given, the smallest or largest value of
// the map) is cut into `Levels` intervals of equal width, numbered 1 to Levels from the low
// end; a cell receives the number of the interval that holds its value. Each interval holds its
// lower bound, the last one also HighValue; a range of width 0 is one level. Cells outside the
// range receive 0 with ZEROFILL; with COMPLETELY every cell is sliced, those below the range
// into level 1 and those above it into the last level. Null cells stay null.
//
// Contract: the setters return false with a fatal record when a map cannot be opened as this
// map (Varray codes 10, 12, 13), on fewer than one level (code 21) or a mode outside SliceMode
// (code 22). ExecuteSlice refuses to run without the slice map and the result map (code 20)
// and on a LowValue above HighValue (code 23); the result is written beside ForMap and renamed
// over it only when complete, so a failed run leaves ForMap as it was and ForMap may name the
// slice map.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "controls/common/Command.h"

namespace quorvan {

class ResultMap;
class Varray;

// "Modes for slicing": what cells outside the range receive.
enum SliceMode : std::int32_t { SliceZEROFILL = 0, SliceCOMPLETELY = 1 };

class Slice : public Command {
 public:
  static constexpr std::int32_t kNotReady = 20;
  static constexpr std::int32_t kBadLevels = 21;
  static constexpr std::int32_t kBadMode = 22;
  static constexpr std::int32_t kBadRange = 23;

  // Rows or columns <= 0 report code 16.
  Slice(std::int32_t rows, std::int32_t columns);
  ~Slice() override;
  Slice(const Slice&) = delete;
  Slice& operator=(const Slice&) = delete;

  const ErrorTable& GetErrorTable() const override;

  bool SetSliceMap(std::string_view path);
  bool SetForMap(std::string_view path);
  bool SetLevels(std::int32_t levels);
  // std::nullopt (the default) takes the map's smallest or largest value.
  bool SetLowValue(std::optional<double> low);
  bool SetHighValue(std::optional<double> high);
  bool SetMode(std::int32_t mode);

  bool ExecuteSlice();

 private:
  std::int32_t rows_;
  std::int32_t columns_;
  std::int32_t levels_ = 4;
  std::optional<double> low_, high_;
  std::int32_t mode_ = SliceZEROFILL;
  std::unique_ptr<Varray> map_;
  std::unique_ptr<ResultMap> result_;
};

}  // namespace quorvan
