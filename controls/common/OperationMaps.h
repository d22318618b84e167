#pragma once
// The maps of one operation run: inputs opened as this map, and the result map written beside
// its destination and renamed over it only once every cell and the header are in the file.
//
// Contract: failures are fatal records on the module's error stack (Varray's codes 10 to 15,
// code 12 when no result can be staged beside the destination, code 15 when the finished
// result cannot be put in place) and a false or null result. A result never committed is
// removed, so a failed run leaves the destination as it was, and an input may share its name.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "controls/common/StagedFile.h"
#include "controls/common/Varray.h"

namespace quorvan {

// A map swept in file order (two tiles kept however large it is).
using SweptGrid = SweptVarray;

// The map at `path`, open for sweeping in file order, or null when it cannot be opened as a
// map of these dimensions.
std::unique_ptr<Varray> OpenInputMap(std::int32_t rows, std::int32_t columns, std::string_view path);

class ResultMap {
 public:
  ResultMap(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {}
  ~ResultMap();
  ResultMap(const ResultMap&) = delete;
  ResultMap& operator=(const ResultMap&) = delete;

  // A new map, every cell 0, staged for `destination`; `context` names the caller's routine.
  bool Create(std::string_view destination, std::string_view context);
  bool Made() const { return grid_ != nullptr; }
  Varray& Grid() { return *grid_; }

  // Closes the map and renames it over the destination. False, leaving the destination as it
  // was, when a write failed (errors on the stack) or the rename did.
  bool Commit(std::string_view context);

 private:
  std::int32_t rows_;
  std::int32_t columns_;
  std::unique_ptr<StagedFile> staged_;  // outlives the grid, which writes into it
  std::unique_ptr<Varray> grid_;
};

}  // namespace quorvan
