#pragma once
// Whole maps in memory, for operations that visit cells in no fixed order (paths, sight lines,
// distance transforms): an input read once in file order, and a result staged beside ForMap,
// written once and renamed over it only when every write succeeded.
//
// Contract: failures leave a fatal record on the module's error stack (the Varray's codes, 12
// when the result cannot be staged, 15 when it cannot be renamed) and return false. A staged
// result that is not committed is removed with its ResultMap.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvan {

class StagedFile;
class Varray;

// Every cell of the map at `path`, which must have these dimensions, row 0 first; null cells
// keep the null value.
bool ReadMapCells(std::string_view path, std::int32_t rows, std::int32_t columns, std::vector<float>& cells);

class ResultMap {
 public:
  ResultMap(std::int32_t rows, std::int32_t columns);
  ~ResultMap();
  ResultMap(const ResultMap&) = delete;
  ResultMap& operator=(const ResultMap&) = delete;

  // Creates the map (every cell 0) in a new file beside `forMap`; `context` names the caller in
  // the record of a failure.
  bool Stage(std::string_view forMap, std::string_view context);
  bool Staged() const { return map_ != nullptr; }

  // The staged map, for writing cells (Varray::SetCell maps NaN to the null value).
  Varray& Map() { return *map_; }
  void WriteRow(std::int32_t row, const float* cells);
  void WriteAll(std::span<const float> cells);  // file order

  // Closes the map and renames it over ForMap, unless an error is on the module's stack (a
  // write or close that failed, or one the caller reported): then ForMap stays as it was.
  bool Commit(std::string_view context);

 private:
  std::int32_t rows_;
  std::int32_t columns_;
  std::unique_ptr<StagedFile> staged_;  // outlives the map, which writes into it
  std::unique_ptr<Varray> map_;
};

}  // namespace quorvan
