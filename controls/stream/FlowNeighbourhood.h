#pragma once
// How a flow path sees the cells around the one it stands on, for the operations that trace
// paths over a surface held in memory (Stream, Drain): the eight neighbours row by row, the
// centre left out; their lowest and highest values; in STEEPEST mode the slope to each (rise
// over the distance between cell centres, Scale or Scale x sqrt 2); and the neighbours a
// descending step goes on to in each mode.

#include <cstdint>

namespace quorvan {

// The largest float32: above any value a flow path can meet.
inline constexpr double kLargestFlowValue = 3.4028234663852886e38;

// "Constants that define Stream mode of operation"
enum StreamMode : std::int32_t { StreamSTEEPEST = 0, StreamABSOLUTELY = 1, StreamTHINNED = 2 };

struct FlowNeighbour {
  std::int32_t index;  // cell index, or -1 for an empty slot (outside the map or null)
  double value;
  double slope;
};

// The neighbours row by row (the centre left out), and where each sits clockwise from the
// upper left: upper left, up, upper right, right, lower right, down, lower left, left.
inline constexpr int kFlowRowStep[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
inline constexpr int kFlowColumnStep[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
inline constexpr int kClockwiseSlot[8] = {0, 1, 2, 7, 3, 6, 5, 4};
inline constexpr int kNeighbourInSlot[8] = {0, 1, 2, 4, 7, 6, 5, 3};

// Of every run of adjacent occupied slots (a run may wrap from the left slot to the upper-left
// one) only the middle slot stays, or the two middle ones of an even run. A full ring counts
// as one run from the upper left. Returns how many slots stay, in clockwise order.
int ThinSlots(const bool (&occupied)[8], int (&kept)[8]);

class FlowNeighbourhood {
 public:
  // The surface's cells in file order, null cells holding the null value (or NaN).
  FlowNeighbourhood(const float* surface, std::int32_t rows, std::int32_t columns, double scale)
      : surface_(surface), rows_(rows), columns_(columns), scale_(scale) {}

  // Looks at the neighbours of the cell; slopes only when `steepest`. Lowest and highest start
  // at the float range's ends, the slopes at 0, so the lowest slope is never above 0.
  void LookAround(std::int32_t index, bool steepest);

  const FlowNeighbour& operator[](int k) const { return neighbours_[k]; }
  double Lowest() const { return lowest_; }
  double Highest() const { return highest_; }
  double LowestSlope() const { return lowestSlope_; }
  double HighestSlope() const { return highestSlope_; }

  // The slots (0 to 7, row by row) a descending step goes on to, in the order it takes them:
  // STEEPEST the neighbours of the lowest slope, ABSOLUTELY those of the lowest value, both
  // row by row; THINNED those of the lowest value thinned to the middle of each run, clockwise
  // from the upper left. Whether the path goes on at all is the caller's test.
  int DescentCandidates(std::int32_t mode, int (&slots)[8]) const;

 private:
  const float* surface_;
  std::int32_t rows_;
  std::int32_t columns_;
  double scale_;
  FlowNeighbour neighbours_[8];
  double lowest_ = 0, highest_ = 0, lowestSlope_ = 0, highestSlope_ = 0;
};

}  // namespace quorvan
