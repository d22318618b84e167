// Scatter plots of two whole 4000 x 4000 layers: the two passes over the cells (regression and
// thinned points) and the drawing of the plot, as a graph window builds and paints one.
// Target: under a second for both together.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/NullCell.h"
#include "platform/charts/Chart2DRenderer.h"
#include "shell/graphs/GraphForm.h"
#include "shell/graphs/ScatterData.h"

namespace quorvan {
namespace {

constexpr int kSide = 4000;

QApplication& App() {
  static int argc = 1;
  static char name[] = "graphs_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication app(argc, argv);
  return app;
}

// Two layers that follow each other loosely (so the plot is a wide cloud, the hard case for
// thinning), with a null cell here and there.
TGridSet& BigSet() {
  static std::unique_ptr<TGridSet> set = [] {
    auto s = std::make_unique<TGridSet>();
    s->SetGeometry(41.5, -96.2, kSide, kSide, 2);
    for (int i = 1; i <= 2; ++i) {
      TGrid& layer = s->AddLayer(std::make_unique<TGrid>(*s));
      layer.SetName(i == 1 ? QStringLiteral("Clay") : QStringLiteral("Yield"));
      const TGrid::TEdit edit = layer.Edit();
      for (int c = 1; c <= kSide; ++c)
        for (int r = 1; r <= kSide; ++r) {
          const double base = 50 + 30 * std::sin(c * 0.003) * std::cos(r * 0.002);
          const double noise = ((c * 7919 + r * 104729 + i * 31) % 1000) / 25.0;
          edit.Cells()[c][r] = (c * 7 + r * 13) % 997 == 0 ? NullCellValue : (i == 1 ? base : 2 * base) + noise;
        }
    }
    return s;
  }();
  return *set;
}

void BM_ScatterData(benchmark::State& state) {
  const TGridSet& set = BigSet();
  const TGrid& x = set.GetLayer(1);
  const TGrid& y = set.GetLayer(2);
  for (auto _ : state) {
    TScatterData d = BuildScatterData(x.Cells(), y.Cells(), kSide, kSide, x.Statistics().Minimum,
                                      x.Statistics().Maximum, y.Statistics().Minimum, y.Statistics().Maximum);
    benchmark::DoNotOptimize(d.Slope);
    state.counters["points drawn"] = double(d.X.size());
  }
}
BENCHMARK(BM_ScatterData)->Unit(benchmark::kMillisecond);

// The whole of it: the graph window builds the plot and paints it at 1000 x 700.
void BM_ScatterPlotDrawn(benchmark::State& state) {
  App();
  TGridSet& set = BigSet();
  QImage image(1000, 700, QImage::Format_RGB32);
  for (auto _ : state) {
    TGraphForm graph;
    graph.SetGridSet(&set);
    graph.BuildScatterPlot(set.LayerIdAt(1), set.LayerIdAt(2));
    QPainter painter(&image);
    graph.Chart()->Render(painter, QRectF(image.rect()));
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_ScatterPlotDrawn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan
