#include "controls/analyze/Analyze.h"

#include <climits>
#include <cmath>
#include <limits>
#include <new>
#include <span>

#include "controls/common/BandSweep.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/StagedFile.h"
#include "controls/common/Varray.h"
#include "platform/parallel/Blocks.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kAnalyzeEntries[] = {
    {Analyze::kNotReady, "ForMap must be set and a map added before calling ExecuteAnalyze"},
    {Analyze::kListUsedUp, "The map list holds %d of the %d maps added; reset it and add them again"},
    {Analyze::kBadWeight, "Weight must be a number not below 0, not %s"},
    {Analyze::kUnknownCommand, "Unknown command %d"},
    {0, nullptr},
};
const ErrorTable kAnalyzeTable{&Command::BaseErrorTable(), kAnalyzeEntries};

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// The name part of each statistic's file under AnalyzeALLSTATS, in command order.
constexpr const char* kNameParts[kAnalyzeStatistics] = {
    "MEAN.",    "VARIANCE.", "STDDEV.", "SKEW.",   "KURTOSIS.", "MINIMUM.",  "MAXIMUM.", "RANGE.",
    "COEFFVAR.", "MEDIAN.",  "AVGDEV.", "MEDDEV.", "MAJORITY.", "MINORITY.", "VARIETY.",
};

bool UsesMedian(std::int32_t command) {
  return command == AnalyzeMEDIAN || command == AnalyzeMEDDEV || command == AnalyzeALLSTATS;
}

bool CountsValues(std::int32_t command) {
  return command == AnalyzeMAJORITY || command == AnalyzeMINORITY || command == AnalyzeVARIETY ||
         command == AnalyzeALLSTATS;
}

}  // namespace

Analyze::Analyze(std::int32_t rows, std::int32_t columns)
    : rows_(rows), columns_(columns), mapList_(sizeof(MapEntry)), ignoring_(NullCellValue) {
  if (rows <= 0 || columns <= 0) {
    ReportError(16, "Analyze::Analyze", 1, "");
    mapList_.FreeAll();
  }
}

Analyze::~Analyze() { CloseAll(); }

const ErrorTable& Analyze::GetErrorTable() const { return kAnalyzeTable; }

bool Analyze::AddMap(std::string_view path, double weight) {
  if (NearlyEqual(weight, 0)) weight = 1.0;
  // The statistics take no negative weight, and one NaN would make every cell null unseen.
  if (!(weight >= 0 && weight <= std::numeric_limits<double>::max())) {
    ReportError(kBadWeight, "Analyze::AddMap", 1, "", FormatShortest(weight));
    return false;
  }
  const MapEntry entry{static_cast<std::int32_t>(paths_.size()), weight};
  paths_.emplace_back(path);
  if (!mapList_.PushBlock(&entry, sizeof entry)) {
    paths_.pop_back();
    return false;
  }
  ++mapCount_;
  return true;
}

bool Analyze::ResetMapList() {
  mapList_.NewStack();
  paths_.clear();
  mapCount_ = 0;
  return mapList_.PageCount() > 0;
}

bool Analyze::SetForMap(std::string_view path) {
  forMap_ = path;
  return true;
}

bool Analyze::SetCommand(std::int32_t command) {
  command_ = command;
  return true;
}

bool Analyze::SetIgnoring(double value) {
  ignoring_ = value;
  return true;
}

bool Analyze::SetMinStatCount(std::int32_t count) {
  minCount_ = count;
  return true;
}

bool Analyze::SetMask(std::string_view path) {
  mask_ = path;
  return true;
}

std::string Analyze::AllStatsPath(std::string_view forMap, std::int32_t command) {
  const std::string_view part = kNameParts[command];
  const std::size_t slash = forMap.find_last_of("\\/");
  const std::size_t dot = forMap.find('.', slash == std::string_view::npos ? 0 : slash + 1);
  if (dot == std::string_view::npos) return std::string(forMap) + std::string(part.substr(0, part.size() - 1));
  return std::string(forMap.substr(0, dot)) + std::string(part) + std::string(forMap.substr(dot + 1));
}

bool Analyze::ExecuteAnalyze() {
  if (mapList_.PageCount() == 0 || forMap_.empty()) {
    ReportError(kNotReady, "Analyze::ExecuteAnalyze", 1, "");
    return false;
  }
  if (command_ < AnalyzeMEAN || command_ > AnalyzeALLSTATS) {
    ReportError(kUnknownCommand, "Analyze::ExecuteAnalyze", 1, "", command_);
    return false;
  }
  CloseAll();
  // The statistics are computed in-house and raise no messages, so no error hook is installed.
  return Finish(OpenMaps() && ComputeStatistics());
}

bool Analyze::OpenMaps() {
  const auto count = static_cast<std::size_t>(mapCount_);
  inputs_.reserve(count);
  weights_.reserve(count);
  for (std::int32_t i = 0; i < mapCount_; ++i) {
    MapEntry entry{};
    if (!mapList_.PopBlock(&entry, sizeof entry)) {
      if (!HasErrors()) ReportError(kListUsedUp, "Analyze::ExecuteAnalyze", 1, "", i, mapCount_);
      return false;
    }
    inputs_.push_back(std::make_unique<SweptVarray>(rows_, columns_));
    weights_.push_back(entry.weight);
    if (!inputs_.back()->OpenVFile(paths_[entry.path], V_OPEN) || HasErrors()) return false;
  }
  if (!mask_.empty()) {
    maskGrid_ = std::make_unique<SweptVarray>(rows_, columns_);
    if (!maskGrid_->OpenVFile(mask_, V_OPEN)) return false;
  }

  const int results = command_ == AnalyzeALLSTATS ? kAnalyzeStatistics : 1;
  for (int c = 0; c < results; ++c) {
    std::string destination = command_ == AnalyzeALLSTATS ? AllStatsPath(forMap_, c) : forMap_;
    staged_.push_back(std::make_unique<StagedFile>(destination));
    if (!staged_.back()->Made()) {
      ReportError(12, "Analyze::ExecuteAnalyze", 1, "", destination);
      return false;
    }
    results_.push_back(std::make_unique<SweptVarray>(rows_, columns_));
    if (!results_.back()->OpenVFile(staged_.back()->Path(), V_CREATE) || HasErrors()) return false;
  }

  return true;
}

// Rows are computed in bands on all cores, each cell from its own maps' cells alone.
bool Analyze::ComputeStatistics() {
  StartProgress("\nComputing statistics");
  const std::size_t maps = inputs_.size();
  const bool allStats = command_ == AnalyzeALLSTATS;
  std::vector<BandInput> bandInputs;
  for (auto& grid : inputs_) bandInputs.push_back({grid.get()});
  if (maskGrid_) bandInputs.push_back({maskGrid_.get()});
  std::vector<Varray*> outs;
  for (auto& grid : results_) outs.push_back(grid.get());
  PerThread<CellState> cells([&] {
    CellState cell;
    cell.minCount_ = minCount_;
    cell.values_.assign(maps, 0.0);
    cell.valueWeights_.assign(maps, 0.0);
    cell.scratch_.assign(UsesMedian(command_) ? maps : 0, 0.0);
    cell.valueStack_.assign(CountsValues(command_) ? maps : 0, ValueCount{0, 0});
    return cell;
  });
  const std::size_t width = static_cast<std::size_t>(columns_);
  BandSweep sweep(rows_, columns_, std::move(bandInputs));
  sweep.Run(
      outs,
      [&](const BandRows& band, std::int32_t row, float* out) {
        CellState& cell = cells.local();
        const float* mask = maskGrid_ ? band.Row(maps, row) : nullptr;
        for (int column = 0; column < columns_; ++column) {
          cell.present_ = 0;
          bool refused = false;
          if (mask) {
            const double m = mask[column];
            refused = !(m > 0) || IsNullCell(m);
          }
          if (!refused) {
            for (std::size_t i = 0; i < maps; ++i) {
              const double v = band.Row(i, row)[column];
              if (IsNullCell(v) || NearlyEqual(v, ignoring_)) continue;
              cell.values_[cell.present_] = v;
              cell.valueWeights_[cell.present_] = weights_[i];
              ++cell.present_;
            }
          }
          if (refused || cell.present_ < minCount_) {
            for (std::size_t c = 0; c < outs.size(); ++c) out[c * width + column] = Varray::kNullCell32;
            continue;
          }
          if (allStats) {
            cell.DescribeCell(true);
            cell.CountValues();
            for (int c = 0; c < kAnalyzeStatistics; ++c)
              out[std::size_t(c) * width + column] = Varray::StoredValue(cell.Statistic(c));
          } else {
            if (CountsValues(command_))
              cell.CountValues();
            else
              cell.DescribeCell(UsesMedian(command_));
            out[column] = Varray::StoredValue(cell.Statistic(command_));
          }
        }
        return true;
      },
      [](std::int32_t row) {
        if (row % 10 == 0) ProgressMark();
      });
  // A failed tile read has been reported; nothing in the sweep can mend it.
  if (HasErrors()) return false;
  ProgressLineEnd();
  return true;
}

// Closes every map; a complete sweep without errors puts the results in place.
bool Analyze::Finish(bool swept) {
  for (auto& grid : inputs_) grid->CloseVFile();
  if (maskGrid_) maskGrid_->CloseVFile();
  for (auto& grid : results_) grid->CloseVFile();  // writes each result's statistics
  bool ok = swept && !HasErrors();
  for (std::size_t i = 0; ok && i < staged_.size(); ++i) {
    if (!staged_[i]->Commit()) {
      ReportError(15, "Analyze::ExecuteAnalyze", 1, "", staged_[i]->Destination());
      ok = false;
    }
  }
  CloseAll();  // an uncommitted result goes with its staged file
  return ok;
}

void Analyze::CloseAll() {
  results_.clear();
  staged_.clear();
  maskGrid_.reset();
  inputs_.clear();
  weights_.clear();
}

// The kit's statistics of the present values; with none at all, every one is undefined.
void Analyze::CellState::DescribeCell(bool median) {
  const std::size_t n = static_cast<std::size_t>(present_);
  if (n == 0) {
    stats_ = TUnivariateStatistics{};
    stats_.Mean = stats_.Variance = stats_.StdDev = stats_.Skewness = stats_.Kurtosis = kUndefined;
    stats_.Minimum = stats_.Maximum = stats_.CoeffVar = kUndefined;
    median_ = kUndefined;
    return;
  }
  stats_ = DescribeSample(
      [&](auto&& f) {
        for (std::size_t i = 0; i < n; ++i) f(values_[i], valueWeights_[i]);
      },
      TMomentDefinitions::StatisticsKit);
  if (median) {
    std::copy(values_.begin(), values_.begin() + present_, scratch_.begin());
    median_ = SampleMedian(std::span<double>(scratch_.data(), n));
  }
}

double Analyze::CellState::Statistic(std::int32_t command) const {
  switch (command) {
    case AnalyzeMEAN: return stats_.Mean;
    case AnalyzeVARIANCE: return stats_.Variance;
    case AnalyzeSTDDEV: return stats_.StdDev;
    case AnalyzeSKEW: return stats_.Skewness;
    case AnalyzeKURTOSIS: return stats_.Kurtosis;
    case AnalyzeMINIMUM: return stats_.Minimum;
    case AnalyzeMAXIMUM: return stats_.Maximum;
    case AnalyzeRANGE: return stats_.Maximum - stats_.Minimum;
    case AnalyzeCOEFFVAR: return stats_.CoeffVar;
    case AnalyzeMEDIAN: return median_;
    case AnalyzeAVGDEV: return AverageDeviation(stats_.Mean);
    case AnalyzeMEDDEV: return AverageDeviation(median_);
    case AnalyzeMAJORITY: return majority_;
    case AnalyzeMINORITY: return minority_;
    case AnalyzeVARIETY: return variety_;
    default: return kUndefined;
  }
}

// Unweighted, about the given centre.
double Analyze::CellState::AverageDeviation(double centre) const {
  if (present_ == 0 || present_ < minCount_) return NullCellValue;
  double sum = 0;
  for (int i = 0; i < present_; ++i) sum += AbsoluteValue(values_[i] - centre);
  return sum / present_;
}

// Distinct values are searched from the newest and read back newest first; the majority
// (minority) is the value of the strictly highest (lowest) count, null on a tie.
void Analyze::CellState::CountValues() {
  int distinct = 0;
  for (int i = 0; i < present_; ++i) {
    const double v = values_[i];
    int k = distinct - 1;
    while (k >= 0 && !NearlyEqual(valueStack_[k].value, v)) --k;
    if (k >= 0)
      ++valueStack_[k].count;
    else
      valueStack_[distinct++] = {v, 1};
  }
  majority_ = NullCellValue;
  minority_ = NullCellValue;
  std::int32_t best = INT_MIN;
  std::int32_t worst = INT_MAX;
  for (int k = distinct - 1; k >= 0; --k) {
    const ValueCount& record = valueStack_[k];
    if (record.count == best) {
      majority_ = NullCellValue;
    } else if (record.count > best) {
      majority_ = record.value;
      best = record.count;
    }
    if (record.count == worst) {
      minority_ = NullCellValue;
    } else if (record.count < worst) {
      minority_ = record.value;
      worst = record.count;
    }
  }
  variety_ = distinct;
}

}  // namespace quorvan
