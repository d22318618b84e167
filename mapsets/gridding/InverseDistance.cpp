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
  std::vector<std::vector<TNeighbourhood::TNeighbour>> found(std::size_t(std::max(1, workers)));
  std::vector<int> unreachedBy(found.size());

  const bool completed = RunColumns(grid.Columns, workers, progress, [&](int c, int worker) {
    std::vector<TNeighbourhood::TNeighbour>& near = found[std::size_t(worker)];
    const std::span<double> cellColumn = cells[c];
    const double lon = grid.CentreLon(c);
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
      unreachedBy[std::size_t(worker)] += taken == 0;
      cellColumn[std::size_t(r)] = taken == 0 ? defaultValue : StoredValue(num / den);
    }
  });
  unreached = 0;
  for (int n : unreachedBy) unreached += n;
  return completed;
}

}  // namespace quorvan
