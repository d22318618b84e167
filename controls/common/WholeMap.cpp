#include "controls/common/WholeMap.h"

#include "controls/common/Command.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/StagedFile.h"
#include "controls/common/Varray.h"

namespace quorvan {

std::unique_ptr<Varray> OpenInputMap(std::string_view path, int rows, int columns) {
  auto map = std::make_unique<Varray>(rows, columns);
  if (!map->OpenVFile(path, V_OPEN) || HasErrors()) return nullptr;
  return map;
}

bool ReadWholeMap(std::string_view path, int rows, int columns, std::vector<float>& cells, VFileHeader* header) {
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

bool WriteWholeMap(const Command& reporter, std::string_view context, StagedFile& staged, int rows, int columns,
                   std::span<const float> cells, const VFileHeader* georeference) {
  {
    Varray map(rows, columns);
    if (!map.OpenVFile(staged.Path(), V_CREATE) || HasErrors()) return false;
    if (georeference) {
      map.SetCellSize(georeference->CellSize());
      map.SetLLX(georeference->LLX());
      map.SetLLY(georeference->LLY());
      map.SetURX(georeference->URX());
      map.SetURY(georeference->URY());
    }
    const float* in = cells.data();
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) map.SetCell(*in++, row, column);
      ProgressMark();
    }
    map.CloseVFile();
  }
  if (HasErrors()) return false;
  if (!staged.Commit()) {
    reporter.ReportError(15, context, 1, "", staged.Destination());
    return false;
  }
  return true;
}

}  // namespace quorvan
