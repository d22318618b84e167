#include "shell/charts/Histogram.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <exception>

#include "mapsets/model/GridSet.h"
#include "mapsets/options/ErrorBox.h"
#include "platform/charts/Chart2D.h"
#include "shell/charts/GraphChartOptions.h"

namespace quorvan {
namespace {

constexpr int kMaxClasses = 50;
constexpr int kMinClasses = 5;

// The classes, counted; no error handling.
int MakeClasses(const TGrid& layer, THistogramItems& items, int ranges) {
  const TUnivariateStatistics& s = layer.Statistics();
  const std::vector<double>& values = layer.SortedValues();
  const double range = std::abs(s.Maximum - s.Minimum);
  double gap = range;
  if (ranges <= 0)
    for (std::size_t i = 1; i < values.size(); ++i)
      if (values[i] != values[i - 1]) gap = std::min(gap, values[i] - values[i - 1]);
  const double cellArea = SquareMetresToAreaUnits(layer.GridSet().CellSize() * layer.GridSet().CellSize());
  const double total = cellArea * s.Count;
  if (!(total > 0)) return 0;

  int n;
  if (ranges > 0) {
    n = ranges;
  } else {
    if (range >= 4 * gap) gap = 4 * gap;
    if (!(range > 0 && gap > 0)) return 0;
    const double quotient = range / gap;
    n = quotient >= kMaxClasses ? kMaxClasses : std::isfinite(quotient) ? int(std::ceil(quotient)) : kMaxClasses;
    n = std::clamp(n, kMinClasses, kMaxClasses);
  }
  const double width = range / n;
  items.resize(std::size_t(n));
  double lower = s.Minimum;
  for (THistogramItem& item : items) {
    item = THistogramItem{};
    item.MinValue = lower;
    item.MaxValue = lower + width;
    lower = item.MaxValue;
  }
  items.back().MaxValue = s.Maximum;
  for (std::size_t k = 0; k < items.size(); ++k) {
    THistogramItem& item = items[k];
    const auto first = std::lower_bound(values.begin(), values.end(), item.MinValue);
    const auto last = k + 1 == items.size() ? std::upper_bound(first, values.end(), item.MaxValue)
                                            : std::lower_bound(first, values.end(), item.MaxValue);
    item.Count = last > first ? int(last - first) : 0;
    if (item.Count > 0) {
      item.Area = cellArea * item.Count;
      item.Percent = item.Area / total;
    }
  }
  return n;
}

}  // namespace

QString HiddenValuesNote(const TGrid& layer) {
  const TUnivariateStatistics& s = layer.Statistics();
  const std::vector<double>& values = layer.SortedValues();
  const double low = s.Mean - 3.1 * s.StdDev, high = s.Mean + 3.1 * s.StdDev;
  const auto hidden = (std::lower_bound(values.begin(), values.end(), low) - values.begin()) +
                      (values.end() - std::upper_bound(values.begin(), values.end(), high));
  if (hidden <= 0) return {};
  return (hidden == 1 ? QStringLiteral("1 cell") : QStringLiteral("%1 cells").arg(hidden)) +
         QStringLiteral(" beyond mean \u00B1 3.1 \u03C3 not shown");
}

int GenerateHistogramData(const TGrid* layer, THistogramItems* items, int ranges) {
  if (!layer || !items) return 0;
  items->clear();
  try {
    return MakeClasses(*layer, *items, ranges);
  } catch (const std::exception& e) {
    items->clear();
    ShowErrorBox(QStringLiteral("GenerateHistogramData: ") + QString::fromUtf8(e.what()), QStringLiteral("Error"));
    return 0;
  }
}

int DrawHistogram(const TGrid* layer, charts::Chart2D* chart, const TGraphOptions& options) {
  if (!layer || !layer->Numeric() || !chart) return 0;
  THistogramItems items;
  const int n = GenerateHistogramData(layer, &items, options.NumHistRanges);
  if (n == 0) {
    chart->hide();
    return 0;
  }
  const bool wasBatched = chart->IsBatched();
  chart->SetBatched(true);
  charts::Chart2DModel& m = chart->Model();
  m.header.visible = false;
  m.footer.visible = false;
  charts::ChartGroup2D& group = m.groups[0];
  group.layout = charts::DataLayout::Array;
  if (options.UseBarsForHist) {
    group.type = charts::ChartType2D::Bar;
    group.clusterOverlap = 0;
    group.clusterWidth = 100;
  } else {
    group.type = charts::ChartType2D::Area;
  }
  group.SetSeriesCount(1);
  charts::Series2D& series = group.series[0];
  series.SetPointCount(0);
  series.SetPointCount(n);
  for (int k = 0; k < n; ++k) {
    series.x[std::size_t(k)] = items[std::size_t(k)].MaxValue;
    series.y[std::size_t(k)] = items[std::size_t(k)].Area;
  }
  m.yAxis.title = QStringLiteral("Area (%1)").arg(GetAreaUnitsName());
  m.xAxis.originPlacement = 2;
  m.xAxis.title = layer->Units().isEmpty() ? layer->Name()
                                           : QStringLiteral("%1 (%2)").arg(layer->Name(), layer->Units());
  const TUnivariateStatistics& s = layer->Statistics();
  const double low = s.Mean - 3.1 * s.StdDev, high = s.Mean + 3.1 * s.StdDev;
  m.xAxis.autoMin = false;
  m.xAxis.autoMax = false;
  m.xAxis.min = s.Minimum >= low ? s.Minimum : low;
  m.xAxis.max = s.Maximum > high ? high : s.Maximum;
  m.note = HiddenValuesNote(*layer);
  ApplyGraphOptions(options, m);
  chart->SetBatched(wasBatched);
  return n;
}

}  // namespace quorvan
