#pragma once
// The Profile operation: the shape of a surface's cross-section through every cell along the
// line of sight of a viewer standing off the map in `Direction` (from the north, the viewer
// looks south, and the section runs from each cell's northern neighbour, the near one, through
// the cell to its southern neighbour, the far one; diagonal directions take the corner
// neighbours, Scale x sqrt 2 apart).
//
// The two steps of the section are graded by their gradient in percent against `At`:
//   in  = 100 (centre - near) / distance,  out = 100 (far - centre) / distance
//   up when above At, down when below -At, level otherwise;
// and the cell takes the class of the pair (the legend's names, in this order):
//   0 Flat      level, level
//   1 Peak      up, down
//   2 Valley    down, up
//   3 Shoulder  up, level  or  level, down    (a convex break)
//   4 Foot      down, level  or  level, up    (a concave break)
//   5 Rising    up, up      (ground climbing away from the viewer, facing it)
//   6 Falling   down, down  (ground falling away, turned from the viewer)
// Cells whose near or far neighbour lies beyond the map, null cells and cells next to a null
// along the section: null.
//
// Contract: that of SurfaceSweep (codes 20, 22 and the Varray's), code 21 for a direction
// outside the eight and code 23 for an At below 0 or not finite.

#include <cstdint>

#include "controls/common/SurfaceSweep.h"

namespace quorvan {

// "Directions from which the profile is viewed"
enum ProfileDirection : std::int32_t {
  ProfileNORTH = 0,
  ProfileSOUTH = 1,
  ProfileEAST = 2,
  ProfileWEST = 3,
  ProfileNORTHEAST = 4,
  ProfileNORTHWEST = 5,
  ProfileSOUTHEAST = 6,
  ProfileSOUTHWEST = 7,
};

// The classes of the result.
enum ProfileClass : std::int32_t {
  ProfileFlat = 0,
  ProfilePeak = 1,
  ProfileValley = 2,
  ProfileShoulder = 3,
  ProfileFoot = 4,
  ProfileRising = 5,
  ProfileFalling = 6,
};

class Profile : public SurfaceSweep {
 public:
  static constexpr std::int32_t kBadDirection = 21;
  static constexpr std::int32_t kBadAt = 23;
  static constexpr double kDefaultAt = 5.0;

  Profile(std::int32_t rows, std::int32_t columns);
  const ErrorTable& GetErrorTable() const override;

  bool SetDirection(std::int32_t direction);
  bool SetAt(double percent);
  bool ExecuteProfile();

  // The class of a section whose steps rise `in` and `out` percent, with `at` the threshold;
  // NaN in either gives NaN.
  static float ClassOf(double in, double out, double at);

 private:
  std::int32_t direction_ = ProfileNORTH;
  double at_ = kDefaultAt;
};

}  // namespace quorvan
