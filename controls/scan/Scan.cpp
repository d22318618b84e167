#include "controls/scan/Scan.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <span>

#include "controls/common/BandSweep.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/StagedFile.h"
#include "controls/common/Varray.h"
#include "platform/parallel/Blocks.h"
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

// The rows are computed in bands on all cores, each cell from the band's rows alone; the scan
// map is read twice per band: as the windows see it (cells left out made NaN, with the rows
// within reach) and as it is, for the cells themselves.
void Scan::DoScan() {
  PrepareWindow();
  StartProgress("\nScan Working");
  const double ignoring = ignoring_;
  std::vector<BandInput> inputs{
      {scanGrid_.get(), rowOffset_.back(),
       [ignoring](float* cells, std::int32_t columns) {
         for (std::int32_t column = 0; column < columns; ++column)
           if (IsNullCell(cells[column]) || NearlyEqual(cells[column], ignoring)) cells[column] = kLeftOut;
       }},
      {scanGrid_.get()}};
  if (scannerPresent_) inputs.push_back({scannerGrid_.get()});
  const std::size_t windowRows = rowOffset_.size();
  const bool counting = mode_ >= ScanMAJORITY && mode_ <= ScanDIVERSITY;
  PerThread<Work> works([&] {
    Work work;
    work.windowRows.assign(windowRows, nullptr);
    work.window.assign(capacity_, 0.0);
    work.distinct.assign(counting ? capacity_ : 0, ValueCount{0, 0});
    return work;
  });
  BandSweep sweep(rows_, columns_, std::move(inputs));
  const bool done = sweep.Run(
      resultGrid_.get(),
      [&](const BandRows& band, std::int32_t row, float* cells) {
        Work& work = works.local();
        for (std::size_t i = 0; i < windowRows; ++i) work.windowRows[i] = band.Row(0, row + rowOffset_[i]);
        const float* values = band.Row(1, row);
        const float* scanner = scannerPresent_ ? band.Row(2, row) : nullptr;
        for (int column = 0; column < columns_; ++column) {
          const double v = values[column];
          if (scanner && !(scanner[column] > 0)) {
            // Outside the scanner a cell keeps its 0, but a missing one stays missing.
            if (IsNullCell(v)) cells[column] = Varray::kNullCell32;
            continue;
          }
          double result = 0;
          if (!ComputeCell(column, v, work, result)) return false;
          cells[column] = Varray::StoredValue(result);
        }
        return true;
      },
      [](std::int32_t) { ProgressMark(); });
  if (!done) ReportError(kInvalidOperation, "Scan::DoScan", 1, "");
}

// The window's spans, once per run. Offsets beyond the map can never hold a cell, so the spans
// stop at the map's size and a huge radius costs no more than the map.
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
  capacity_ = std::min(capacity, static_cast<std::size_t>(rows_) * columns_);
}

// Row by row, left to right; the centre cell is a window value like any other.
int Scan::GatherWindow(int column, Work& work) const {
  const std::size_t centreRow = rowOffset_.size() / 2;
  int n = 0;
  work.centreIndex = -1;
  for (std::size_t i = 0; i < rowOffset_.size(); ++i) {
    const float* cells = work.windowRows[i];
    if (!cells) continue;
    const int first = std::max(column - halfWidth_[i], 0);
    const int last = std::min(column + halfWidth_[i], columns_ - 1);
    for (int x = first; x <= last; ++x) {
      const float v = cells[x];
      if (std::isnan(v)) continue;
      if (i == centreRow && x == column) work.centreIndex = n;
      work.window[n++] = v;
    }
  }
  return n;
}

bool Scan::ComputeCell(int column, double v, Work& work, double& result) const {
  result = v;
  if (IsNullCell(v)) return true;
  const int n = GatherWindow(column, work);
  if (n == 0) return true;

  const std::span<double> values(work.window.data(), static_cast<std::size_t>(n));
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
      if (!Majority_Minority_Diversity(n, work, result)) return false;
      break;
    case ScanDEVIATION: {
      // The centre against the mean of the rest of its window.
      const double s = sum();
      if (work.centreIndex >= 0)
        result = n > 1 ? v - (s - values[work.centreIndex]) / (n - 1) : v;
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
bool Scan::Majority_Minority_Diversity(int n, Work& work, double& result) const {
  // Called for these modes alone (kWrongOperation names the misuse), and on worker threads,
  // which never write the error stack.
  if (mode_ != ScanMAJORITY && mode_ != ScanMINORITY && mode_ != ScanDIVERSITY) return false;
  std::vector<ValueCount>& counts = work.distinct;
  int distinct = 0;
  for (int i = 0; i < n; ++i) {
    const double w = work.window[i];
    int k = distinct - 1;
    while (k >= 0 && !NearlyEqual(counts[k].value, w)) --k;
    if (k >= 0)
      ++counts[k].count;
    else
      counts[distinct++] = {w, 1};
  }
  if (mode_ == ScanDIVERSITY) {
    result = distinct;
    return true;
  }
  int majority = 0, minority = 0;
  std::int32_t most = INT_MIN, fewest = INT_MAX;
  for (int k = distinct - 1; k >= 0; --k) {
    if (counts[k].count > most) most = counts[k].count, majority = k;
    if (counts[k].count < fewest) fewest = counts[k].count, minority = k;
  }
  result = counts[mode_ == ScanMAJORITY ? majority : minority].value;
  return true;
}

}  // namespace quorvan
