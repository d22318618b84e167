/*
 * Opens inputs as SweptVarray maps and manages the result map through its life. Create stages a
 * file beside the destination and opens a new grid in it. SetGeoreference copies an input's cell
 * size and corners into the result. CommitWith closes the grid and commits the staged files
 * together. A grid dropped without a commit is abandoned first.
 */
#include "controls/common/OperationMaps.h"

#include <vector>

#include "controls/common/ModuleErrors.h"

namespace quorvan {

std::unique_ptr<Varray> OpenInputMap(std::int32_t rows, std::int32_t columns, std::string_view path) {
  std::unique_ptr<Varray> map = std::make_unique<SweptVarray>(rows, columns);
  // A map that opens but leaves an error on the module's stack is refused as well.
  if (!map->OpenVFile(path, V_OPEN) || HasErrors()) return nullptr;
  return map;
}

ResultMap::~ResultMap() {
  // Closed, writing nothing more, before its staged file goes.
  if (grid_) grid_->AbandonVFile();
}

bool ResultMap::Create(std::string_view destination, std::string_view context) {
  // Create may be called again: the earlier grid is abandoned before its staged file is replaced.
  if (grid_) grid_->AbandonVFile();
  grid_.reset();
  staged_ = std::make_unique<StagedFile>(std::string(destination));
  if (!staged_->Made()) {
    ReportLibraryError(12, context, 1, staged_->Failure(), destination);
    staged_.reset();
    return false;
  }
  grid_ = std::make_unique<SweptVarray>(rows_, columns_);
  if (grid_->OpenVFile(staged_->Path(), V_CREATE) && !HasErrors()) return true;
  grid_->AbandonVFile();
  grid_.reset();
  staged_.reset();
  return false;
}

void ResultMap::SetGeoreference(const VFileHeader& like) {
  if (!grid_) return;
  grid_->SetCellSize(like.CellSize());
  grid_->SetLLX(like.LLX());
  grid_->SetLLY(like.LLY());
  grid_->SetURX(like.URX());
  grid_->SetURY(like.URY());
}

bool ResultMap::Commit(std::string_view context) { return CommitWith({}, context); }

bool ResultMap::CommitWith(std::span<StagedFile* const> others, std::string_view context) {
  if (!grid_) return false;
  grid_->CloseVFile();  // writes the cells left and the header's statistics
  // WriteFailed is read before the grid is destroyed.
  const bool written = !grid_->WriteFailed();
  grid_.reset();
  if (!written || HasErrors()) return false;
  std::vector<StagedFile*> files{staged_.get()};
  files.insert(files.end(), others.begin(), others.end());
  if (!StagedFile::CommitAll(files)) {
    ReportLibraryError(15, context, 1, staged_->Failure(), staged_->Destination());
    return false;
  }
  return true;
}

}  // namespace quorvan
