#include "shell/graphs/ScatterData.h"

#include <algorithm>
#include <cstdint>

#include "mapsets/model/NullCell.h"

namespace quorvan {
namespace {

// The box of V along a range cut into ScatterBins parts.
struct BinScale {
  BinScale(double low, double high) : low(low), scale(high > low ? ScatterBins / (high - low) : 0) {}
  int operator()(double v) const { return std::clamp(int((v - low) * scale), 0, ScatterBins - 1); }
  double low;
  double scale;
};

}  // namespace

TScatterData BuildScatterData(const TMatrixDouble& x, const TMatrixDouble& y, int columns, int rows, double xLow,
                              double xHigh, double yLow, double yHigh) {
  TScatterData d;
  columns = std::min({columns, x.Length() - 1, y.Length() - 1});
  rows = std::min({rows, x.ColumnLength() - 1, y.ColumnLength() - 1});
  if (columns < 1 || rows < 1) return d;

  double sumX = 0, sumY = 0;
  long long n = 0;
  for (int c = 1; c <= columns; ++c) {
    const auto xs = x[c];
    const auto ys = y[c];
    for (int r = 1; r <= rows; ++r) {
      const double a = xs[std::size_t(r)], b = ys[std::size_t(r)];
      if (IsNullCellValue(a) || IsNullCellValue(b)) continue;
      ++n;
      sumX += a;
      sumY += b;
    }
  }
  d.Count = n;
  if (n == 0) return d;
  const double meanX = sumX / double(n), meanY = sumY / double(n);

  const bool thin = n > MaxScatterPoints;
  const std::size_t keep = thin ? std::size_t(0) : std::size_t(n);
  d.X.reserve(keep);
  d.Y.reserve(keep);
  std::vector<std::uint8_t> taken(thin ? std::size_t(ScatterBins) * ScatterBins : 0);
  const BinScale binX(xLow, xHigh), binY(yLow, yHigh);
  double sxx = 0, sxy = 0, syy = 0;
  for (int c = 1; c <= columns; ++c) {
    const auto xs = x[c];
    const auto ys = y[c];
    for (int r = 1; r <= rows; ++r) {
      const double a = xs[std::size_t(r)], b = ys[std::size_t(r)];
      if (IsNullCellValue(a) || IsNullCellValue(b)) continue;
      const double dx = a - meanX, dy = b - meanY;
      sxx += dx * dx;
      sxy += dx * dy;
      syy += dy * dy;
      if (thin) {
        std::uint8_t& box = taken[std::size_t(binX(a)) * ScatterBins + std::size_t(binY(b))];
        if (box) continue;
        box = 1;
      }
      d.X.push_back(a);
      d.Y.push_back(b);
    }
  }
  // A cloud spread over more boxes than it has pairs keeps them all: no need to say so.
  d.Thinned = d.X.size() < std::size_t(n);
  if (n >= 2 && sxx > 0) {
    d.Defined = true;
    d.Slope = sxy / sxx;
    d.Intercept = meanY - d.Slope * meanX;
    // The regression's sum of squares over the total: Slope² Sxx ÷ Syy.
    d.RSquared = syy > 0 ? std::min(1.0, d.Slope * sxy / syy) : 1.0;
  }
  return d;
}

}  // namespace quorvan
