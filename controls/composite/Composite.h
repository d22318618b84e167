#pragma once
// The Composite operation: zone statistics. Every distinct value of the template map is a zone;
// one statistic of the data map's cells inside each zone is written into every cell of the
// zone in the result map, which starts as a copy of the template (so it keeps its header).
//
// Contract: every failure is a fatal record on the module's error stack and a false result.
// ForMap is written through a copy of the template beside it, renamed into place when the run
// succeeds, so a failed run leaves it as it was; a ForMap that is the template file itself is
// refused. Template cells that are null or nearly equal to the template's ignoring value keep
// their value; data cells nearly equal to the data's ignoring value are left out of the
// statistics that leave out ignored values. Both are the ignoring value unless the data's is
// set apart; a zone whose data cells are all null becomes null.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"
#include "controls/common/NumericHelpers.h"

namespace quorvan {

class Varray;
class ZonePairs;

// "Commands for computing Composite"; the codes travel through the Command property.
enum CompositeCommand : std::int32_t {
  CompositeAVERAGE = 0,
  CompositeSTDEV = 1,
  CompositeCOFFVAR = 2,
  CompositeTOTAL = 3,
  CompositeMAXIMUM = 4,
  CompositeMINIMUM = 5,
  CompositeMEDIAN = 6,
  CompositeMAJORITY = 7,
  CompositeMINORITY = 8,
  CompositeDIVERSITY = 9,
  CompositeDEVIATION = 10,
  CompositePROPORTION = 11,
};
inline constexpr std::int32_t kCompositeCommandCount = 12;

// The property page's text and the result label of a command in 0..11.
const char* CompositeCommandText(std::int32_t command);
const char* CompositeCommandLabel(std::int32_t command);

class Composite : public Command {
 public:
  // Codes of this class over the base table.
  static constexpr std::int32_t kSourceNotOpen = 20;
  static constexpr std::int32_t kResultNotOpen = 21;
  static constexpr std::int32_t kNotExecuted = 22;
  static constexpr std::int32_t kNullPath = 23;
  static constexpr std::int32_t kNoCombination = 24;
  static constexpr int kLabelCount = 100;

  // Rows or columns <= 0 report code 16.
  Composite(std::int32_t rows, std::int32_t columns);
  ~Composite() override;
  Composite(const Composite&) = delete;
  Composite& operator=(const Composite&) = delete;

  const ErrorTable& GetErrorTable() const override;

  std::int32_t Rows() const { return rows_; }
  std::int32_t Columns() const { return columns_; }

  // An empty path is no path.
  bool SetForMap(std::string_view path);
  bool SetTemplateMap(std::string_view path);
  // Opens the data map at once (codes 13 and 10 when it cannot be this map's); no path gives
  // no map, which the run refuses (code 23). A run closes the map: each run is handed its own.
  bool SetDataMap(std::string_view path);
  bool SetCommand(std::int32_t command);  // outside the enumeration: code 3
  bool SetIgnoring(double value);      // the template's and the data's
  bool SetDataIgnoring(double value);  // the data's alone: after SetIgnoring

  bool ExecuteComposite();

  // The label of the command of the last successful run for an index from 0 to 99, none for
  // any other index; before a successful run code 22 and none.
  std::optional<std::string> GetLabel(int index) const;

 private:
  bool Run();
  void CollectPairs(Varray& result, ZonePairs& pairs);
  // The statistics that need no distinct values, from running sums per zone.
  void CollectSums(Varray& result, ZonePairs& zones, std::vector<double>& results);
  void ComputeZones(const ZonePairs& pairs, std::vector<double>& results) const;
  void WriteZones(Varray& result, const ZonePairs& pairs, const std::vector<double>& results) const;

  std::int32_t rows_;
  std::int32_t columns_;
  std::int32_t command_ = CompositeAVERAGE;
  double zoneIgnoring_ = NullCellValue;
  double dataIgnoring_ = NullCellValue;
  std::string templateMap_;
  std::string forMap_;
  std::unique_ptr<Varray> data_;
  std::optional<std::int32_t> labelCommand_;  // the command of the last successful run
};

}  // namespace quorvan
