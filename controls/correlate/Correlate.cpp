#include "controls/correlate/Correlate.h"

#include <cmath>

#include "controls/common/CoMoments.h"
#include "controls/common/MapRows.h"
#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/ReportText.h"

namespace quorvan {
namespace {

constexpr const char* kContext = "Correlate::ExecuteCorrelate";

constexpr ErrorTableEntry kCorrelateEntries[] = {
    {Correlate::kTooFewMaps, "At least two maps are needed for a correlation"},
    {Correlate::kNoReport, "Report file not identified"},
    {0, nullptr},
};
const ErrorTable kCorrelateTable{&Command::BaseErrorTable(), kCorrelateEntries};

}  // namespace

Correlate::Correlate(std::int32_t rows, std::int32_t columns) : rows_(rows), columns_(columns) {
  if (rows <= 0 || columns <= 0) ReportError(16, "Correlate::Correlate", 1, "");
}

const ErrorTable& Correlate::GetErrorTable() const { return kCorrelateTable; }

bool Correlate::SetMaps(std::vector<std::string> maps) {
  maps_ = std::move(maps);
  return true;
}

bool Correlate::SetDependentMap(std::string_view path) {
  dependent_ = std::string(path);
  return true;
}

bool Correlate::SetToFile(std::string_view path) {
  if (path.empty()) {
    ReportError(kNoReport, "Correlate::SetToFile", 1, "");
    return false;
  }
  return report_.Open(*this, "Correlate::SetToFile", path);
}

bool Correlate::ExecuteCorrelate() {
  if (!report_.IsOpen()) return false;
  if (maps_.size() + (dependent_.empty() ? 0 : 1) < 2) {
    ReportError(kTooFewMaps, kContext, 1, "");
    return false;
  }
  StartProgress("\nCorrelating the maps");
  if (!Measure()) return false;
  ProgressLineEnd();
  return report_.Write(*this, kContext, ReportText(result_));
}

bool Correlate::Measure() {
  std::vector<std::string> paths;
  if (!dependent_.empty()) paths.push_back(dependent_);
  paths.insert(paths.end(), maps_.begin(), maps_.end());
  const std::size_t k = paths.size();
  MapRows maps(rows_, columns_);
  result_ = CorrelateResult{};
  for (const std::string& path : paths) {
    if (!maps.Open(path)) return false;
    result_.names.push_back(MapNameFor(maps.Header(maps.Count() - 1).Title(), path));
  }
  result_.dependentFirst = !dependent_.empty();
  result_.cells = std::int64_t(rows_) * columns_;

  CoMoments moments(k, static_cast<std::size_t>(columns_));
  for (int row = 0; row < rows_; ++row) {
    maps.Read(row);
    moments.AddRow(maps);
    ProgressMark();
  }
  if (HasErrors()) return false;
  maps.Close();

  result_.used = moments.Count();
  const double n = static_cast<double>(result_.used);
  result_.means.resize(k);
  for (std::size_t m = 0; m < k; ++m) result_.means[m] = result_.used > 0 ? moments.Mean(m) : std::nan("");
  result_.stdDevs.resize(k);
  result_.r.assign(k * k, std::nan(""));
  for (std::size_t i = 0; i < k; ++i) {
    result_.stdDevs[i] = result_.used > 1 ? std::sqrt(moments.Product(i, i) / (n - 1)) : std::nan("");
    for (std::size_t j = i; j < k; ++j) {
      const double spread = moments.Product(i, i) * moments.Product(j, j);
      const double r = spread > 0 ? moments.Product(i, j) / std::sqrt(spread) : std::nan("");
      result_.r[i * k + j] = result_.r[j * k + i] = i == j && spread > 0 ? 1.0 : r;
    }
  }
  return true;
}

std::string Correlate::ReportText(const CorrelateResult& r) {
  const std::size_t k = r.names.size();
  std::string text = "Correlation of " + ReportCount(static_cast<long long>(k)) + " maps\n\n";
  ReportTable fields({}, 2);
  fields.AddRow({"Cells", ReportCount(r.cells)});
  fields.AddRow({"Cells used (values in every map)", ReportCount(r.used)});
  fields.AddRow({"Cells left out (null in any map)", ReportCount(r.cells - r.used)});
  text += fields.Text();
  if (r.used == 0) return text + "\nNo cell holds a value in every map.\n";

  ReportTable maps({"Map", "Mean", "Standard deviation"});
  for (std::size_t i = 0; i < k; ++i)
    maps.AddRow({i == 0 && r.dependentFirst ? r.names[i] + " (dependent)" : r.names[i], ReportNumber(r.means[i]),
                 ReportNumber(r.stdDevs[i])});
  text += "\n" + maps.Text();

  std::vector<std::string> headings{""};
  headings.insert(headings.end(), r.names.begin(), r.names.end());
  ReportTable matrix(std::move(headings));
  for (std::size_t i = 0; i < k; ++i) {
    std::vector<std::string> line{r.names[i]};
    for (std::size_t j = 0; j < k; ++j) line.push_back(ReportNumber(r.r[i * k + j]));
    matrix.AddRow(std::move(line));
  }
  return text + "\nPearson correlation coefficients\n\n" + matrix.Text();
}

}  // namespace quorvan
