#include "mapsets/gridding/InverseDistance.h"

#include <cmath>

#include "mapsets/gridding/Neighbourhood.h"
#include "mapsets/model/FileInfo.h"
#include "mapsets/model/NullCell.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr double kNearest = 1e-7;  // metres: a point closer to the centre counts as this close

// Every value that tests null is stored as exactly NullCellValue.
double StoredValue(double v) { return IsNullCellValue(v) ? NullCellValue : v; }

}  // namespace

double DefaultCellValue(const TColumnInfo& column) {
  double v = 0;
  return ParseDouble(column.FDefValue.toStdString(), v) ? v : NullCellValue;
}

bool GridByInverseDistance(const TLonLatGrid& grid, const TGriddingPoints& points, const TColumnInfo& column,
                           TMatrixDouble& cells, const TGridProgress& progress, int& unreached, int workers) {
  const TNeighbourhood neighbourhood(grid, points, column);
  const double power = column.FPower;
  const double defaultValue = DefaultCellValue(column);
  const auto weight = [power](double d) {
    d = std::max(d, kNearest);
    return power == 2 ? 1 / (d * d) : std::pow(d, -power);
  };
  // Each worker's scratch and count on cache lines of its own: a line that every thread writes
  // on every cell costs them more than their searches.
  struct alignas(64) TWorker {
    std::vector<TNeighbourhood::TNeighbour> near;
    int unreached = 0;
  };
  std::vector<TWorker> state(std::size_t(std::max(1, workers)));

  const bool completed = RunColumns(grid.Columns, workers, progress, [&](int c, int worker) {
    TWorker& own = state[std::size_t(worker)];
    std::vector<TNeighbourhood::TNeighbour>& near = own.near;
    const std::span<double> cellColumn = cells[c];
    const double lon = grid.CentreLon(c);
    int unreachedHere = 0;
    for (int r = 1; r <= grid.Rows; ++r) {
      if (IsNullCellValue(cellColumn[std::size_t(r)])) continue;
      double num = 0, den = 0;
      int taken = 0;
      if (neighbourhood.TakesEveryPoint()) {
        const TEarthPoint q = EarthPoint(lon, grid.CentreLat(r));
        for (int i = 0; i < points.Count(); ++i) {
          const double w = weight(SurfaceDistance(q, points.positions[std::size_t(i)]));
          num += w * points.values[std::size_t(i)];
          den += w;
        }
        taken = points.Count();
      } else {
        neighbourhood.Find(c, r, near);
        for (const auto& n : near) {
          const double w = weight(n.distance);
          num += w * points.values[std::size_t(n.index)];
          den += w;
        }
        taken = int(near.size());
      }
      unreachedHere += taken == 0;
      cellColumn[std::size_t(r)] = taken == 0 ? defaultValue : StoredValue(num / den);
    }
    own.unreached += unreachedHere;
  });
  unreached = 0;
  for (const TWorker& w : state) unreached += w.unreached;
  return completed;
}

}  // namespace quorvan
