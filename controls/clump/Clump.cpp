#include "controls/clump/Clump.h"

#include <cmath>

#include "controls/common/MapClumps.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/OperationMaps.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kClumpEntries[] = {
    {Clump::kNotReady, "OldMap File and ForMap File must be set before calling ExecuteClump"},
    {Clump::kBadMode, "Invalid Mode sent to Clump"},
    {Clump::kBadAt, "At must lie between -16777216 and 16777216: beyond, clump numbers cannot be told apart in a "
                    "map's cells"},
    {0, nullptr},
};
const ErrorTable kClumpTable{&Command::BaseErrorTable(), kClumpEntries};

}  // namespace

Clump::Clump(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Clump::Clump", 1, "");
}

Clump::~Clump() = default;

const ErrorTable& Clump::GetErrorTable() const { return kClumpTable; }

bool Clump::SetOldMap(std::string_view path) {
  old_ = OpenInputMap(rows_, columns_, path);
  return old_ != nullptr;
}

bool Clump::SetForMap(std::string_view path) {
  result_ = std::make_unique<ResultMap>(rows_, columns_);
  return result_->Create(path, "Clump::SetForMap");
}

bool Clump::SetAt(double at) {
  if (!(std::fabs(at) < kLargestExactNumber)) {
    ReportError(kBadAt, "Clump::SetAt", 1, "");
    return false;
  }
  at_ = at;
  return true;
}

bool Clump::SetMode(std::int32_t mode) {
  if (mode != ClumpDIAGONALLY && mode != ClumpORTHOGONALLY) {
    ReportError(kBadMode, "Clump::SetMode", 1, "");
    return false;
  }
  mode_ = mode;
  return true;
}

bool Clump::ExecuteClump() {
  if (!old_ || !result_ || !result_->Made()) {
    ReportError(kNotReady, "Clump::ExecuteClump", 1, "");
    return false;
  }
  StartProgress("\nClump Working");
  MapClumps clumps(rows_, columns_,
                   mode_ == ClumpORTHOGONALLY ? ClumpConnection::Orthogonal : ClumpConnection::Diagonal);
  clumps.Find(*old_);
  old_.reset();
  if (HasErrors()) return false;
  if (at_ + clumps.Count() - 1 >= kLargestExactNumber) {
    ReportError(kBadAt, "Clump::ExecuteClump", 1, "");
    return false;
  }
  Varray& out = result_->Grid();
  clumps.ForEachRow([&](std::int32_t row, const std::int32_t* numbers) {
    for (std::int32_t column = 0; column < columns_; ++column)
      out.SetCell(numbers[column] < 0 ? NullCellValue : at_ + numbers[column], row, column);
    ProgressMark();
  });
  ProgressLineEnd();
  return result_->Commit("Clump::ExecuteClump");
}

}  // namespace quorvan
