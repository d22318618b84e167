#pragma once
// The Clump operation: numbers the contiguous groups of like cells of a map.
//
// A clump is a region of touching cells whose values are equal (NearlyEqual, as the library
// compares cells): DIAGONALLY joins a cell to all eight neighbours, ORTHOGONALLY only to the
// four that share a side. Clumps are found by union-find labelling in one sweep of the map and
// numbered in reading order of their first cells, row 0 first, each row from column 0: the
// first clump gets `At`, the next At + 1, and so on. Null cells belong to no clump and stay
// null.
//
// Contract: the setters return false with a fatal record when a map cannot be opened as this
// map (Varray codes 10, 12, 13), on a mode outside ClumpMode (code 21) or on an At whose size
// reaches 2^24 (code 22); ExecuteClump refuses too, with code 22, when the clumps' numbers would. ExecuteClump refuses
// to run without the old map and the result map (code 20); the result is written beside
// ForMap and renamed over it only when complete, so a failed run leaves ForMap as it was and
// ForMap may name the old map.

#include <cstdint>
#include <memory>
#include <string_view>

#include "controls/common/Command.h"

namespace quorvan {

class ResultMap;
class Varray;

// "Modes for connecting clumps"
enum ClumpMode : std::int32_t { ClumpDIAGONALLY = 0, ClumpORTHOGONALLY = 1 };

class Clump : public Command {
 public:
  static constexpr std::int32_t kNotReady = 20;
  static constexpr std::int32_t kBadMode = 21;
  // Cells are floats: whole numbers are exact up to 2^24, so clump numbers stay below it.
  static constexpr std::int32_t kBadAt = 22;
  static constexpr double kLargestExactNumber = 16777216;

  // Rows or columns <= 0 report code 16.
  Clump(std::int32_t rows, std::int32_t columns);
  ~Clump() override;
  Clump(const Clump&) = delete;
  Clump& operator=(const Clump&) = delete;

  const ErrorTable& GetErrorTable() const override;

  bool SetOldMap(std::string_view path);
  bool SetForMap(std::string_view path);
  bool SetAt(double at);
  bool SetMode(std::int32_t mode);

  bool ExecuteClump();

 private:
  std::int32_t rows_;
  std::int32_t columns_;
  double at_ = 1;
  std::int32_t mode_ = ClumpDIAGONALLY;
  std::unique_ptr<Varray> old_;
  std::unique_ptr<ResultMap> result_;
};

}  // namespace quorvan
