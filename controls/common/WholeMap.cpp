/*
 * Reads a map of rows × columns into one float array by copying each row of OpenInputMap's Varray
 * in turn, and writes such an array back cell by cell into a ResultMap's grid before committing
 * it. Both mark progress once per row.
 */
#include "controls/common/WholeMap.h"

#include <algorithm>

#include "controls/common/ModuleErrors.h"
#include "controls/common/OperationMaps.h"

namespace quorvan {

bool ReadWholeMap(std::string_view path, int rows, int columns, BigVector<float>& cells, VFileHeader* header) {
  const std::unique_ptr<Varray> map = OpenInputMap(rows, columns, path);
  if (!map) return false;
  // The array is sized before any row is read, so a failure partway leaves it full length with
  // only the earlier rows filled.
  cells.resize(std::size_t(rows) * std::size_t(columns));
  float* out = cells.data();
  for (int row = 0; row < rows; ++row) {
    const float* line = map->GetRow(row);
    if (!line) return false;
    out = std::copy(line, line + columns, out);
    ProgressMark();
  }
  if (header) *header = map->Header();
  map->CloseVFile();
  return !HasErrors();
}

bool WriteWholeMap(ResultMap& result, std::string_view context, int rows, int columns, std::span<const float> cells) {
  Varray& map = result.Grid();
  const float* in = cells.data();
  for (int row = 0; row < rows; ++row) {
    // Cells are read in row-major order, so the span is expected to hold rows × columns values.
    for (int column = 0; column < columns; ++column) map.SetCell(*in++, row, column);
    ProgressMark();
  }
  return result.Commit(context);
}

}  // namespace quorvan
