/*
 * Chooses how many threads gridding uses and runs a per-column job over them. The caller's
 * progress callback is asked between batches of columns, so a run can be cancelled.
 */
#include "mapsets/gridding/GridCells.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

namespace quorvan {

int GriddingWorkers() {
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may report 0, which the clamp lifts to 1.
  return int(std::clamp(cores, 1u, 8u));
}

int GriddingWorkers(const TLonLatGrid& grid) {
  // Multiplied in double so Columns times Rows cannot overflow int. Grids under 10000 cells get
  // one worker.
  return double(grid.Columns) * grid.Rows < 10000 ? 1 : GriddingWorkers();
}

bool RunColumns(int columns, int workers, const TGridProgress& progress,
                const std::function<void(int column, int worker)>& work) {
  const auto percent = [columns](int column) { return int(std::int64_t(column - 1) * 100 / columns); };
  // Workers beyond the column count would idle. Zero columns run nothing and return true.
  workers = std::clamp(workers, 1, std::max(1, columns));
  if (workers == 1) {
    for (int c = 1; c <= columns; ++c) {
      if (progress && !progress(percent(c))) return false;
      work(c, 0);
    }
    return true;
  }
  // Batches of a few columns a worker: short enough for progress and cancel to follow.
  const int batch = workers * 4;
  std::vector<std::thread> threads;
  for (int first = 1; first <= columns; first += batch) {
    if (progress && !progress(percent(first))) return false;
    const int last = std::min(columns, first + batch - 1);
    // Each worker takes the next unclaimed column from this per-batch counter, so each column of
    // the batch runs once. run(0) uses the calling thread as worker 0. Example: 4 workers give
    // batches of 16 columns.
    std::atomic<int> next{first};
    const auto run = [&](int worker) {
      for (int c = next++; c <= last; c = next++) work(c, worker);
    };
    threads.clear();
    for (int w = 1; w < workers; ++w) threads.emplace_back(run, w);
    run(0);
    for (std::thread& t : threads) t.join();
  }
  return true;
}

}  // namespace quorvan
