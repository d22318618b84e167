#include "controls/cover/Cover.h"

#include <algorithm>
#include <vector>

#include "controls/common/BandSweep.h"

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
  std::vector<BandInput> inputs;
  for (const auto& map : maps_) inputs.push_back({map.get()});
  BandSweep sweep(rows_, columns_, std::move(inputs));
  const std::size_t count = maps_.size();
  sweep.Run(
      &result_->Grid(),
      [&](const BandRows& band, std::int32_t row, float* cells) {
        std::copy_n(band.Row(0, row), columns_, cells);
        for (std::size_t m = 1; m < count; ++m) {
          const float* over = band.Row(m, row);
          for (std::int32_t column = 0; column < columns_; ++column)
            if (covers(over[column])) cells[column] = over[column];
        }
        return true;
      },
      [](std::int32_t) { ProgressMark(); });
  ProgressLineEnd();
  maps_.clear();
  return result_->Commit("Cover::ExecuteCover");
}

}  // namespace quorvan
