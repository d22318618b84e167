#pragma once
// The Orient operation: the direction each cell of a surface faces (its aspect: the compass
// direction of steepest descent), from the gradient of the plane that Horn's method fits to the
// cell's 3 x 3 window (as for Slope's FITTED; gdaldem aspect and r.slope.aspect use it too).
//   OCTANTS    eight classes of 45 degrees centred on the compass points, and flat:
//              0 flat, 1 north (337.5 to 22.5 degrees), 2 northeast, 3 east, 4 southeast,
//              5 south, 6 southwest, 7 west, 8 northwest (the legend's names in this order).
//   PRECISELY  degrees clockwise from north, 0 up to 360; -1 for a flat cell.
// A cell is flat when the fitted plane is level (both components of the gradient exactly 0).
// Cells on the map's edge, null cells and cells next to a null: null.
//
// Contract: that of SurfaceSweep (codes 20, 22 and the Varray's), and code 21 for a mode
// outside the two. A PRECISELY result carries the units "degrees".

#include <cstdint>

#include "controls/common/SurfaceSweep.h"

namespace quorvan {

// "Methods of computing orientation"
enum OrientMode : std::int32_t { OrientOCTANTS = 0, OrientPRECISELY = 1 };

class Orient : public SurfaceSweep {
 public:
  static constexpr std::int32_t kBadMode = 21;
  static constexpr float kFlat = -1.0f;  // PRECISELY's value for a level cell

  Orient(std::int32_t rows, std::int32_t columns);
  const ErrorTable& GetErrorTable() const override;

  bool SetMode(std::int32_t mode);
  bool ExecuteOrient();

  // Degrees clockwise from north of the downhill direction of a gradient, in [0, 360); kFlat
  // when it is level.
  static double AspectOf(double east, double north);
  // The octant class (1 north to 8 northwest) of an aspect in degrees, 0 for kFlat.
  static int OctantOf(double aspect);

 private:
  std::int32_t mode_ = OrientOCTANTS;
};

}  // namespace quorvan
