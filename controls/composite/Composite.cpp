#include "controls/composite/Composite.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <new>

#include "controls/common/ModuleErrors.h"
#include "controls/common/StagedFile.h"
#include "controls/common/Varray.h"
#include "controls/composite/ZonePairs.h"

namespace quorvan {
namespace {

constexpr ErrorTableEntry kCompositeEntries[] = {
    {Composite::kSourceNotOpen, "The source map is not open"},
    {Composite::kResultNotOpen, "The result map is not open"},
    {Composite::kNotExecuted, "Must call \"ExecuteComposite\" before calling \"GetLabel\""},
    {Composite::kNullPath, "Path cannot be Null value"},
    {Composite::kNoCombination, "Could not find combination to load"},
    {0, nullptr},
};
const ErrorTable kCompositeTable{&Command::BaseErrorTable(), kCompositeEntries};

constexpr const char* kContext = "Composite::ExecuteComposite";

struct CommandNames {
  const char* text;
  const char* label;
};
constexpr CommandNames kCommandNames[kCompositeCommandCount] = {
    {"Average", "Average Value"},
    {"Standard Deviation", "Standard Deviation"},
    {"Coefficient of Variation", "Coeff of Variation"},
    {"Total", "Total Value"},
    {"Maximum", "Maximum Value"},
    {"Minimum", "Minimum Value"},
    {"Median", "Median Value"},
    {"Majority", "Majority Value"},
    {"Minority", "Minority Value"},
    {"Diversity", "Diversity Value"},
    {"Deviation", "Deviation from Mean"},
    {"Proportion", "Proportion Value"},
};

bool IsCommand(std::int32_t command) { return command >= 0 && command < kCompositeCommandCount; }

// These take each cell's data value as it is, so they need no table of the distinct values;
// only a zone's distinct values were nearly equal ones, which the table counts as the first of
// them, do they differ from it (by less than the tolerance of NearlyEqual).
bool UsesRunningSums(std::int32_t command) {
  switch (command) {
    case CompositeAVERAGE: case CompositeTOTAL: case CompositeMAXIMUM: case CompositeMINIMUM:
    case CompositeSTDEV: case CompositeCOFFVAR: case CompositeDEVIATION:
      return true;
    default:
      return false;
  }
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error);
}

constexpr double kFloatMax = 3.4028234663852886e38;

// One zone's statistic from its pairs. `pairs` run from the newest pair down, as the ties of
// the majority and minority are decided in that order.
class ZoneStatistic {
 public:
  ZoneStatistic(std::int32_t command, double ignoring) : command_(command), ignoring_(ignoring) {}

  double Of(const ZonePairs& list, std::span<const std::uint32_t> pairs, double zone) {
    double n = 0;
    double sum = 0;
    double maximum = -kFloatMax;
    double minimum = kFloatMax;
    double majority = 0;
    double bestCount = 0;
    double minority = 0;
    double leastCount = kFloatMax;
    double tally = 0;
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
      const ZonePairs::Pair& pair = list.PairAt(*it);
      const double c = pair.count;
      const double d = pair.value;
      const bool ignored = NearlyEqual(d, ignoring_);
      switch (command_) {
        case CompositeAVERAGE: case CompositeSTDEV: case CompositeCOFFVAR: case CompositeDEVIATION:
        case CompositeTOTAL:
          if (!ignored) {
            sum += c * d;
            n += c;
          }
          break;
        case CompositeMAXIMUM: case CompositeMINIMUM: case CompositeMEDIAN:
          if (maximum <= d) maximum = d;
          if (minimum >= d) minimum = d;
          break;
        case CompositeMAJORITY:
          if (c > bestCount && !ignored) {
            majority = d;
            bestCount = c;
          }
          break;
        case CompositeMINORITY:
          if (c < leastCount && !ignored) {
            minority = d;
            leastCount = c;
          }
          break;
        case CompositeDIVERSITY:
          if (!ignored) tally += 1;
          break;
        case CompositePROPORTION:
          if (!ignored) {
            n += c;
            if (NearlyEqual(d, zone)) tally += c;
          }
          break;
        default:
          break;
      }
    }
    const double mean = n > 0 ? sum / n : 0;
    switch (command_) {
      case CompositeAVERAGE: return mean;
      case CompositeSTDEV: return n > 0 ? StandardDeviation(list, pairs, mean, n) : 0;
      case CompositeCOFFVAR:
        // A zero mean has no ratio; the zone gets 0, as an empty one does.
        return n > 0 && mean != 0 ? 100 * StandardDeviation(list, pairs, mean, n) / mean : 0;
      case CompositeTOTAL: return sum;
      case CompositeMAXIMUM: return maximum;
      case CompositeMINIMUM: return minimum;
      case CompositeMEDIAN: return Median(list, pairs);
      case CompositeMAJORITY: return majority;
      case CompositeMINORITY: return minority;
      case CompositeDIVERSITY: return tally;
      case CompositeDEVIATION: return zone - mean;
      case CompositePROPORTION: return n > 0 ? 100 * tally / n : 0;
      default: return NullCellValue;
    }
  }

 private:
  // The population standard deviation from the deviations about the mean, so that it is never
  // the root of a negative left by cancellation in sum of squares / n - mean^2.
  double StandardDeviation(const ZonePairs& list, std::span<const std::uint32_t> pairs, double mean,
                           double n) const {
    double squares = 0;
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
      const ZonePairs::Pair& pair = list.PairAt(*it);
      if (NearlyEqual(pair.value, ignoring_)) continue;
      const double deviation = pair.value - mean;
      squares += pair.count * deviation * deviation;
    }
    return std::sqrt(squares / n);
  }

  // The middle cell's value, or the mean of the two middle cells' values; every cell counts,
  // ignored values too.
  double Median(const ZonePairs& list, std::span<const std::uint32_t> pairs) {
    sorted_.clear();
    std::uint64_t cells = 0;
    for (const std::uint32_t number : pairs) {
      const ZonePairs::Pair& pair = list.PairAt(number);
      sorted_.push_back({pair.value, pair.count});
      cells += pair.count;
    }
    std::sort(sorted_.begin(), sorted_.end(), [](const Value& a, const Value& b) { return a.data < b.data; });
    const auto valueAt = [this](std::uint64_t position) {
      for (const Value& value : sorted_) {
        if (position < value.count) return static_cast<double>(value.data);
        position -= value.count;
      }
      return static_cast<double>(sorted_.back().data);
    };
    const double upper = valueAt(cells / 2);
    return cells % 2 ? upper : (valueAt(cells / 2 - 1) + upper) / 2;
  }

  struct Value {
    float data;
    std::uint32_t count;
  };
  std::int32_t command_;
  double ignoring_;
  std::vector<Value> sorted_;  // reused from zone to zone
};

}  // namespace

const char* CompositeCommandText(std::int32_t command) {
  return IsCommand(command) ? kCommandNames[command].text : "";
}

const char* CompositeCommandLabel(std::int32_t command) {
  return IsCommand(command) ? kCommandNames[command].label : "";
}

Composite::Composite(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Composite::Composite", 1, "");
}

Composite::~Composite() = default;

const ErrorTable& Composite::GetErrorTable() const { return kCompositeTable; }

bool Composite::SetForMap(std::string_view path) {
  forMap_ = path;
  return true;
}

bool Composite::SetTemplateMap(std::string_view path) {
  templateMap_ = path;
  return true;
}

bool Composite::SetDataMap(std::string_view path) {
  data_.reset();
  if (path.empty()) return true;
  data_.reset(new (std::nothrow) SweptVarray(rows_, columns_));
  if (!data_) {
    ReportError(2, "", 1, "");
    return false;
  }
  if (!data_->OpenVFile(path, V_OPEN) || HasErrors()) {
    data_.reset();
    return false;
  }
  return true;
}

bool Composite::SetCommand(std::int32_t command) {
  if (!IsCommand(command)) {
    ReportError(3, "Composite::SetCommand", 1, "", "command", command);
    return false;
  }
  command_ = command;
  return true;
}

bool Composite::SetIgnoring(double value) {
  zoneIgnoring_ = dataIgnoring_ = value;
  return true;
}

bool Composite::SetDataIgnoring(double value) {
  dataIgnoring_ = value;
  return true;
}

std::optional<std::string> Composite::GetLabel(int index) const {
  if (!labelCommand_) {
    ReportError(kNotExecuted, "Composite::GetLabel", 1, "");
    return std::nullopt;
  }
  if (index < 0 || index >= kLabelCount) return std::nullopt;
  return std::string(CompositeCommandLabel(*labelCommand_));
}

bool Composite::ExecuteComposite() {
  bool ok = false;
  try {
    ok = Run();
  } catch (const std::bad_alloc&) {
    ReportError(2, kContext, 1, "");
    ok = false;
  }
  // The data map is handed over again for every run; holding it open in between would only
  // hold its file and its cache.
  data_.reset();
  return ok;
}

bool Composite::Run() {
  if (templateMap_.empty()) {
    ReportError(kSourceNotOpen, kContext, 1, "");
    return false;
  }
  if (forMap_.empty()) {
    ReportError(kResultNotOpen, kContext, 1, "");
    return false;
  }
  if (!data_) {
    ReportError(kNullPath, kContext, 1, "");
    return false;
  }
  // Writing the result over the template would destroy the zones it is computed from.
  if (SameFile(templateMap_, forMap_)) {
    ReportError(12, kContext, 1, "", forMap_);
    forMap_.clear();
    return false;
  }
  StagedFile staged(forMap_);
  if (!staged.Made()) {
    ReportError(12, kContext, 1, "", forMap_);
    forMap_.clear();
    return false;
  }
  {
    SweptVarray result(rows_, columns_);
    if (!result.CopyVFile(templateMap_, staged.Path()) || !result.OpenVFile(staged.Path(), V_OPEN) ||
        HasErrors()) {
      forMap_.clear();
      return false;
    }
    ZonePairs pairs;
    std::vector<double> results;
    if (UsesRunningSums(command_)) {
      CollectSums(result, pairs, results);
      pairs.Finish();
    } else {
      CollectPairs(result, pairs);
      pairs.Finish();
      ComputeZones(pairs, results);
    }
    WriteZones(result, pairs, results);
    result.CloseVFile();
  }
  if (HasErrors()) return false;
  if (!staged.Commit()) {
    ReportError(15, kContext, 1, "", forMap_);
    return false;
  }
  labelCommand_ = command_;
  return true;
}

void Composite::CollectPairs(Varray& result, ZonePairs& pairs) {
  for (int row = 0; row < rows_; ++row) {
    ProgressMark();
    for (int column = 0; column < columns_; ++column) {
      const float zone = result.GetCell(row, column);
      const float data = data_->GetCell(row, column);
      if (IsNullCell(zone) || IsNullCell(data)) continue;
      pairs.Count(zone, data);
    }
  }
}

// Per zone: the count and sum of the data values not ignored, their extremes (ignored values
// count there, as in the table's path), and for the spreads a second pass of squared
// deviations about the mean, so that no root is taken of a cancelled difference.
void Composite::CollectSums(Varray& result, ZonePairs& zones, std::vector<double>& results) {
  struct Sums {
    double n = 0, sum = 0, squares = 0;
    double maximum = -kFloatMax, minimum = kFloatMax;
  };
  std::vector<Sums> sums;
  // Only a present value can be ignored; ignoring the null value (the default) ignores nothing
  // more than the null cells already left out.
  const bool ignores = !IsNullCell(dataIgnoring_);
  std::vector<float> zoneRow(static_cast<std::size_t>(columns_)), dataRow(zoneRow.size());
  // visit(zone index, data) for every cell where both are present, row by row; template values
  // come in runs, so the zone of the last one is kept.
  const auto everyCell = [&](auto visit) {
    for (int row = 0; row < rows_; ++row) {
      ProgressMark();
      if (!result.GetRow(row, zoneRow.data()) || !data_->GetRow(row, dataRow.data())) return;
      std::uint32_t lastBits = 0, lastZone = 0;
      bool haveLast = false;
      for (int column = 0; column < columns_; ++column) {
        const float zone = zoneRow[static_cast<std::size_t>(column)];
        const float data = dataRow[static_cast<std::size_t>(column)];
        if (IsNullCell(zone) || IsNullCell(data)) continue;
        std::uint32_t bits;
        std::memcpy(&bits, &zone, sizeof bits);
        if (!haveLast || bits != lastBits) {
          lastBits = bits;
          lastZone = zones.CountZone(zone);
          haveLast = true;
        }
        visit(lastZone, double(data));
      }
    }
  };
  everyCell([&](std::uint32_t z, double d) {
    if (z >= sums.size()) sums.resize(z + 1);
    Sums& s = sums[z];
    if (s.maximum <= d) s.maximum = d;
    if (s.minimum >= d) s.minimum = d;
    if (ignores && NearlyEqual(d, dataIgnoring_)) return;
    s.sum += d;
    s.n += 1;
  });
  if (command_ == CompositeSTDEV || command_ == CompositeCOFFVAR) {
    // Every zone met again is found again: no new one can be made now.
    everyCell([&](std::uint32_t z, double d) {
      if (ignores && NearlyEqual(d, dataIgnoring_)) return;
      Sums& s = sums[z];
      const double deviation = d - s.sum / s.n;
      s.squares += deviation * deviation;
    });
  }
  results.resize(sums.size());
  for (std::size_t z = 0; z < sums.size(); ++z) {
    const Sums& s = sums[z];
    const double mean = s.n > 0 ? s.sum / s.n : 0;
    const double deviation = s.n > 0 ? std::sqrt(s.squares / s.n) : 0;
    switch (command_) {
      case CompositeAVERAGE: results[z] = mean; break;
      case CompositeTOTAL: results[z] = s.sum; break;
      case CompositeMAXIMUM: results[z] = s.maximum; break;
      case CompositeMINIMUM: results[z] = s.minimum; break;
      case CompositeSTDEV: results[z] = deviation; break;
      // A zero mean has no ratio; the zone gets 0, as an empty one does.
      case CompositeCOFFVAR: results[z] = s.n > 0 && mean != 0 ? 100 * deviation / mean : 0; break;
      case CompositeDEVIATION: results[z] = zones.ZoneValue(z) - mean; break;
      default: results[z] = NullCellValue; break;
    }
  }
}

void Composite::ComputeZones(const ZonePairs& pairs, std::vector<double>& results) const {
  results.resize(pairs.ZoneCount());
  ZoneStatistic statistic(command_, dataIgnoring_);
  for (std::size_t zone = 0; zone < pairs.ZoneCount(); ++zone)
    results[zone] = statistic.Of(pairs, pairs.PairsOf(zone), pairs.ZoneValue(zone));
}

void Composite::WriteZones(Varray& result, const ZonePairs& pairs, const std::vector<double>& results) const {
  // Template values come in runs, so the last one's outcome is kept.
  std::uint32_t lastBits = 0;
  bool haveLast = false;
  bool keep = false;
  double value = NullCellValue;
  std::vector<float> zoneRow(static_cast<std::size_t>(columns_));
  for (int row = 0; row < rows_; ++row) {
    ProgressMark();
    if (!result.GetRow(row, zoneRow.data())) break;
    for (int column = 0; column < columns_; ++column) {
      const float zone = zoneRow[static_cast<std::size_t>(column)];
      if (IsNullCell(zone)) continue;
      std::uint32_t bits;
      std::memcpy(&bits, &zone, sizeof bits);
      if (!haveLast || bits != lastBits) {
        lastBits = bits;
        haveLast = true;
        keep = NearlyEqual(zone, zoneIgnoring_);
        if (!keep) {
          const std::uint32_t index = pairs.ZoneOf(zone);
          value = index == ZonePairs::kNone ? NullCellValue : results[index];
        }
      }
      if (!keep) result.SetCell(value, row, column);
    }
  }
  ProgressLineEnd();
}

}  // namespace quorvan
