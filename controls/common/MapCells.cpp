#include "controls/common/MapCells.h"

#include <algorithm>
#include <vector>

#include "controls/common/ModuleErrors.h"
#include "controls/common/StagedFile.h"

namespace quorvan {

bool ReadMapRows(std::string_view path, std::int32_t rows, std::int32_t columns,
                 const std::function<void(std::int32_t row, const float* cells)>& take) {
  SequentialVarray map(rows, columns);
  if (!map.OpenVFile(path, V_OPEN)) return false;
  std::vector<float> cells(static_cast<std::size_t>(columns));
  for (std::int32_t row = 0; row < rows; ++row) {
    for (std::int32_t column = 0; column < columns; ++column) cells[column] = map.GetCell(row, column);
    take(row, cells.data());
  }
  map.CloseVFile();
  return !HasErrors();
}

bool ReadMapCells(std::string_view path, std::int32_t rows, std::int32_t columns, GridBuffer<float>& cells) {
  const std::size_t width = static_cast<std::size_t>(columns);
  cells = GridBuffer<float>(static_cast<std::size_t>(rows) * width);
  return ReadMapRows(path, rows, columns, [&](std::int32_t row, const float* line) {
    std::copy(line, line + width, cells.data() + row * width);
  });
}

ResultMap::ResultMap(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {}

ResultMap::~ResultMap() {
  map_.reset();  // before the staged file goes
}

bool ResultMap::Stage(std::string_view forMap, std::string_view context) {
  map_.reset();
  staged_ = std::make_unique<StagedFile>(std::string(forMap));
  if (!staged_->Made()) {
    ReportLibraryError(12, context, 1, "", std::string(forMap));
    staged_.reset();
    return false;
  }
  auto map = std::make_unique<SequentialVarray>(rows_, columns_);
  if (!map->OpenVFile(staged_->Path(), V_CREATE)) {
    staged_.reset();
    return false;
  }
  map_ = std::move(map);
  return true;
}

void ResultMap::WriteRow(std::int32_t row, const float* cells) {
  for (std::int32_t column = 0; column < columns_; ++column) map_->SetCell(cells[column], row, column);
}

void ResultMap::WriteAll(std::span<const float> cells) {
  const float* cell = cells.data();
  for (std::int32_t row = 0; row < rows_; ++row, cell += columns_) WriteRow(row, cell);
}

bool ResultMap::Commit(std::string_view context) {
  if (!map_) return false;
  map_->CloseVFile();  // writes the cells and the header's statistics
  map_.reset();
  if (HasErrors()) return false;
  if (staged_->Commit()) return true;
  ReportLibraryError(15, context, 1, "", staged_->Destination());
  return false;
}

}  // namespace quorvan
