#include "controls/slice/Slice.h"

#include <algorithm>
#include <cmath>

#include "controls/common/BandSweep.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/OperationMaps.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kSliceEntries[] = {
    {Slice::kNotReady, "SliceMap File and ForMap File must be set before calling ExecuteSlice"},
    {Slice::kBadLevels, "Levels must be at least 1"},
    {Slice::kBadMode, "Invalid Mode sent to Slice"},
    {Slice::kBadRange, "LowValue %g is greater than HighValue %g"},
    {0, nullptr},
};
const ErrorTable kSliceTable{&Command::BaseErrorTable(), kSliceEntries};

}  // namespace

Slice::Slice(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Slice::Slice", 1, "");
}

Slice::~Slice() = default;

const ErrorTable& Slice::GetErrorTable() const { return kSliceTable; }

bool Slice::SetSliceMap(std::string_view path) {
  map_ = OpenInputMap(rows_, columns_, path);
  return map_ != nullptr;
}

bool Slice::SetForMap(std::string_view path) {
  result_ = std::make_unique<ResultMap>(rows_, columns_);
  return result_->Create(path, "Slice::SetForMap");
}

bool Slice::SetLevels(std::int32_t levels) {
  if (levels < 1) {
    ReportError(kBadLevels, "Slice::SetLevels", 1, "");
    return false;
  }
  levels_ = levels;
  return true;
}

bool Slice::SetLowValue(std::optional<double> low) {
  low_ = low;
  return true;
}

bool Slice::SetHighValue(std::optional<double> high) {
  high_ = high;
  return true;
}

bool Slice::SetMode(std::int32_t mode) {
  if (mode != SliceZEROFILL && mode != SliceCOMPLETELY) {
    ReportError(kBadMode, "Slice::SetMode", 1, "");
    return false;
  }
  mode_ = mode;
  return true;
}

bool Slice::ExecuteSlice() {
  if (!map_ || !result_ || !result_->Made()) {
    ReportError(kNotReady, "Slice::ExecuteSlice", 1, "");
    return false;
  }
  StartProgress("\nSlice Working");
  double low = low_.value_or(0), high = high_.value_or(0);
  bool anyCell = true;
  if (!low_ || !high_) {
    // Each row's extremes, combined in row order (the extremes do not depend on the order).
    std::vector<double> smallestOf(std::size_t(rows_), NullCellValue), largestOf(std::size_t(rows_), -NullCellValue);
    BandSweep reading(rows_, columns_, {{map_.get()}});
    reading.Run(nullptr, [&](const BandRows& band, std::int32_t row, float*) {
      double smallestHere = NullCellValue, largestHere = -NullCellValue;
      const float* in = band.Row(0, row);
      for (std::int32_t column = 0; column < columns_; ++column) {
        const double value = in[column];
        if (IsNullCell(value)) continue;
        if (value < smallestHere) smallestHere = value;
        if (value > largestHere) largestHere = value;
      }
      smallestOf[std::size_t(row)] = smallestHere;
      largestOf[std::size_t(row)] = largestHere;
      return true;
    });
    double smallest = NullCellValue, largest = -NullCellValue;
    for (std::size_t row = 0; row < std::size_t(rows_); ++row) {
      smallest = std::min(smallest, smallestOf[row]);
      largest = std::max(largest, largestOf[row]);
    }
    anyCell = largest >= smallest;
    if (!low_) low = smallest;
    if (!high_) high = largest;
  }
  // A map of nulls only has no range to slice: it stays all null.
  if (anyCell && low > high) {
    ReportError(kBadRange, "Slice::ExecuteSlice", 1, "", low, high);
    return false;
  }

  // Level k (from 0) starts at its bound low + (high - low) k / levels: the estimate from the
  // division is corrected against the bounds themselves, so a value on a bound opens its level.
  const double width = high - low;
  auto bound = [&](double k) { return low + width * k / levels_; };
  const double below = mode_ == SliceCOMPLETELY ? 1 : 0;
  const double above = mode_ == SliceCOMPLETELY ? levels_ : 0;
  BandSweep sweep(rows_, columns_, {{map_.get()}});
  sweep.Run(
      &result_->Grid(),
      [&](const BandRows& band, std::int32_t row, float* cells) {
        const float* in = band.Row(0, row);
        for (std::int32_t column = 0; column < columns_; ++column) {
          const double value = in[column];
          double level;
          if (IsNullCell(value))
            level = NullCellValue;
          else if (value < low)
            level = below;
          else if (value > high)
            level = above;
          else if (!(width > 0))
            level = 1;
          else {
            double k = std::clamp(std::floor((value - low) * levels_ / width), 0.0, double(levels_ - 1));
            while (k > 0 && value < bound(k)) --k;
            while (k + 1 < levels_ && value >= bound(k + 1)) ++k;
            level = k + 1;
          }
          cells[column] = Varray::StoredValue(level);
        }
        return true;
      },
      [](std::int32_t) { ProgressMark(); });
  ProgressLineEnd();
  map_.reset();
  return result_->Commit("Slice::ExecuteSlice");
}

}  // namespace quorvan
