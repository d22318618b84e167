#pragma once
// What the gridding methods work on, apart from the map set and its windows: the cells to fill
// (a TLonLatGrid, the map set's CellGrid), the points with the values of one layer, and a runner
// that fills the cells column by column on the machine's cores while the caller's progress
// reports and cancels between batches of columns. Inverse distance and kriging take these and a
// TColumnInfo (the settings of one column as the wizard or a command line fills them), so that
// any front end grids through one code path.

#include <functional>
#include <vector>

#include "mapsets/model/Distances.h"
#include "platform/geo/LonLatGrid.h"

namespace quorvan {

// The points of one layer that take part in gridding, with their values.
struct TGriddingPoints {
  std::vector<TEarthPoint> positions;
  std::vector<double> values;

  int Count() const { return int(values.size()); }
  void Add(double lon, double lat, double value) {
    positions.push_back(EarthPoint(lon, lat));
    values.push_back(value);
  }
};

// Told the share of columns done (0 to 99) before each batch; false stops the run.
using TGridProgress = std::function<bool(int percent)>;

// Runs Work(column, worker) for every column 1..Columns, on up to Workers threads at once
// (worker numbers 0..Workers - 1: a worker runs one column at a time, so its scratch space is
// its own). Progress is asked, on the calling thread, before each batch of columns; false when
// it cancelled the run (the columns of batches begun are done). Work must not throw.
bool RunColumns(int columns, int workers, const TGridProgress& progress,
                const std::function<void(int column, int worker)>& work);

// The threads gridding may use: the machine's cores, at most 8.
int GriddingWorkers();
// For Grid: one for small grids, whose columns then report progress one by one.
int GriddingWorkers(const TLonLatGrid& grid);

}  // namespace quorvan
