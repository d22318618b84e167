#pragma once
// The Size operation: gives every cell the size of its contiguous group.
//
// A group is a clump of eight-connected cells whose values are equal (NearlyEqual), found by
// the same union-find labelling as Clump; each cell receives its clump's cell count. Null
// cells belong to no group and stay null.
//
// Contract: the setters return false with a fatal record when a map cannot be opened as this
// map (Varray codes 10, 12, 13). ExecuteSize refuses to run without the old map and the result
// map (code 20); the result is written beside ForMap and renamed over it only when complete,
// so a failed run leaves ForMap as it was and ForMap may name the old map.

#include <cstdint>
#include <memory>
#include <string_view>

#include "controls/common/Command.h"

namespace quorvan {

class ResultMap;
class Varray;

class Size : public Command {
 public:
  static constexpr std::int32_t kNotReady = 20;

  // Rows or columns <= 0 report code 16.
  Size(std::int32_t rows, std::int32_t columns);
  ~Size() override;
  Size(const Size&) = delete;
  Size& operator=(const Size&) = delete;

  const ErrorTable& GetErrorTable() const override;

  bool SetOldMap(std::string_view path);
  bool SetForMap(std::string_view path);

  bool ExecuteSize();

 private:
  std::int32_t rows_;
  std::int32_t columns_;
  std::unique_ptr<Varray> old_;
  std::unique_ptr<ResultMap> result_;
};

}  // namespace quorvan
