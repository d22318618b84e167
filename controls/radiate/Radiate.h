#pragma once
// The Radiate operation: which cells the viewers see over a surface. A viewer is a cell of
// ViewersMap that is neither null nor the `Ignoring` value (0 unless a host sets it), standing
// on a surface cell that is not null; its eye is `At` above the surface (OverMap, or level
// ground at 0 without one). ThruMap adds the height of obstructions (trees, buildings; null
// counts as none) to the ground they stand on: they block sight lines, and a cell is seen when
// the top of what stands on it is. Targets are the cells within `To_` cells of the viewer
// (distance between centres), limited by OntoMap, when given, to its cells neither null nor 0.
//
// Sight lines are exact to the centre of every target (Franklin and Ray's R3 model): the line
// from the eye to the top of the target's centre is followed along the axis on which it runs
// further (columns, or rows when it runs more rows than columns), and at every row or column
// line it crosses before the target the surface there, linear between the two cell centres on
// either side, must not rise above it. The target is seen when the slope from the eye to its
// top is at least the steepest slope to those points (ties seen). Slopes are rise over
// distance, Scale the distance between cell centres in the surface's length unit. The earth's
// curvature and refraction are left out: over 10 km a level surface drops about 8 m below the
// sight line, so with long reaches over real ground give heights corrected for it.
//
// R3 costs O(To_^3) a viewer. Here the cells are swept outwards in four quarters (east, west,
// south, north of the viewer), one column (row) of the quarter at a time, with the rays of the
// R2 method (Franklin and Ray) as a frame: kRaysPerCell rays a cell of the quarter's far edge,
// each keeping the steepest slope met so far along it. A target's sight line takes its last
// kNear crossings exactly and, before them, the steepest slope interpolated between the two
// rays that enclose it, so a viewer costs O(To_^2). On rough ground the cells seen differ from
// R3 in about one in ten thousand (the tests compare it with R3 worked cell by cell).
//
// Result per mode, for the targets (cells beyond To_ of every viewer that stands on a surface,
// cells that are no target and cells without a surface are null: not looked at is not unseen):
//   SIMPLY      1 seen by a viewer, else 0;
//   COMPLETELY  the number of viewers that see the cell;
//   WEIGHTED    the sum of the ViewersMap values of the viewers that see it;
//   DEGREES     the angle, in degrees above the horizontal (below it negative), at which the
//               cell's top is seen; the highest over the viewers that see it; null if unseen.
// A viewer sees its own cell (straight down: -90 degrees with At above 0).
//
// Only the area the viewers can reach (the squares around them, clipped to the map) is read
// from OverMap, ThruMap and OntoMap and held in memory, nine bytes a cell: one viewer with To_
// 1000 needs about 36 MB whatever the map's size. The ViewersMap is swept whole to find the
// viewers, and the result written whole, rows beyond the area as nulls; the maps are read and
// written in blocks of rows on all cores. A viewer's quarters are cut into sectors of rays that
// share nothing and are swept at once, and viewers whose squares are apart look at once (in
// file order wherever the order can change a value): the cells and their values are the same
// on any number of cores.
//
// Contract: the setters return false with a fatal record on a map that cannot be opened as this
// map (Varray codes 10, 13), an empty ViewersMap or ForMap path (code 20), a To_ below 1, a
// mode, an At or a Scale out of range (codes 21 to 24). Ignoring and To_ come before the
// ViewersMap, the other maps after it in the order of their setters. The result is written
// beside ForMap and renamed over it at the end of ExecuteRadiate.

#include <cstdint>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"
#include "platform/memory/HugePageAllocator.h"
#include "controls/common/WholeMaps.h"

namespace quorvan {

// "Constants that define the numbers that are created on the ForMap"
enum RadiateMode : std::int32_t { RadiateSIMPLY = 0, RadiateCOMPLETELY = 1, RadiateWEIGHTED = 2, RadiateDEGREES = 3 };

class Radiate : public Command {
 public:
  static constexpr std::int32_t kNotSet = 20;
  static constexpr std::int32_t kBadTo = 21;
  static constexpr std::int32_t kBadMode = 22;
  static constexpr std::int32_t kBadAt = 23;
  static constexpr std::int32_t kBadScale = 24;

  // Rows or columns <= 0 report code 16.
  Radiate(std::int32_t rows, std::int32_t columns);
  const ErrorTable& GetErrorTable() const override;

  bool SetIgnoring(double value);
  bool SetTo(std::int32_t cells);
  bool SetViewersMap(std::string_view path);
  // The optional maps: an empty path leaves the default (level ground, no obstructions, every
  // cell a target).
  bool SetOverMap(std::string_view path);
  bool SetThruMap(std::string_view path);
  bool SetOntoMap(std::string_view path);
  bool SetForMap(std::string_view path);
  bool SetAt(double height);
  bool SetMode(std::int32_t mode);
  bool SetScale(double scale);

  bool ExecuteRadiate();

 private:
  struct Viewer {
    std::int32_t row;
    std::int32_t column;
    float value;
    float ground;  // the surface under the viewer (its eye is At above it)
  };

  // The rectangle of the map that holds every cell within reach of a viewer.
  struct Area {
    std::int32_t top = 0, left = 0, rows = 0, columns = 0;
    bool Holds(std::int32_t row, std::int32_t column) const {
      return row >= top && row < top + rows && column >= left && column < left + columns;
    }
    std::size_t Index(std::int32_t row, std::int32_t column) const {
      return static_cast<std::size_t>(row - top) * static_cast<std::size_t>(columns) +
             static_cast<std::size_t>(column - left);
    }
    std::size_t Cells() const { return static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns); }
  };

  // How many crossings before a target its sight line takes exactly.
  static constexpr std::int32_t kNear = 4;
  // Rays a cell of a quarter's edge.
  static constexpr std::int32_t kRaysPerCell = 2;
  // Rays a sector of a quarter, swept on its own; below a reach of kFewCells a viewer's
  // sectors are swept one after the other (too little work to share).
  static constexpr std::int32_t kRaysASector = 128;
  static constexpr std::int32_t kFewCells = 16;

  // One quarter of the square around a viewer: the cells `a` steps out along the major axis
  // (1 to To_) and `b` across it, |b| <= a (|b| < a for the quarters that leave the diagonals
  // to the others), as steps in the area's cells.
  struct Quarter {
    std::int32_t majorRow, majorColumn, minorRow, minorColumn;
    bool diagonals;
  };

  BigVector<float>& Tops();  // made level at 0 when no OverMap came
  // Viewers (indexes of those that stand on a surface) that may look at once, in runs: a run's
  // viewers one after the other, the runs of a pass at once, the passes one after the other.
  struct Pass {
    std::vector<std::uint32_t> viewers;
    std::vector<std::size_t> runs;  // where each run starts in `viewers`, and the end; none: a viewer a run
  };
  std::vector<Pass> Passes() const;
  void Look(const Viewer& viewer);
  void LookOver(const Viewer& viewer, double eye, const Quarter& quarter, std::int32_t firstRay, std::int32_t lastRay);
  // A target `a` steps out and `b` across from the viewer, its top `rise` above the eye.
  void Judge(const Viewer& viewer, std::size_t cell, bool seen, double rise, std::int32_t a, std::int32_t b);
  int WriteRows(std::int32_t first, std::int32_t last, const float* none);

  std::int32_t rows_;
  std::int32_t columns_;
  std::int32_t to_ = 5;
  double at_ = 0;
  std::int32_t mode_ = RadiateSIMPLY;
  double scale_ = 1;
  double ignoring_ = 0;
  bool haveViewers_ = false;
  BigVector<Viewer> viewers_;  // in file order
  Area area_;
  BigVector<float> top_;  // over the area: ground plus obstruction; NaN without ground
  BigVector<std::uint8_t> noTarget_;  // over the area, 1 where OntoMap leaves a cell out; empty without one
  BigVector<float> result_;  // over the area, as the mode counts it; NaN where nobody looked
  ResultMap output_;
};

}  // namespace quorvan
