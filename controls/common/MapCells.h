#pragma once
// Maps read and written whole, for operations that visit cells in no fixed order (paths, sight
// lines, distance transforms) or sweep them once: an input read in file order, and a result
// staged beside ForMap, written once and renamed over it only when every write succeeded.
// Both pass through a Varray that caches two tiles, so the only memory a whole map costs is
// the caller's own buffer.
//
// Contract: failures leave a fatal record on the module's error stack (the Varray's codes, 12
// when the result cannot be staged, 15 when it cannot be renamed) and return false. A staged
// result that is not committed is removed with its ResultMap.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "controls/common/GridBuffer.h"
#include "controls/common/Varray.h"

namespace quorvan {

class StagedFile;

// A Varray for one pass over a map in file order: it keeps only the two tiles such a pass
// needs in memory, whatever the map's size.
class SequentialVarray : public Varray {
 public:
  SequentialVarray(std::int32_t rows, std::int32_t columns) : Varray(rows, columns) { LimitCache(0); }
};

// Hands every row of the map at `path`, which must have these dimensions, to `take` in file
// order (row 0 first); null cells keep the null value.
bool ReadMapRows(std::string_view path, std::int32_t rows, std::int32_t columns,
                 const std::function<void(std::int32_t row, const float* cells)>& take);
// Every cell of the map, row 0 first.
bool ReadMapCells(std::string_view path, std::int32_t rows, std::int32_t columns, GridBuffer<float>& cells);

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

  // The staged map, written in file order (Varray::SetCell maps NaN to the null value).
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
  std::unique_ptr<SequentialVarray> map_;
};

}  // namespace quorvan
