#pragma once
// Input and result maps of the operations that read their maps in sweeps, row by row, and of
// those that hold a whole map in memory (statistics that reorder values, clustering).
//
// Contract: OpenInputMap and ReadWholeMap return none or false when the file cannot be read as
// rows x columns, with the grid file's record on the module's error stack. A result map is
// staged when the operation is handed its name (StageResultMap: code 12 under `context` when
// the destination cannot be written); ResultMap writes into the staged file and Commit renames
// it over the destination only when it was written and closed without any error (code 15 when
// the rename fails; write failures are the grid file's records).

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "controls/common/BigVector.h"
#include "controls/common/VFileHeader.h"

namespace quorvan {

class Command;
class StagedFile;
class Varray;

// Opened for a sweep: two tiles in memory.
std::unique_ptr<Varray> OpenInputMap(std::string_view path, int rows, int columns);

// The cells in file order (row 0 first).
bool ReadWholeMap(std::string_view path, int rows, int columns, BigVector<float>& cells,
                  VFileHeader* header = nullptr);

std::unique_ptr<StagedFile> StageResultMap(const Command& reporter, std::string_view context,
                                           std::string_view destination);

class ResultMap {
 public:
  // A new map in the staged file; `georeference`, when given, lends it its cell size and
  // corners. False with the grid file's record when it cannot be made.
  ResultMap(int rows, int columns);
  ~ResultMap();
  bool Create(StagedFile& staged, const VFileHeader* georeference = nullptr);
  Varray& Map() { return *map_; }
  bool Commit(const Command& reporter, std::string_view context);

 private:
  int rows_;
  int columns_;
  StagedFile* staged_ = nullptr;
  std::unique_ptr<Varray> map_;
};

// A whole result written in one go: ResultMap's Create, every cell (file order) and Commit.
bool WriteWholeMap(const Command& reporter, std::string_view context, StagedFile& staged, int rows, int columns,
                   std::span<const float> cells, const VFileHeader* georeference = nullptr);

}  // namespace quorvan
