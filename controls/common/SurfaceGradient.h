#pragma once
// The gradient of a surface at a cell from its 3 x 3 window, as Horn (1981) fits it: the plane
// of weighted least squares through the eight neighbours, the four beside the centre weighing
// twice the corners (the centre itself does not count). `scale` is the distance between cell
// centres; rows run from north (above) to south (below), columns from west to east. NaN in the
// window gives NaN.

namespace quorvan {

struct SurfaceGradient {
  double east;   // rise per unit of distance towards the east
  double north;  // rise per unit of distance towards the north
};

// `above`, `here` and `below` point at column `c` of three consecutive rows.
inline SurfaceGradient HornGradient(const float* above, const float* here, const float* below, double scale) {
  const double a = above[-1], b = above[0], c = above[1];
  const double d = here[-1], f = here[1];
  const double g = below[-1], h = below[0], i = below[1];
  const double run = 8 * scale;
  return {((c + 2 * f + i) - (a + 2 * d + g)) / run, ((a + 2 * b + c) - (g + 2 * h + i)) / run};
}

}  // namespace quorvan
