#pragma once
// The maps of one operation run: inputs opened as this map for a sweep in file order, and the
// result map written beside its destination and renamed over it only once every cell and the
// header are in the file.
//
// Contract: failures are fatal records on the module's error stack (Varray's codes 10 to 15,
// code 12 when no result can be staged beside the destination, code 15 when the finished
// result cannot be put in place, each with the system's reason) and a false or null result. A
// result that could not be written whole is never committed, whatever else the stack holds;
// one never committed is removed, so a failed run leaves the destination as it was, and an
// input may share its name.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "controls/common/StagedFile.h"
#include "controls/common/Varray.h"

namespace quorvan {

class VFileHeader;

// The map at `path`, open for sweeping in file order (two tiles kept, however large it is), or
// null when it cannot be opened as a map of these dimensions.
std::unique_ptr<Varray> OpenInputMap(std::int32_t rows, std::int32_t columns, std::string_view path);

class ResultMap {
 public:
  ResultMap(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {}
  ~ResultMap();  // a result not committed is abandoned with its staged file
  ResultMap(const ResultMap&) = delete;
  ResultMap& operator=(const ResultMap&) = delete;

  // A new map, every cell 0, written in file order and staged for `destination`; `context`
  // names the caller's routine.
  bool Create(std::string_view destination, std::string_view context);
  // The cell size and corners of `like` (an input's header) for the result's header.
  void SetGeoreference(const VFileHeader& like);
  bool Made() const { return grid_ != nullptr; }
  Varray& Grid() { return *grid_; }

  // Closes the map and renames it over the destination. False, leaving the destination as it
  // was, when a write failed or the rename did.
  bool Commit(std::string_view context);
  // The same for the map and other files the run wrote (a report): all of them or none.
  bool CommitWith(std::span<StagedFile* const> others, std::string_view context);

 private:
  std::int32_t rows_;
  std::int32_t columns_;
  std::unique_ptr<StagedFile> staged_;  // outlives the grid, which writes into it
  std::unique_ptr<Varray> grid_;
};

}  // namespace quorvan
