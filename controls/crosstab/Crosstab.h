#pragma once
// The Crosstab operation: a contingency table of two maps' values.
//
// Definition: over the cells where both maps hold a value, the table counts for every value a
// of the first map (rows) and every value b of the second (columns) the cells holding a and b,
// with row, column and grand totals. Values nearly equal (NearlyEqual) count as one, shown by
// the smallest. CrosstabCOMPLETELY adds three tables of percentages: of the row total, of the
// column total and of the grand total. Without a second map the report is the frequency table
// of the first: its cells per value and their percentage. Each map may hold at most 1000
// distinct values (a table of a continuous map would be unreadable and unbounded). A map whose
// classes have names (ClassNames) shows them by name.
//
// Contract: the report is plain text in a fixed layout, numbers in the C locale's form,
// written beside the report file and renamed into place only when complete. Failures are
// fatal records and a false result.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/common/ClassNames.h"
#include "controls/common/Command.h"
#include "controls/common/ReportFile.h"

namespace quorvan {

// "Constants that define Mode": what the report shows.
enum CrosstabMode : std::int32_t { CrosstabSIMPLY = 0, CrosstabCOMPLETELY = 1 };

struct CrosstabTable {
  std::vector<double> rowValues;     // the first map's values, ascending
  std::vector<double> columnValues;  // the second map's; empty for a frequency table
  std::vector<std::int64_t> counts;  // rows x columns (x 1 for a frequency table), row-major
  std::int64_t cells = 0;            // of the map
  std::int64_t tabulated = 0;        // where both maps hold a value
};

class Crosstab : public Command {
 public:
  static constexpr std::int32_t kNoMap = 20;
  static constexpr std::int32_t kNoReport = 21;
  static constexpr std::int32_t kTooManyValues = 22;
  static constexpr std::int32_t kBadClassNames = 23;
  static constexpr std::int32_t kMaxValues = 1000;

  Crosstab(std::int32_t rows, std::int32_t columns);  // code 16 unless both are above 0
  const ErrorTable& GetErrorTable() const override;

  bool SetMap1(std::string_view path);  // code 20 when empty
  bool SetMap2(std::string_view path);  // empty: a frequency table of the first map
  bool SetMode(std::int32_t mode);
  bool SetLabels(std::string_view map1Label, std::string_view map2Label);
  // The names of each map's classes (ClassNames text; empty: none); code 23 when malformed.
  bool SetClassNames(std::string_view map1Classes, std::string_view map2Classes);
  bool SetToFile(std::string_view path);  // code 21 when empty, 12 when it cannot be written
  bool ExecuteCrosstab();

  const CrosstabTable& Table() const { return table_; }
  std::string ReportText() const;

 private:
  bool Tabulate();

  std::int32_t rows_;
  std::int32_t columns_;
  std::string map1_;
  std::string map2_;
  std::int32_t mode_ = CrosstabSIMPLY;
  std::string label1_ = "Map 1";
  std::string label2_ = "Map 2";
  ClassNames classes1_;
  ClassNames classes2_;
  ReportFile report_;
  CrosstabTable table_;
};

}  // namespace quorvan
