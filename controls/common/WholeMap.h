#pragma once
// Whole maps in memory, for operations that reorder or revisit every cell (quantiles,
// clustering, block tables): read in one sweep, written in one go into a ResultMap.
//
// Contract: ReadWholeMap returns false when the file cannot be read as rows x columns, with
// the grid file's record on the module's error stack; WriteWholeMap puts every cell (file
// order) into the result map and commits it (ResultMap::Commit's failures).

#include <span>
#include <string_view>

#include "platform/memory/HugePageAllocator.h"
#include "controls/common/VFileHeader.h"

namespace quorvan {

class ResultMap;

// The cells in file order (row 0 first).
bool ReadWholeMap(std::string_view path, int rows, int columns, BigVector<float>& cells,
                  VFileHeader* header = nullptr);

bool WriteWholeMap(ResultMap& result, std::string_view context, int rows, int columns, std::span<const float> cells);

}  // namespace quorvan
