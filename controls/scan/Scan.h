#pragma once
// The Scan operation: roving-window statistics. For every cell of the scan map it gathers the
// values inside a square or circle of `within` cells around it, leaving out nulls and the
// ignoring value, and writes one statistic of them into the same cell of the result map. A
// scanner map limits the sweep to the cells where it is positive.
//
// Contract: the setters return false with a fatal record when a map cannot be opened as this
// map (Varray codes 10, 12, 13) or on a radius below 1 (code 21). The result is written beside
// ForMap and renamed over it at the end of ExecuteScan, so a run that fails leaves ForMap as it
// was, and ForMap may name the scan map. ExecuteScan returns false when the scan map or the
// result map is missing (code 23) or the result cannot be written whole (codes 15 and those of
// Varray); an unknown mode (code 24) stops the sweep with a record and leaves the cells not
// reached at 0 in the result, which still replaces ForMap. Statistics
// follow the statistics kit's definitions (sample standard deviation over n - 1, coefficient
// of variation as a percentage of the mean, 0 for a zero mean); one that a single value cannot
// define gives 0.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"

namespace quorvan {

class StagedFile;
class Varray;

// "Commands for computing scan"
enum ScanMode : std::int32_t {
  ScanAVERAGE = 0,
  ScanSTDEV = 1,
  ScanCOFFVAR = 2,
  ScanTOTAL = 3,
  ScanMAXIMUM = 4,
  ScanMINIMUM = 5,
  ScanMEDIAN = 6,
  ScanMAJORITY = 7,
  ScanMINORITY = 8,
  ScanDIVERSITY = 9,
  ScanDEVIATION = 10,
  ScanPROPORTION = 11,
};

// "Modes for computing scan"
enum ScanShape : std::int32_t { ScanCIRCLE = 0, ScanSQUARE = 1 };

class Scan : public Command {
 public:
  // Codes of this class over the base table.
  static constexpr std::int32_t kNullPath = 20;  // in the table; nothing reports it
  static constexpr std::int32_t kBadWithin = 21;
  static constexpr std::int32_t kNoLabels = 22;  // in the table; nothing reports it
  static constexpr std::int32_t kNotReady = 23;
  static constexpr std::int32_t kInvalidOperation = 24;
  static constexpr std::int32_t kWrongOperation = 25;

  // Rows or columns <= 0 report code 16.
  Scan(std::int32_t rows, std::int32_t columns);
  ~Scan() override;  // closes the maps; a result not yet committed goes with its staged file
  Scan(const Scan&) = delete;
  Scan& operator=(const Scan&) = delete;

  const ErrorTable& GetErrorTable() const override;

  bool SetShape(bool square);
  // An absent path (std::nullopt) opens nothing and succeeds; ExecuteScan then refuses to run.
  bool SetScanMap(std::optional<std::string_view> path);
  bool SetScannerMap(std::optional<std::string_view> path);
  // Creates the result map, every cell 0.
  bool SetForMap(std::optional<std::string_view> path);
  bool SetWithin(std::int16_t within);
  bool SetIgnoring(double value);
  bool SetMode(std::int32_t mode);  // checked when a cell needs it

  bool ExecuteScan();

 private:
  // One distinct value of a window and how often it occurs.
  struct ValueCount {
    double value;
    std::int32_t count;
  };

  bool OpenMap(std::unique_ptr<Varray>& grid, std::optional<std::string_view> path, std::int32_t option,
               std::string& kept);
  // What one thread needs for the cells it computes: the window's rows, its values.
  struct Work {
    std::vector<const float*> windowRows;  // per window row: its band row, or none off the map
    std::vector<double> window;            // the values gathered for one cell, in window order
    int centreIndex = -1;
    std::vector<ValueCount> distinct;
  };

  void DoScan();
  void PrepareWindow();
  // The statistic of the cell of value v; false for a mode that has none.
  bool ComputeCell(int column, double v, Work& work, double& result) const;
  int GatherWindow(int column, Work& work) const;
  bool Majority_Minority_Diversity(int n, Work& work, double& result) const;

  std::int32_t rows_;
  std::int32_t columns_;
  double ignoring_ = 0;
  std::int16_t within_ = 1;
  bool circle_ = true;
  bool scannerPresent_ = false;
  std::int32_t mode_ = ScanAVERAGE;
  std::string scanPath_, scannerPath_, forPath_;
  std::unique_ptr<StagedFile> staged_;  // outlives the result grid, which writes into it
  std::unique_ptr<Varray> scanGrid_, scannerGrid_, resultGrid_;

  // The window, as spans of columns per window row: window row i lies at `rowOffset_[i]` from
  // the centre and reaches `halfWidth_[i]` columns either side (a circle narrows away from the
  // centre). Rows and columns beyond the map are clipped away, so the buffers never exceed it.
  std::vector<int> rowOffset_, halfWidth_;
  std::size_t capacity_ = 0;  // the most cells a window holds
};

}  // namespace quorvan
