#pragma once
// The Compare operation: two maps compared cell by cell.
//
// Definitions, over the n cells where both maps hold a value (the statistics kit's
// conventions of platform/stats):
//   equal cells          cells whose values are nearly equal (NearlyEqual)
//   difference           d = first map − second map; its mean Σd / n and standard deviation
//                        √(Σ(d − mean)² / (n − 1))
//   paired t             mean / (standard deviation / √n) on n − 1 degrees of freedom;
//                        undefined for fewer than two cells or without spread (infinite when
//                        the differences are one value other than 0)
//   categorical maps     every compared value of both maps is a whole number and together
//                        they hold at most 30 values (the most a categorical layer keeps)
//   agreement table      counts of the cells holding category a in the first map and b in the
//                        second, over the categories of both maps
//   categories are shown by the names each map gives them (ClassNames), rows by the first's,
//                        columns by the second's
//   Cohen's kappa        (po − pe) / (1 − pe), with po the share of cells on the diagonal and
//                        pe = Σ row total × column total / n²; undefined when pe is 1
//
// Contract: the report is plain text in a fixed layout, numbers in the C locale's form,
// written beside the output file and renamed into place only when complete. Failures are
// fatal records and a false result.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/common/ClassNames.h"
#include "controls/common/Command.h"
#include "controls/common/ReportFile.h"

namespace quorvan {

struct CompareResult {
  std::string name1, name2;
  std::int64_t cells = 0;
  std::int64_t compared = 0;
  std::int64_t equal = 0;
  double meanDifference = 0;
  double stdDevDifference = 0;
  double pairedT = 0;
  bool categorical = false;
  std::vector<double> categories;    // ascending, when categorical
  std::vector<std::int64_t> counts;  // categories x categories, first map's category by row
  double observedAgreement = 0;
  double chanceAgreement = 0;
  double kappa = 0;
  ClassNames classes1, classes2;  // the names the categories have in each map
};

class Compare : public Command {
 public:
  static constexpr std::int32_t kNoMap1 = 20;
  static constexpr std::int32_t kNoMap2 = 21;
  static constexpr std::int32_t kNoReport = 22;
  static constexpr std::int32_t kMaxCategories = 30;
  static constexpr std::int32_t kBadClassNames = 23;

  Compare(std::int32_t rows, std::int32_t columns);  // code 16 unless both are above 0
  const ErrorTable& GetErrorTable() const override;

  bool SetMap1(std::string_view path);        // code 20 when empty
  bool SetMap2(std::string_view path);        // code 21 when empty
  bool SetOutputFile(std::string_view path);  // code 22 when empty, 12 when it cannot be written
  // The names of each map's classes (ClassNames text; empty: none); code 23 when malformed.
  bool SetClassNames(std::string_view map1Classes, std::string_view map2Classes);
  bool ExecuteCompare();

  const CompareResult& Result() const { return result_; }
  static std::string ReportText(const CompareResult& result);

 private:
  bool Measure();

  std::int32_t rows_;
  std::int32_t columns_;
  std::string map1_;
  std::string map2_;
  ClassNames classes1_, classes2_;
  ReportFile report_;
  CompareResult result_;
};

}  // namespace quorvan
