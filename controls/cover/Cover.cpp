#include "controls/cover/Cover.h"

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/OperationMaps.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kCoverEntries[] = {
    {Cover::kNotReady, "A map must be added and the ForMap File set before calling ExecuteCover"},
    {0, nullptr},
};
const ErrorTable kCoverTable{&Command::BaseErrorTable(), kCoverEntries};

}  // namespace

Cover::Cover(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Cover::Cover", 1, "");
}

Cover::~Cover() = default;

const ErrorTable& Cover::GetErrorTable() const { return kCoverTable; }

bool Cover::AddMap(std::string_view path) {
  auto map = OpenInputMap(rows_, columns_, path);
  if (!map) return false;
  maps_.push_back(std::move(map));
  return true;
}

bool Cover::SetForMap(std::string_view path) {
  result_ = std::make_unique<ResultMap>(rows_, columns_);
  return result_->Create(path, "Cover::SetForMap");
}

bool Cover::SetIgnoring(double value) {
  ignoring_ = value;
  return true;
}

bool Cover::ExecuteCover() {
  if (maps_.empty() || !result_ || !result_->Made()) {
    ReportError(kNotReady, "Cover::ExecuteCover", 1, "");
    return false;
  }
  StartProgress("\nCover Working");
  const double ignoring = ignoring_;
  const auto covers = [ignoring](float value) { return !IsNullCell(value) && !NearlyEqual(value, ignoring); };
  Varray& out = result_->Grid();
  Varray& base = *maps_.front();
  for (std::int32_t row = 0; row < rows_; ++row) {
    for (std::int32_t column = 0; column < columns_; ++column) {
      float value = base.GetCell(row, column);
      for (std::size_t m = 1; m < maps_.size(); ++m) {
        const float over = maps_[m]->GetCell(row, column);
        if (covers(over)) value = over;
      }
      out.SetCell(value, row, column);
    }
    ProgressMark();
  }
  ProgressLineEnd();
  maps_.clear();
  return result_->Commit("Cover::ExecuteCover");
}

}  // namespace quorvan
