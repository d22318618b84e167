#pragma once
// Whole maps in memory, for operations that visit every cell more than once (statistics in
// two passes, clustering) or compute their result before writing it.
//
// Contract: ReadWholeMap opens the file as a rows x columns map, copies its cells in file
// order (row 0 first) and closes it; false when it could not be read whole, with the grid
// file's record on the module's error stack. A result map is staged when the operation is
// handed its name (StageResultMap: code 12 under `context` when the destination cannot be
// written), and WriteWholeMap writes the cells (file order) into the staged file and renames
// it over the destination only when it was written and closed without any error (code 15
// when the rename fails; write failures are the grid file's records).

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "controls/common/VFileHeader.h"

namespace quorvan {

class Command;
class StagedFile;
class Varray;

// An input map opened as rows x columns, or none with the grid file's record on the stack.
std::unique_ptr<Varray> OpenInputMap(std::string_view path, int rows, int columns);

bool ReadWholeMap(std::string_view path, int rows, int columns, std::vector<float>& cells,
                  VFileHeader* header = nullptr);

std::unique_ptr<StagedFile> StageResultMap(const Command& reporter, std::string_view context,
                                           std::string_view destination);

// `georeference`, when given, lends the result its cell size and corners.
bool WriteWholeMap(const Command& reporter, std::string_view context, StagedFile& staged, int rows, int columns,
                   std::span<const float> cells, const VFileHeader* georeference = nullptr);

}  // namespace quorvan
