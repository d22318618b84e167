#pragma once
// The Radiate operation: which cells the viewers see over a surface. A viewer is a cell of
// ViewersMap that is neither null nor the `Ignoring` value (0 unless a host sets it), standing
// on a surface cell that is not null; its eye is `At` above the surface (OverMap, or level
// ground at 0 without one). ThruMap adds the height of obstructions (trees, buildings; null
// counts as none) to the ground they stand on: they block sight lines, and a cell is seen when
// the top of what stands on it is. Targets are the cells within `To_` cells of the viewer
// (distance between centres), limited by OntoMap, when given, to its cells neither null nor 0.
//
// Sight lines (Franklin and Ray's R2): from each viewer a ray runs to every cell on the edge
// of the square of half-side To_ (clipped to the map) and steps one column or row at a time.
// A cell on the ray is seen when the slope from the eye to its top is at least the steepest
// slope to the points passed before it, each taken between the two cells the ray crosses; a
// cell is seen when a ray that crosses it sees it. One viewer costs O(To_^2): at most 8 To_ rays
// of To_ steps. Slopes are rise over distance, Scale the distance between cell centres in the
// surface's length unit; the earth's curvature is left out.
//
// Result per mode, for the targets (other cells null, and cells without a surface):
//   SIMPLY      1 seen by a viewer, else 0;
//   COMPLETELY  the number of viewers that see the cell;
//   WEIGHTED    the sum of the ViewersMap values of the viewers that see it;
//   DEGREES     the angle, in degrees above the horizontal (below it negative), at which the
//               cell's top is seen; the highest over the viewers that see it; null if unseen.
// A viewer sees its own cell (straight down: -90 degrees with At above 0).
//
// Only the area the viewers can reach (the squares around them, clipped to the map) is held
// in memory, with one byte a cell of the whole map for the nulls and the targets: one viewer
// with To_ 1000 over a 4000 x 4000 map needs about 50 MB.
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

  BigVector<float>& Tops();           // made level at 0 when no OverMap came
  BigVector<std::uint8_t>& Left();  // made when a map first leaves cells out
  void Look(const Viewer& viewer);
  void Ray(const Viewer& viewer, double eye, std::int32_t toRow, std::int32_t toColumn);
  void See(const Viewer& viewer, std::int32_t row, std::int32_t column, double rise, double distance);
  void WriteResult();

  std::int32_t rows_;
  std::int32_t columns_;
  std::int32_t to_ = 5;
  double at_ = 0;
  std::int32_t mode_ = RadiateSIMPLY;
  double scale_ = 1;
  double ignoring_ = 0;
  bool haveViewers_ = false;
  std::vector<Viewer> viewers_;  // in file order
  Area area_;
  BigVector<float> top_;  // over the area: ground plus obstruction; NaN without ground
  // Over the whole map, when an OverMap or OntoMap came: kNoGround, kNoTarget.
  BigVector<std::uint8_t> left_;
  BigVector<float> result_;  // over the area, as the mode counts it

  // The square around the current viewer, clipped to the map: cells it has seen.
  std::int32_t top0_ = 0, left0_ = 0, width_ = 0;
  std::vector<std::uint8_t> seen_;
  ResultMap output_;
};

}  // namespace quorvan
