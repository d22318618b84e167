#include "controls/common/OperationMaps.h"

#include "controls/common/ModuleErrors.h"

namespace quorvan {

std::unique_ptr<Varray> OpenInputMap(std::int32_t rows, std::int32_t columns, std::string_view path) {
  std::unique_ptr<Varray> map = std::make_unique<SweptGrid>(rows, columns);
  if (!map->OpenVFile(path, V_OPEN) || HasErrors()) return nullptr;
  return map;
}

ResultMap::~ResultMap() {
  grid_.reset();  // closed before its staged file goes
}

bool ResultMap::Create(std::string_view destination, std::string_view context) {
  grid_.reset();
  staged_ = std::make_unique<StagedFile>(std::string(destination));
  if (!staged_->Made()) {
    ReportLibraryError(12, context, 1, "", destination);
    staged_.reset();
    return false;
  }
  grid_ = std::make_unique<SweptGrid>(rows_, columns_);
  if (grid_->OpenVFile(staged_->Path(), V_CREATE) && !HasErrors()) return true;
  grid_.reset();
  staged_.reset();
  return false;
}

bool ResultMap::Commit(std::string_view context) {
  if (!grid_) return false;
  grid_->CloseVFile();
  grid_.reset();
  if (HasErrors()) return false;
  if (!staged_->Commit()) {
    ReportLibraryError(15, context, 1, "", staged_->Destination());
    return false;
  }
  return true;
}

}  // namespace quorvan
