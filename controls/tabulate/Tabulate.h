#pragma once
// The Tabulate operation: a map summarised as a table of blocks.
//
// Definition: the map is divided into a table of NumberOfArrayRows x NumberOfArrayColumns
// blocks of (nearly) equal size: map row r of R rows lies in table row ⌊r · rows / R⌋, and
// columns alike (a table has at most as many rows and columns as the map). Every cell of a
// block gets the block's statistic of the non-null cells in it, by Mode: the average, the
// total, the count of non-null cells, the minimum or the maximum; a block without a value is
// null (its count is 0). WithHeaders: the map's first row and first column are the table's
// headers, not data: they are copied as they are and the blocks divide the rest.
//
// Contract: the map is read whole into memory; the result map (OutputFile) is staged when
// handed over and renamed into place only when written whole. Failures are fatal records and
// a false result.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "controls/common/Command.h"
#include "controls/common/OperationMaps.h"

namespace quorvan {

// "Constants that define Mode": the statistic of each block.
enum TabulateMode : std::int32_t {
  TabulateAVERAGE = 0,
  TabulateTOTAL = 1,
  TabulateCOUNT = 2,
  TabulateMINIMUM = 3,
  TabulateMAXIMUM = 4,
};

class Tabulate : public Command {
 public:
  static constexpr std::int32_t kNoMap = 20;
  static constexpr std::int32_t kNoResult = 21;
  static constexpr std::int32_t kBadTable = 22;

  Tabulate(std::int32_t rows, std::int32_t columns);  // code 16 unless both are above 0
  const ErrorTable& GetErrorTable() const override;

  bool SetTabulateMap(std::string_view path);  // code 20 when empty
  bool SetOutputFile(std::string_view path);   // code 21 when empty, 12 when it cannot be written
  bool SetMode(std::int32_t mode);
  bool SetWithHeaders(bool withHeaders);
  bool SetTable(std::int32_t rows, std::int32_t columns);  // code 22 unless both are above 0
  bool ExecuteTabulate();

 private:
  std::int32_t rows_;
  std::int32_t columns_;
  std::string map_;
  std::unique_ptr<ResultMap> output_;
  std::int32_t mode_ = TabulateAVERAGE;
  bool withHeaders_ = false;
  std::int32_t tableRows_ = 10;
  std::int32_t tableColumns_ = 10;
};

}  // namespace quorvan
