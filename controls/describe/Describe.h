#pragma once
// The Describe operation: a univariate report of one map.
//
// Definitions (over the map's non-null cells, n of them; the statistics kit's conventions,
// platform/stats TMomentDefinitions::StatisticsKit):
//   mean                 Σv / n
//   standard deviation   √(Σ(v − mean)² / (n − 1)); undefined for fewer than two values
//   coefficient of var.  standard deviation / mean, as a ratio; 0 when the mean is 0
//   skewness             m3 / m2^1.5, kurtosis m4 / m2² − 3 (in excess of the normal's 3), with
//                        the divide-by-n moments m_k = Σ(v − mean)^k / n; undefined without spread
//   quartiles, median    the value at position (n − 1)p of the sorted values (from 0) for
//                        p = 1/4, 1/2, 3/4, interpolated linearly between neighbours
//   range                maximum − minimum
//   histogram            k = ⌈log2 n⌉ + 1 classes (Sturges' rule), kept within 5 to 50, of
//                        equal width between the minimum and the maximum; a class holds the
//                        values from its lower bound up to, not including, its upper bound,
//                        the last one also the maximum. A map of one value has one class.
//
// A categorical map (one whose classes the host names, ClassNames) is described by its classes
// instead: the cells of each value, by the class's name, and their share.
//
// Contract: the map is read whole into memory; the report is plain text with numbers in the
// C locale's form, written beside the report file and renamed into place only when complete,
// so a failed run leaves the file as it was. Failures are fatal records and a false result.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "controls/common/ClassNames.h"
#include "controls/common/Command.h"
#include "controls/common/ReportFile.h"
#include "platform/stats/UnivariateStatistics.h"

namespace quorvan {

struct DescribeClass {
  double from = 0;
  double to = 0;
  std::int64_t cells = 0;
};

struct DescribeResult {
  std::string mapName;
  std::int64_t cells = 0;
  std::int64_t nulls = 0;
  TUnivariateStatistics statistics;
  TQuartiles quartiles;
  std::vector<DescribeClass> histogram;
  bool categorical = false;
  ClassNames classes;
  std::vector<std::pair<float, std::int64_t>> classCounts;  // each value's cells, ascending
};

class Describe : public Command {
 public:
  static constexpr std::int32_t kNoMap = 20;
  static constexpr std::int32_t kNoReport = 21;
  static constexpr std::int32_t kBadClassNames = 22;

  Describe(std::int32_t rows, std::int32_t columns);  // code 16 unless both are above 0
  const ErrorTable& GetErrorTable() const override;

  bool SetDescribeMap(std::string_view path);  // code 20 when empty
  bool SetReportFile(std::string_view path);   // code 21 when empty, 12 when it cannot be written
  // The names of the map's classes (ClassNames text; empty: a numeric map); code 22 when malformed.
  bool SetClassNames(std::string_view classes);
  bool ExecuteDescribe();

  const DescribeResult& Result() const { return result_; }
  static std::vector<DescribeClass> Histogram(std::span<const float> values, double minimum, double maximum);
  static std::string ReportText(const DescribeResult& result);

 private:
  std::int32_t rows_;
  std::int32_t columns_;
  std::string map_;
  bool categorical_ = false;
  ClassNames classes_;
  ReportFile report_;
  DescribeResult result_;
};

}  // namespace quorvan
