#include "controls/size/Size.h"

#include "controls/common/MapClumps.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/OperationMaps.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kSizeEntries[] = {
    {Size::kNotReady, "OldMap File and ForMap File must be set before calling ExecuteSize"},
    {0, nullptr},
};
const ErrorTable kSizeTable{&Command::BaseErrorTable(), kSizeEntries};

}  // namespace

Size::Size(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Size::Size", 1, "");
}

Size::~Size() = default;

const ErrorTable& Size::GetErrorTable() const { return kSizeTable; }

bool Size::SetOldMap(std::string_view path) {
  old_ = OpenInputMap(rows_, columns_, path);
  return old_ != nullptr;
}

bool Size::SetForMap(std::string_view path) {
  result_ = std::make_unique<ResultMap>(rows_, columns_);
  return result_->Create(path, "Size::SetForMap");
}

bool Size::ExecuteSize() {
  if (!old_ || !result_ || !result_->Made()) {
    ReportError(kNotReady, "Size::ExecuteSize", 1, "");
    return false;
  }
  StartProgress("\nSize Working");
  MapClumps clumps(rows_, columns_, ClumpConnection::Diagonal);
  clumps.Find(*old_, true);
  old_.reset();
  if (HasErrors()) return false;
  const std::vector<std::int64_t> sizes = clumps.Sizes();
  Varray& out = result_->Grid();
  clumps.ForEachRow([&](std::int32_t row, const std::int32_t* numbers) {
    for (std::int32_t column = 0; column < columns_; ++column)
      out.SetCell(numbers[column] < 0 ? NullCellValue : static_cast<double>(sizes[numbers[column]]), row, column);
    ProgressMark();
  });
  ProgressLineEnd();
  return result_->Commit("Size::ExecuteSize");
}

}  // namespace quorvan
