#include "controls/common/MapCells.h"

#include "controls/common/ModuleErrors.h"
#include "controls/common/StagedFile.h"
#include "controls/common/Varray.h"

namespace quorvan {

bool ReadMapCells(std::string_view path, std::int32_t rows, std::int32_t columns, std::vector<float>& cells) {
  Varray map(rows, columns);
  if (!map.OpenVFile(path, V_OPEN)) return false;
  cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  float* cell = cells.data();
  for (std::int32_t row = 0; row < rows; ++row)
    for (std::int32_t column = 0; column < columns; ++column) *cell++ = map.GetCell(row, column);
  map.CloseVFile();
  return !HasErrors();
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
  auto map = std::make_unique<Varray>(rows_, columns_);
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
