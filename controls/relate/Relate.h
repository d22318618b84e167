#pragma once
// The Relate operation: a weighted count of the maps that hold their comparison value.
//
// Definition: with maps 1..m, each with a weight w and a comparison value c, every cell gets
// Σ w_i · (v_i = c_i ? 1 : 0), where v_i = c_i when the two are nearly equal (NearlyEqual);
// a cell is null where any map is null. One map with weight 1 so marks where it holds its
// value with 1 and elsewhere 0; weights of several maps score how many of the conditions a
// cell meets, and how much each counts.
//
// Contract: the maps are read in step, row by row; the result map is staged when handed over
// and renamed into place only when written whole. Failures are fatal records and a false
// result.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"
#include "controls/common/OperationMaps.h"

namespace quorvan {

struct RelateMap {
  std::string path;
  double weight = 0;
  double comparison = 0;
};

class Relate : public Command {
 public:
  static constexpr std::int32_t kNoMap = 20;
  static constexpr std::int32_t kNoResult = 21;

  Relate(std::int32_t rows, std::int32_t columns);  // code 16 unless both are above 0
  const ErrorTable& GetErrorTable() const override;

  bool SetMaps(std::vector<RelateMap> maps);  // code 20 when there are none
  bool SetForMap(std::string_view path);      // code 21 when empty, 12 when it cannot be written
  bool ExecuteRelate();

 private:
  std::int32_t rows_;
  std::int32_t columns_;
  std::vector<RelateMap> maps_;
  std::unique_ptr<ResultMap> forMap_;
};

}  // namespace quorvan
