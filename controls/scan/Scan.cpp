#include "controls/scan/Scan.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <span>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/StagedFile.h"
#include "controls/common/Varray.h"
#include "platform/stats/UnivariateStatistics.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kScanEntries[] = {
    {Scan::kNullPath, "Path is Null value"},
    {Scan::kBadWithin, "Within value must be greater than 0"},
    {Scan::kNoLabels, "Must Execute Scan before calling Labels"},
    {Scan::kNotReady, "ScanMap File and ForMap File must be set before calling ExecuteScan"},
    {Scan::kInvalidOperation, "Invalid Operation sent to Scan"},
    {Scan::kWrongOperation, "Illegal to call this function with this Operation, Internal error"},
    {0, nullptr},
};
const ErrorTable kScanTable{&Command::BaseErrorTable(), kScanEntries};

constexpr float kLeftOut = std::numeric_limits<float>::quiet_NaN();

// The largest d with d * d <= square.
int IntegerRoot(long long square) {
  auto d = static_cast<long long>(std::sqrt(static_cast<double>(square)));
  while (d * d > square) --d;
  while ((d + 1) * (d + 1) <= square) ++d;
  return static_cast<int>(d);
}

}  // namespace

Scan::Scan(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Scan::Scan", 1, "");
}

Scan::~Scan() = default;

const ErrorTable& Scan::GetErrorTable() const { return kScanTable; }

bool Scan::SetShape(bool square) {
  circle_ = !square;
  return true;
}

bool Scan::OpenMap(std::unique_ptr<Varray>& grid, std::optional<std::string_view> path, std::int32_t option,
                   std::string& kept) {
  if (!path) return true;
  kept = *path;
  grid = std::make_unique<Varray>(rows_, columns_);
  if (grid->OpenVFile(*path, option) && !HasErrors()) return true;
  grid.reset();
  return false;
}

bool Scan::SetScanMap(std::optional<std::string_view> path) {
  return OpenMap(scanGrid_, path, V_OPEN, scanPath_);
}

bool Scan::SetScannerMap(std::optional<std::string_view> path) {
  if (!OpenMap(scannerGrid_, path, V_OPEN, scannerPath_)) return false;
  if (scannerGrid_) scannerPresent_ = true;
  return true;
}

// The result is written beside ForMap and renamed over it once the sweep is done, so a failed
// run leaves ForMap as it was, and ForMap may name the scan map itself.
bool Scan::SetForMap(std::optional<std::string_view> path) {
  if (!path) return true;
  forPath_ = *path;
  staged_ = std::make_unique<StagedFile>(forPath_);
  if (!staged_->Made()) {
    ReportError(12, "Scan::SetForMap", 1, staged_->Failure(), forPath_);
    staged_.reset();
    return false;
  }
  std::string kept;
  if (OpenMap(resultGrid_, staged_->Path(), V_CREATE, kept)) return true;
  staged_.reset();
  return false;
}

bool Scan::SetWithin(std::int16_t within) {
  if (within <= 0) {
    ReportError(kBadWithin, "Scan::SetWithin", 1, "");
    return false;
  }
  within_ = within;
  return true;
}

bool Scan::SetIgnoring(double value) {
  ignoring_ = value;
  return true;
}

bool Scan::SetMode(std::int32_t mode) {
  mode_ = mode;
  return true;
}

bool Scan::ExecuteScan() {
  if (!scanGrid_ || !resultGrid_) {
    ReportError(kNotReady, "Scan::ExecuteScan", 1, "");
    return false;
  }
  // The statistics are computed in-house and raise no messages, so no error hook is installed.
  DoScan();
  // Errors of the sweep (an unknown mode) leave a result; a result that could not be written
  // whole, whatever else the stack holds, does not replace ForMap.
  resultGrid_->CloseVFile();  // writes the cells and the header's statistics
  const bool written = !resultGrid_->WriteFailed();
  resultGrid_.reset();
  if (!written) return false;
  if (!staged_->Commit()) {
    ReportError(15, "Scan::ExecuteScan", 1, staged_->Failure(), forPath_);
    return false;
  }
  return true;
}

void Scan::DoScan() {
  PrepareWindow();
  StartProgress("\nScan Working");
  for (int row = 0; row < rows_; ++row) {
    ProgressMark();
    PointWindowAt(row);
    for (int column = 0; column < columns_; ++column) {
      if (scannerPresent_ && !(scannerGrid_->GetCell(row, column) > 0)) {
        // Outside the scanner a cell keeps its 0, but a missing one stays missing.
        if (scanGrid_->IsNull(row, column)) resultGrid_->SetCell(NullCellValue, row, column);
        continue;
      }
      double result = 0;
      if (!ComputeCell(row, column, result)) {
        ReportError(kInvalidOperation, "Scan::DoScan", 1, "");
        return;
      }
      resultGrid_->SetCell(result, row, column);
    }
  }
}

// The window's spans and the buffers, once per run. Offsets beyond the map can never hold a
// cell, so the spans stop at the map's size and a huge radius costs no more than the map.
void Scan::PrepareWindow() {
  const int within = within_;
  if (within == 1) circle_ = false;  // a circle of radius 1 is the 3 x 3 square
  const int reachRows = std::min(within, rows_ - 1);
  const int reachColumns = std::min(within, columns_ - 1);
  rowOffset_.clear();
  halfWidth_.clear();
  std::size_t capacity = 0;
  for (int dy = -reachRows; dy <= reachRows; ++dy) {
    int half = reachColumns;
    if (circle_) half = std::min(half, IntegerRoot(static_cast<long long>(within) * within - dy * dy));
    rowOffset_.push_back(dy);
    halfWidth_.push_back(half);
    capacity += 2 * static_cast<std::size_t>(half) + 1;
  }
  capacity = std::min(capacity, static_cast<std::size_t>(rows_) * columns_);
  window_.assign(capacity, 0.0);
  distinct_.assign(mode_ >= ScanMAJORITY && mode_ <= ScanDIVERSITY ? capacity : 0, ValueCount{0, 0});
  windowRows_.assign(rowOffset_.size(), nullptr);
  ringRows_ = std::min(2 * reachRows + 1, rows_);
  ring_.assign(static_cast<std::size_t>(ringRows_) * columns_, kLeftOut);
  loadedRows_ = 0;
}

void Scan::LoadRow(int row) {
  float* cells = &ring_[static_cast<std::size_t>(row % ringRows_) * columns_];
  for (int column = 0; column < columns_; ++column) {
    const float v = scanGrid_->GetCell(row, column);
    cells[column] = IsNullCell(v) || NearlyEqual(v, ignoring_) ? kLeftOut : v;
  }
}

void Scan::PointWindowAt(int row) {
  const int lastNeeded = std::min(row + rowOffset_.back(), rows_ - 1);
  while (loadedRows_ <= lastNeeded) LoadRow(loadedRows_++);
  for (std::size_t i = 0; i < rowOffset_.size(); ++i) {
    const int y = row + rowOffset_[i];
    const bool inMap = y >= 0 && y < rows_;
    windowRows_[i] = inMap ? &ring_[static_cast<std::size_t>(y % ringRows_) * columns_] : nullptr;
  }
}

// Row by row, left to right; the centre cell is a window value like any other.
int Scan::GatherWindow(int column) {
  const std::size_t centreRow = rowOffset_.size() / 2;
  int n = 0;
  centreIndex_ = -1;
  for (std::size_t i = 0; i < rowOffset_.size(); ++i) {
    const float* cells = windowRows_[i];
    if (!cells) continue;
    const int first = std::max(column - halfWidth_[i], 0);
    const int last = std::min(column + halfWidth_[i], columns_ - 1);
    for (int x = first; x <= last; ++x) {
      const float v = cells[x];
      if (std::isnan(v)) continue;
      if (i == centreRow && x == column) centreIndex_ = n;
      window_[n++] = v;
    }
  }
  return n;
}

bool Scan::ComputeCell(int row, int column, double& result) {
  const double v = scanGrid_->GetCell(row, column);
  result = v;
  if (IsNullCell(v)) return true;
  const int n = GatherWindow(column);
  if (n == 0) return true;

  const std::span<double> values(window_.data(), static_cast<std::size_t>(n));
  auto sum = [&] {
    double s = 0;
    for (double w : values) s += w;
    return s;
  };
  auto describe = [&] {
    return DescribeSample([&](auto&& f) { for (double w : values) f(w); }, TMomentDefinitions::StatisticsKit);
  };
  switch (mode_) {
    case ScanAVERAGE: result = sum() / n; break;
    case ScanTOTAL: result = sum(); break;
    case ScanSTDEV: result = describe().StdDev; break;
    case ScanCOFFVAR: result = describe().CoeffVar * 100; break;
    case ScanMAXIMUM: result = *std::max_element(values.begin(), values.end()); break;
    case ScanMINIMUM: result = *std::min_element(values.begin(), values.end()); break;
    case ScanMEDIAN: result = SampleMedian(values); break;  // reorders the window; nothing reads it after
    case ScanMAJORITY:
    case ScanMINORITY:
    case ScanDIVERSITY:
      if (!Majority_Minority_Diversity(n, result)) return false;
      break;
    case ScanDEVIATION: {
      // The centre against the mean of the rest of its window.
      const double s = sum();
      if (centreIndex_ >= 0)
        result = n > 1 ? v - (s - values[centreIndex_]) / (n - 1) : v;
      else
        result = v - s / n;
      break;
    }
    case ScanPROPORTION: {
      int same = 0;
      for (double w : values) same += NearlyEqual(w, v) ? 1 : 0;
      result = 100.0 * same / n;
      break;
    }
    default: return false;
  }
  if (std::isnan(result)) result = 0.0;
  return true;
}

// Distinct values are kept in order of first appearance and searched from the newest; ties
// go to the value that first appears last in the window.
bool Scan::Majority_Minority_Diversity(int n, double& result) {
  if (mode_ != ScanMAJORITY && mode_ != ScanMINORITY && mode_ != ScanDIVERSITY) {
    ReportError(kWrongOperation, "Scan::Majority_Minority_Diversity", 1, "");
    return false;
  }
  int distinct = 0;
  for (int i = 0; i < n; ++i) {
    const double w = window_[i];
    int k = distinct - 1;
    while (k >= 0 && !NearlyEqual(distinct_[k].value, w)) --k;
    if (k >= 0)
      ++distinct_[k].count;
    else
      distinct_[distinct++] = {w, 1};
  }
  if (mode_ == ScanDIVERSITY) {
    result = distinct;
    return true;
  }
  int majority = 0, minority = 0;
  std::int32_t most = INT_MIN, fewest = INT_MAX;
  for (int k = distinct - 1; k >= 0; --k) {
    if (distinct_[k].count > most) most = distinct_[k].count, majority = k;
    if (distinct_[k].count < fewest) fewest = distinct_[k].count, minority = k;
  }
  result = distinct_[mode_ == ScanMAJORITY ? majority : minority].value;
  return true;
}

}  // namespace quorvan
