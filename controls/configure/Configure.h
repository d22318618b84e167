#pragma once
// The Configure operation: shape measures of the regions of each value of a map (edge and
// interior cells, exposed and octagonal sides, convexity, fragments, holes, Euler index),
// written as one measure into every cell of the value, as a report of all measures, or both.
//
// Contract: a region is a clump of 8-connected cells of one value; a hole is a part of the
// rest of the map (other values, nulls) that the region closes in, also when the region
// closes it only through cells touching at a corner. Null cells belong to no value and get 0
// in the result map. The result map and the report are written beside their destinations and
// renamed into place only when the run succeeds, so a failed run leaves both as they were and
// the input may share a name with either. Failures are fatal records and a false result. The
// report widens a column where a value needs it, so every number stays apart and readable.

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
class ValueGroups;

// "Constants that define Mode of operation": the measure written into the result map.
enum ConfigureMode : std::int32_t {
  ConfigureEDGES = 0,
  ConfigureSIDES = 1,
  ConfigureOCTAGONAL = 2,
  ConfigureCONVEXITY = 3,
  ConfigureFRAGMENTS = 4,
  ConfigureHOLES = 5,
  ConfigureEULER = 6,
};

// "Constants that define Mode in which the results are presented".
enum ConfigureReportMode : std::int32_t {
  ConfigureMAPONLY = 0,
  ConfigureREPORTONLY = 1,
  ConfigureBOTH = 2,
};

// The measures of one value over all its regions.
struct ConfigureRecord {
  double value = 0;
  std::int64_t edgeCells = 0;      // cells with an 8-neighbour that differs or lies outside
  std::int64_t interiorCells = 0;
  std::int64_t sides = 0;           // differing 4-neighbours of the edge cells
  std::int64_t octagonalSides = 0;  // differing 8-neighbours of the edge cells
  double perimeter = 0;             // sides x scale
  double area = 0;                  // cells x scale^2
  double convexity = 0;             // 0 to 100
  std::int64_t cornerSum = 0;       // -4 per region, +4 per hole
  std::int64_t holes = 0;
  double fragments = 0;             // regions
  std::int64_t euler = 0;           // holes - (fragments - 1)
};

class Configure : public Command {
 public:
  static constexpr std::int32_t kReportOnlyWithMap = 20;
  static constexpr std::int32_t kPathNotOpened = 21;
  static constexpr std::int32_t kNotReady = 22;

  // Rows, columns or scale not above 0 report code 16.
  Configure(std::int32_t rows, std::int32_t columns, double scale);
  ~Configure() override;  // closes both maps; removes whatever was not put in place
  Configure(const Configure&) = delete;
  Configure& operator=(const Configure&) = delete;

  const ErrorTable& GetErrorTable() const override;

  // A ConfigureReportMode; REPORTONLY and BOTH need a report file that can be written
  // (code 21 otherwise). Any other mode counts as REPORTONLY.
  bool SetReport(std::int32_t reportMode, std::optional<std::string_view> path);
  bool SetConfigureMap(std::string_view path);
  bool SetForMap(std::string_view path);
  bool SetMode(std::int32_t mode);

  bool ExecuteConfigure();

  // The records of the last run, in ascending value.
  const std::vector<ConfigureRecord>& Records() const { return records_; }

 private:
  bool Measure(ValueGroups& groups);  // false when a row could not be read (reported)
  void WriteResultMap(ValueGroups& groups);
  std::string ReportText() const;
  bool WriteReport();
  bool PutInPlace();

  std::int32_t rows_;
  std::int32_t columns_;
  double scale_;
  std::int32_t mode_ = ConfigureEDGES;
  // Printed by the report's first line; nothing names the map, so it stays empty.
  std::string mapName_;
  bool report_ = false;
  bool reportOnly_ = false;
  bool map_ = true;
  std::unique_ptr<StagedFile> reportFile_;
  std::unique_ptr<StagedFile> resultFile_;
  std::unique_ptr<Varray> input_;
  std::unique_ptr<Varray> result_;
  std::vector<ConfigureRecord> records_;
};

}  // namespace quorvan
