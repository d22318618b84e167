/*
 * Hands the rows of a map opened through OpenInputMap to a callback one at a time, over all rows
 * or a clipped band. The whole-array read and the single-row write are built on that. ReadMapCells
 * places each row it is handed at its offset in a preallocated array. WriteMapRow sets one result
 * row's cells from a span.
 */
#include "controls/common/WholeMaps.h"

#include <algorithm>
#include <vector>

#include "controls/common/ModuleErrors.h"

namespace quorvan {

bool ReadMapRows(std::int32_t rows, std::int32_t columns, std::string_view path,
                 const std::function<void(std::int32_t row, const float* cells)>& take) {
  return ReadMapRows(rows, columns, path, 0, rows, take);
}

bool ReadMapRows(std::int32_t rows, std::int32_t columns, std::string_view path, std::int32_t first,
                 std::int32_t count, const std::function<void(std::int32_t row, const float* cells)>& take) {
  const std::unique_ptr<Varray> map = OpenInputMap(rows, columns, path);
  if (!map) return false;
  // The band is clipped to [0, rows). For example, first −5 with count 10 visits rows 0 to 4, and
  // a band past the end visits no row.
  for (std::int32_t row = std::max(first, 0); row < std::min(first + count, rows); ++row) {
    const float* cells = map->GetRow(row);
    // A row that cannot be read stops the sweep, and the result then comes from the error stack.
    if (!cells) break;
    take(row, cells);
  }
  map->CloseVFile();
  return !HasErrors();
}

bool ReadMapCells(std::int32_t rows, std::int32_t columns, std::string_view path, BigVector<float>& cells) {
  const std::size_t width = static_cast<std::size_t>(columns);
  cells = BigVector<float>(static_cast<std::size_t>(rows) * width);
  return ReadMapRows(rows, columns, path, [&](std::int32_t row, const float* line) {
    // Here row is converted to size_t because width is size_t, so the offset of a row in a large
    // map does not overflow 32 bits.
    std::copy(line, line + width, cells.data() + row * width);
  });
}

void WriteMapRow(ResultMap& result, std::int32_t row, std::span<const float> cells) {
  Varray& grid = result.Grid();
  const std::int32_t columns = static_cast<std::int32_t>(cells.size());
  for (std::int32_t column = 0; column < columns; ++column) grid.SetCell(cells[column], row, column);
}

}  // namespace quorvan
