#pragma once
// The frame of the operations that compute every cell of a result from the cell's 3 x 3 window
// on one surface map (Slope, Orient, Profile): the surface swept once from the top in bands of
// rows on all cores (BandSweep; each window NaN for nulls and beyond the edges); the result
// staged beside ForMap, written band by band and renamed over it after a clean sweep, so a
// failed run leaves ForMap as it was and ForMap may name the surface.
//
// Contract: the setters return false with a fatal record on a map that cannot be opened as this
// map (Varray codes 10, 13), an empty path (code 20, "SurfaceMap and ForMap must be set before
// calling <operation>") or a Scale not above 0 or not finite (code 22). An operation's error
// table takes SweepErrorTable() as its parent.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "controls/common/Command.h"
#include "controls/common/WholeMaps.h"

namespace quorvan {

class SurfaceSweep : public Command {
 public:
  static constexpr std::int32_t kNotSet = 20;
  static constexpr std::int32_t kBadScale = 22;

  ~SurfaceSweep() override;
  static const ErrorTable& SweepErrorTable();
  const ErrorTable& GetErrorTable() const override { return SweepErrorTable(); }

  bool SetSurfaceMap(std::string_view path);
  bool SetForMap(std::string_view path);
  // The distance between cell centres, in the surface's length unit.
  bool SetScale(double scale);

 protected:
  // `name` is the operation's, for the records' contexts. Rows or columns <= 0 report code 16.
  SurfaceSweep(std::string name, std::int32_t rows, std::int32_t columns);

  // One result row from the window rows (indexed from -1 to columns) around it.
  using RowRule = std::function<void(const float* above, const float* here, const float* below, float* out)>;
  // Sweeps the surface with `rule` and commits the result with `units` in its header.
  bool Sweep(std::string_view units, const RowRule& rule);

  std::string Context(std::string_view routine) const { return name_ + "::" + std::string(routine); }

  std::int32_t rows_;
  std::int32_t columns_;
  double scale_ = 1;

 private:
  std::string name_;
  std::unique_ptr<Varray> surface_;
  ResultMap result_;
};

}  // namespace quorvan
