#pragma once
// The Cover operation: lays maps over one another in the order they were added.
//
// Each cell takes the first map's value, then the value of every later map that holds there
// neither null nor the `Ignoring` value (equal as NearlyEqual compares cells): a later map
// covers the earlier ones except where it is transparent. The first map is the base and is
// taken as it is, its nulls and Ignoring cells included. The maps are read row by row
// together, so any number of them costs no more memory than their tiles.
//
// Contract: AddMap and SetForMap return false with a fatal record when a map cannot be opened
// as this map (Varray codes 10, 12, 13). ExecuteCover refuses to run without a map or the
// result map (code 20); the result is written beside ForMap and renamed over it only when
// complete, so a failed run leaves ForMap as it was and ForMap may name one of the maps.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"

namespace quorvan {

class ResultMap;
class Varray;

class Cover : public Command {
 public:
  static constexpr std::int32_t kNotReady = 20;

  // Rows or columns <= 0 report code 16.
  Cover(std::int32_t rows, std::int32_t columns);
  ~Cover() override;
  Cover(const Cover&) = delete;
  Cover& operator=(const Cover&) = delete;

  const ErrorTable& GetErrorTable() const override;

  bool AddMap(std::string_view path);
  bool SetForMap(std::string_view path);
  bool SetIgnoring(double value);

  bool ExecuteCover();

 private:
  std::int32_t rows_;
  std::int32_t columns_;
  double ignoring_ = 0;
  std::vector<std::unique_ptr<Varray>> maps_;
  std::unique_ptr<ResultMap> result_;
};

}  // namespace quorvan
