#pragma once
// The Analyze operation: cell-by-cell statistics across a list of weighted maps, into one
// result map or, for AnalyzeALLSTATS, fifteen maps named after ForMap.
//
// Contract: every failure is a fatal record on the module's error stack and a false result.
// A run uses the map list up (maps are taken from it newest first as they are opened), so a
// second run needs ResetMapList and the maps added again. Result maps are written beside
// their destinations and renamed into place once the sweep is complete: a failed run leaves
// every destination as it was, and a result may replace one of its own input maps.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"
#include "controls/common/Estack.h"
#include "platform/stats/UnivariateStatistics.h"

namespace quorvan {

class StagedFile;
class Varray;

// "Commands for computing Analyze"; the values travel through the Command property.
enum AnalyzeCommand : std::int32_t {
  AnalyzeMEAN = 0,
  AnalyzeVARIANCE = 1,
  AnalyzeSTDDEV = 2,
  AnalyzeSKEW = 3,
  AnalyzeKURTOSIS = 4,
  AnalyzeMINIMUM = 5,
  AnalyzeMAXIMUM = 6,
  AnalyzeRANGE = 7,
  AnalyzeCOEFFVAR = 8,
  AnalyzeMEDIAN = 9,
  AnalyzeAVGDEV = 10,
  AnalyzeMEDDEV = 11,
  AnalyzeMAJORITY = 12,
  AnalyzeMINORITY = 13,
  AnalyzeVARIETY = 14,
  AnalyzeALLSTATS = 15,
};

inline constexpr int kAnalyzeStatistics = 15;  // the commands below AnalyzeALLSTATS

class Analyze : public Command {
 public:
  // Codes of this class over the base table.
  static constexpr std::int32_t kNotReady = 20;
  static constexpr std::int32_t kListUsedUp = 21;
  static constexpr std::int32_t kBadWeight = 22;
  static constexpr std::int32_t kUnknownCommand = 23;

  // Rows or columns <= 0 report code 16 and leave no map list.
  Analyze(std::int32_t rows, std::int32_t columns);
  ~Analyze() override;
  Analyze(const Analyze&) = delete;
  Analyze& operator=(const Analyze&) = delete;

  const ErrorTable& GetErrorTable() const override;

  // Pushes {path, weight} on the map list; a weight nearly equal to 0 counts as 1. A negative
  // or non-finite weight is refused (code 22).
  bool AddMap(std::string_view path, double weight);
  // An empty list; false when it cannot be made.
  bool ResetMapList();
  std::int32_t MapCount() const { return mapCount_; }

  bool SetForMap(std::string_view path);
  bool SetCommand(std::int32_t command);
  bool SetIgnoring(double value);
  bool SetMinStatCount(std::int32_t count);
  bool SetMask(std::string_view path);  // empty: no mask

  bool ExecuteAnalyze();

  // Where the result of `command` goes under AnalyzeALLSTATS: the name part ("MEAN." ...)
  // replaces the first "." after the last separator of ForMap, or ends a name without one.
  static std::string AllStatsPath(std::string_view forMap, std::int32_t command);

 private:
  struct MapEntry {
    std::int32_t path;  // index into paths_
    double weight;
  };
  struct ValueCount {
    double value;
    std::int32_t count;
  };

  bool OpenMaps();
  bool ComputeStatistics();
  bool Finish(bool swept);
  void CloseAll();

  std::int32_t rows_;
  std::int32_t columns_;
  Estack mapList_;
  std::vector<std::string> paths_;  // map list entries refer to their path by index
  std::string forMap_;
  std::string mask_;
  double ignoring_;
  std::int32_t command_ = AnalyzeMEAN;
  std::int32_t mapCount_ = 0;
  std::int32_t minCount_ = 1;

  // One run's maps and buffers.
  std::vector<std::unique_ptr<Varray>> inputs_;
  std::vector<double> weights_;  // of inputs_, in the same order
  std::unique_ptr<Varray> maskGrid_;
  std::vector<std::unique_ptr<StagedFile>> staged_;
  std::vector<std::unique_ptr<Varray>> results_;  // one, or kAnalyzeStatistics in command order

  // A cell being computed, one per thread: its present values with their maps' weights, in
  // map order, and its statistics.
  struct CellState {
    void DescribeCell(bool median);
    double Statistic(std::int32_t command) const;
    double AverageDeviation(double centre) const;
    void CountValues();

    std::int32_t minCount_ = 1;
    std::vector<double> values_;
    std::vector<double> valueWeights_;
    std::vector<double> scratch_;  // the median reorders a copy
    int present_ = 0;
    TUnivariateStatistics stats_;
    double median_ = 0;
    std::vector<ValueCount> valueStack_;  // distinct values in order of first appearance
    double majority_ = 0;
    double minority_ = 0;
    double variety_ = 0;
  };
};

}  // namespace quorvan
