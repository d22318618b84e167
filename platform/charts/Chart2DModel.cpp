#include "platform/charts/Chart2DModel.h"
#include "platform/charts/ChartDrawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorvan::charts {
namespace {


void Widen(double& lo, double& hi) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) {
    lo = 0;
    hi = 1;
  } else if (lo == hi) {
    const double pad = lo == 0 ? 1 : std::abs(lo) * 0.1;
    lo -= pad;
    hi += pad;
  }
}

// Half the smallest step between neighbouring X values of a bar group: the room a bar takes
// on either side of its X.
double HalfSlot(const ChartGroup2D& g) {
  double slot = std::numeric_limits<double>::infinity();
  for (int s = 0; s < int(g.series.size()); ++s) {
    std::vector<double> xs = g.XValues(s);
    xs.resize(std::min(xs.size(), g.series[s].y.size()));
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 1; i < xs.size(); ++i)
      if (xs[i] > xs[i - 1]) slot = std::min(slot, xs[i] - xs[i - 1]);
  }
  return std::isfinite(slot) ? slot / 2 : 0.5;
}

void Narrow(double& lo, double& hi, int from, int to) {
  if (from == 0 && to == 0) return;
  if (to <= from) return;
  const double span = hi - lo;
  const double a = lo + span * from / 10000.0, b = lo + span * to / 10000.0;
  lo = a;
  hi = b;
}

}  // namespace

void Series2D::SetPointCount(int n) {
  n = std::max(0, n);
  x.resize(std::size_t(n), 0.0);
  y.resize(std::size_t(n), 0.0);
}

const std::vector<double>& ChartGroup2D::XValues(int s) const {
  if (layout == DataLayout::Array && !series.empty()) return series.front().x;
  return series[std::size_t(s)].x;
}

void Chart2DModel::FullXRange(double& lo, double& hi) const {
  lo = std::numeric_limits<double>::infinity();
  hi = -lo;
  for (const ChartGroup2D& g : groups)
    for (int s = 0; s < int(g.series.size()); ++s) {
      if (!g.series[s].visible) continue;
      const std::vector<double>& xs = g.XValues(s);
      const std::vector<double>& ys = g.series[s].y;
      const double pad = g.type == ChartType2D::Bar ? HalfSlot(g) : 0;
      for (std::size_t i = 0; i < std::min(xs.size(), ys.size()); ++i)
        if (Usable(xs[i], g.holeValue) && Usable(ys[i], g.holeValue)) {
          lo = std::min(lo, xs[i] - pad);
          hi = std::max(hi, xs[i] + pad);
        }
    }
  Widen(lo, hi);
  if (!xAxis.autoMin) lo = xAxis.min;
  if (!xAxis.autoMax) hi = xAxis.max;
  Widen(lo, hi);
}

void Chart2DModel::FullYRange(double& lo, double& hi) const {
  lo = std::numeric_limits<double>::infinity();
  hi = -lo;
  for (const ChartGroup2D& g : groups)
    for (const Series2D& s : g.series) {
      if (!s.visible) continue;
      for (double v : s.y)
        if (Usable(v, g.holeValue)) {
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
      // Bars and areas grow from zero.
      if (g.type != ChartType2D::Plot && !s.y.empty()) {
        lo = std::min(lo, 0.0);
        hi = std::max(hi, 0.0);
      }
    }
  Widen(lo, hi);
  if (std::isfinite(lo) && hi > lo) hi += (hi - lo) * 0.05;  // headroom above the tallest value
  if (!yAxis.autoMin) lo = yAxis.min;
  if (!yAxis.autoMax) hi = yAxis.max;
  Widen(lo, hi);
}

void Chart2DModel::XRange(double& lo, double& hi) const {
  FullXRange(lo, hi);
  Narrow(lo, hi, view[0], view[2]);
}

void Chart2DModel::YRange(double& lo, double& hi) const {
  FullYRange(lo, hi);
  Narrow(lo, hi, view[1], view[3]);
}

}  // namespace quorvan::charts
