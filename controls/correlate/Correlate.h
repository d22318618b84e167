#pragma once
// The Correlate operation: the Pearson correlation matrix of several maps.
//
// Definition: over the n cells where every map holds a value, with the deviations d from each
// map's mean there, r(i, j) = Σ d_i d_j / √(Σ d_i² · Σ d_j²); undefined when either map has no
// spread over those cells. The report also gives each map's mean and standard deviation
// (√(Σd² / (n − 1)), platform/stats' convention) over the same cells. The dependent map, when
// given, comes first; the added maps follow in the order they were added. Each map is named
// by the title in its header, else by its file's name.
//
// Contract: the maps are read in two passes in file order; the report is plain text in a fixed
// layout, numbers in the C locale's form, written beside the report file and renamed into
// place only when complete. Failures are fatal records and a false result.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"
#include "controls/common/ReportFile.h"

namespace quorvan {

struct CorrelateResult {
  std::vector<std::string> names;
  bool dependentFirst = false;
  std::int64_t cells = 0;
  std::int64_t used = 0;
  std::vector<double> means;
  std::vector<double> stdDevs;
  std::vector<double> r;  // maps x maps, row-major
};

class Correlate : public Command {
 public:
  static constexpr std::int32_t kTooFewMaps = 20;
  static constexpr std::int32_t kNoReport = 21;

  Correlate(std::int32_t rows, std::int32_t columns);  // code 16 unless both are above 0
  const ErrorTable& GetErrorTable() const override;

  bool SetMaps(std::vector<std::string> maps);     // in the order they were added
  bool SetDependentMap(std::string_view path);      // empty: none
  bool SetToFile(std::string_view path);            // code 21 when empty, 12 when it cannot be written
  bool ExecuteCorrelate();                          // code 20 for fewer than two maps

  const CorrelateResult& Result() const { return result_; }
  static std::string ReportText(const CorrelateResult& result);

 private:
  bool Measure();

  std::int32_t rows_;
  std::int32_t columns_;
  std::vector<std::string> maps_;
  std::string dependent_;
  ReportFile report_;
  CorrelateResult result_;
};

}  // namespace quorvan
