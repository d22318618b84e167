#pragma once
// Maps read and written whole, for operations that visit cells in no fixed order (paths, sight
// lines, distance transforms): an input handed over a row at a time or copied into one array,
// and the rows of a result written to a ResultMap. Reading goes through OpenInputMap, so a map
// costs the caller's own array and two tiles.
//
// Contract: a read returns false when the map cannot be read whole as a map of these
// dimensions, with the Varray's fatal record on the module's error stack.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "platform/memory/HugePageAllocator.h"
#include "controls/common/OperationMaps.h"

namespace quorvan {

// Hands every row of the map at `path` to `take` in file order (row 0 first), null cells as the
// null value.
bool ReadMapRows(std::int32_t rows, std::int32_t columns, std::string_view path,
                 const std::function<void(std::int32_t row, const float* cells)>& take);
// The same for the rows from `first` to `first + count - 1` alone: only the tiles that hold them
// are read.
bool ReadMapRows(std::int32_t rows, std::int32_t columns, std::string_view path, std::int32_t first,
                 std::int32_t count, const std::function<void(std::int32_t row, const float* cells)>& take);
// Every cell of the map, in file order.
bool ReadMapCells(std::int32_t rows, std::int32_t columns, std::string_view path, BigVector<float>& cells);

// One row's cells in file order into a result (Varray::SetCell writes NaN as the null value).
void WriteMapRow(ResultMap& result, std::int32_t row, std::span<const float> cells);

}  // namespace quorvan
