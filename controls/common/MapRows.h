#pragma once
// Several maps of one size read in step, a row at a time, for operations that combine them
// cell by cell: each row's cells as doubles, one array a map, with a mask of the cells where
// every map holds a value, so that the operation's loops run over plain arrays.
//
// Contract: Open adds a map and returns false, with the grid file's record on the module's
// error stack, when it cannot be read as rows x columns; a tile that cannot be read later
// leaves null cells and its record (callers check HasErrors).

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "controls/common/VFileHeader.h"

namespace quorvan {

class Varray;

class MapRows {
 public:
  MapRows(int rows, int columns);
  ~MapRows();
  MapRows(const MapRows&) = delete;
  MapRows& operator=(const MapRows&) = delete;

  bool Open(std::string_view path);
  std::size_t Count() const { return maps_.size(); }
  const VFileHeader& Header(std::size_t map) const;

  // Reads `row` of every map.
  void Read(int row);
  const double* Values(std::size_t map) const { return values_[map].data(); }
  // 1 where every map holds a value, else 0.
  const std::uint8_t* Complete() const { return complete_.data(); }
  // 1 where map `map` holds a value.
  const std::uint8_t* Present(std::size_t map) const { return present_[map].data(); }

  void Close();

 private:
  int rows_;
  int columns_;
  std::vector<std::unique_ptr<Varray>> maps_;
  std::vector<std::vector<double>> values_;
  std::vector<std::vector<std::uint8_t>> present_;
  std::vector<std::uint8_t> complete_;
};

}  // namespace quorvan
