#pragma once
// The Interpolate operation: fills the cells of DataMap that hold no data (null, or the
// `Ignoring` value) from the nearest data cells, as far as `Within` cells (distance between
// centres):
//   Continuously  inverse distance weighting of the `Using` nearest data cells, weights
//                 1 / distance^2 (the default of gdal_fillnodata.py and of IDW in general);
//   otherwise     the value of the nearest data cell (ties: the first in reading order).
//   Maximum       (the default) `Using` is the most data cells an estimate takes: fewer
//                 within reach still give one;
//   otherwise     (MINIMUM) it is also the fewest: with fewer within reach the cell is left.
//   Substituting  data cells too get their estimate from the other data cells, so the whole
//                 map becomes the interpolated surface; otherwise (RETAINING) they keep their
//                 values.
// AroundMap, when given, limits the filling to its cells above 0. A cell with nothing to take
// keeps what it held.
//
// The nearest data cells are found in order of distance, from the nearest one outwards (an
// exact distance transform of the data cells gives it, and cells beyond reach cost nothing):
// by a scan of the offsets around the cell where the data lie close together (the ring
// between the nearest and the Using-th nearest is narrow: holes in dense data), and by a k-d
// tree of the data cells where they lie far apart (CellTree: O(log m) a cell). Ties at equal
// distance go in reading order either way. ReportFile, when a host sets it, gets a plain-text
// summary of the run.
//
// Contract: the setters return false with a fatal record on a map that cannot be opened as this
// map (Varray codes 10, 13), an empty DataMap or ForMap path (code 20) or a Within or Using
// below 1 (codes 21, 22). The maps are held in memory; the result (and the report) are written
// beside their destinations and renamed over them at the end of ExecuteInterpolate, so a failed
// run leaves both as they were.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/common/Command.h"
#include "controls/common/WholeMaps.h"
#include "controls/interpolate/CellTree.h"

namespace quorvan {

class StagedFile;

class Interpolate : public Command {
 public:
  static constexpr std::int32_t kNotSet = 20;
  static constexpr std::int32_t kBadWithin = 21;
  static constexpr std::int32_t kBadUsing = 22;

  // Rows or columns <= 0 report code 16.
  Interpolate(std::int32_t rows, std::int32_t columns);
  ~Interpolate() override;
  const ErrorTable& GetErrorTable() const override;

  bool SetDataMap(std::string_view path);
  bool SetAroundMap(std::string_view path);  // empty: every cell may be filled
  bool SetForMap(std::string_view path);
  bool SetReportFile(std::string_view path);  // empty: no report
  bool SetWithin(std::int32_t cells);
  bool SetUsing(std::int32_t cells);
  bool SetContinuously(bool continuously);
  bool SetMaximum(bool maximum);
  bool SetSubstituting(bool substituting);
  bool SetIgnoring(double value);

  bool ExecuteInterpolate();

 private:
  // One lattice point of the first octant (0 <= q <= p) of the disc of radius Within; its
  // images in the other octants share its distance.
  struct Offset {
    std::uint16_t p;
    std::uint16_t q;
    std::uint32_t Squared() const { return static_cast<std::uint32_t>(p) * p + static_cast<std::uint32_t>(q) * q; }
  };

  void MakeOffsets();
  // The estimate for the cell from the data cells at least `nearest` (squared) away, the cell
  // itself left out; false when there is none to take.
  bool Estimate(std::int32_t row, std::int32_t column, std::uint32_t nearest, float& value);
  // The offsets a scan may look at before the tree is the better way.
  static std::size_t ScanBudget(std::int32_t wanted) { return 2048 + 64 * static_cast<std::size_t>(wanted); }
  bool ScanOffsets(std::int32_t row, std::int32_t column, std::uint32_t nearest, std::uint32_t reach,
                   std::int32_t wanted, std::size_t budget);
  bool WriteReport(std::size_t dataCells, std::size_t toFill, std::size_t filled);

  std::int32_t rows_;
  std::int32_t columns_;
  std::int32_t within_ = 3;
  std::int32_t using_ = 4;
  bool continuously_ = false;
  bool maximum_ = true;
  bool substituting_ = false;
  double ignoring_ = 0;
  bool haveData_ = false;
  BigVector<float> data_;
  BigVector<std::uint8_t> around_;  // 1 where AroundMap is above 0; empty without one
  BigVector<std::uint8_t> isData_;
  static constexpr std::int64_t kScanRadius = 1024;  // beyond it the tree searches
  std::vector<Offset> offsets_;                      // by distance, then by p
  std::uint32_t scanReach_ = 0;                      // the squared radius the table covers
  std::unique_ptr<CellTree> tree_;                   // made when a scan would cost too much
  bool preferTree_ = false;                          // the last cell's ring was wide
  std::vector<NearCell> found_;                      // of the cell being estimated
  ResultMap result_;
  std::unique_ptr<StagedFile> report_;  // none without a ReportFile
};

}  // namespace quorvan
