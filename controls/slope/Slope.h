#pragma once
// The Slope operation: the steepness of a surface at every cell, in percent (rise over run x
// 100), from the cell's 3 x 3 window with `Scale` the distance between cell centres in the
// surface's length unit.
//   FITTED   the plane fitted to the window by weighted least squares (Horn 1981, the method
//            of gdaldem slope and r.slope.aspect): 100 x sqrt(dz/dx^2 + dz/dy^2).
//   MAXIMUM, MINIMUM, AVERAGE
//            of the eight gradients from the centre to each neighbour, |rise| over Scale
//            (over Scale x sqrt 2 to a corner).
// Cells on the map's edge, null cells and cells next to a null have no full window: null.
//
// Contract: that of SurfaceSweep (codes 20, 22 and the Varray's), and code 21 for a mode
// outside the four. The result carries the units "percent".

#include <cstdint>

#include "controls/common/SurfaceSweep.h"

namespace quorvan {

// "Methods of computing slope"
enum SlopeMode : std::int32_t { SlopeFITTED = 0, SlopeMAXIMUM = 1, SlopeMINIMUM = 2, SlopeAVERAGE = 3 };

class Slope : public SurfaceSweep {
 public:
  static constexpr std::int32_t kBadMode = 21;

  Slope(std::int32_t rows, std::int32_t columns);
  const ErrorTable& GetErrorTable() const override;

  bool SetMode(std::int32_t mode);
  bool ExecuteSlope();

 private:
  void SlopeRow(const float* above, const float* here, const float* below, float* out) const;

  std::int32_t mode_ = SlopeAVERAGE;
};

}  // namespace quorvan
