#include "controls/common/WholeMap.h"

#include "controls/common/Command.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/StagedFile.h"
#include "controls/common/SweptGrid.h"

namespace quorvan {

std::unique_ptr<Varray> OpenInputMap(std::string_view path, int rows, int columns) {
  auto map = std::make_unique<SweptGrid>(rows, columns);
  if (!map->OpenVFile(path, V_OPEN) || HasErrors()) return nullptr;
  return map;
}

bool ReadWholeMap(std::string_view path, int rows, int columns, BigVector<float>& cells, VFileHeader* header) {
  const std::unique_ptr<Varray> map = OpenInputMap(path, rows, columns);
  if (!map) return false;
  cells.resize(std::size_t(rows) * std::size_t(columns));
  float* out = cells.data();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) *out++ = map->GetCell(row, column);
    ProgressMark();
  }
  if (header) *header = map->Header();
  map->CloseVFile();
  return !HasErrors();
}

std::unique_ptr<StagedFile> StageResultMap(const Command& reporter, std::string_view context,
                                           std::string_view destination) {
  std::unique_ptr<StagedFile> staged = StageForWriting(destination);
  if (!staged) reporter.ReportError(12, context, 1, "", destination);
  return staged;
}

ResultMap::ResultMap(int rows, int columns) : rows_(rows), columns_(columns) {}

ResultMap::~ResultMap() = default;

bool ResultMap::Create(StagedFile& staged, const VFileHeader* georeference) {
  staged_ = &staged;
  map_ = std::make_unique<SweptGrid>(rows_, columns_);
  if (!map_->OpenVFile(staged.Path(), V_CREATE) || HasErrors()) return false;
  if (georeference) {
    map_->SetCellSize(georeference->CellSize());
    map_->SetLLX(georeference->LLX());
    map_->SetLLY(georeference->LLY());
    map_->SetURX(georeference->URX());
    map_->SetURY(georeference->URY());
  }
  return true;
}

bool ResultMap::Commit(const Command& reporter, std::string_view context) {
  if (!map_ || !staged_) return false;
  map_->CloseVFile();
  if (HasErrors()) return false;
  if (!staged_->Commit()) {
    reporter.ReportError(15, context, 1, "", staged_->Destination());
    return false;
  }
  return true;
}

bool WriteWholeMap(const Command& reporter, std::string_view context, StagedFile& staged, int rows, int columns,
                   std::span<const float> cells, const VFileHeader* georeference) {
  ResultMap result(rows, columns);
  if (!result.Create(staged, georeference)) return false;
  Varray& map = result.Map();
  const float* in = cells.data();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) map.SetCell(*in++, row, column);
    ProgressMark();
  }
  return result.Commit(reporter, context);
}

}  // namespace quorvan
