// Drawing layer charts: the map view of a 4000 x 4000 layer and 3-D cell blocks of a
// 1000 x 1000 layer, each into an 800 x 600 picture with a seven-zone theme.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <random>
#include <vector>

#include "platform/charts/Chart3DRenderer.h"

namespace quorvan::charts {
namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "charts_render_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// A rolling surface with one cell in fifty a hole, and seven zones over it.
struct Layer {
  int columns, rows;
  std::vector<double> cells;
  Chart3DModel model;

  Layer(int c, int r) : columns(c), rows(r), cells(std::size_t(c) * r) {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> fiftieth(0, 49);
    for (int i = 0; i < c; ++i)
      for (int j = 0; j < r; ++j)
        cells[std::size_t(i) * r + j] =
            fiftieth(random) == 0 ? 3.4e38 : 50 + 40 * std::sin(i * 0.01) * std::cos(j * 0.013) + (i + j) % 7;
    model.elevation = {cells.data(), c, r, r, 3.4e38};
    for (int k = 1; k < 7; ++k) model.levels.push_back(10 + k * 12);
    for (int b = 1; b <= 7; ++b) model.bandColors[b] = QColor::fromHsv(b * 40, 255, 230);
    for (int e = 1; e <= 8; ++e) model.legend.texts[e] = QString::number(10 + (e - 1) * 12);
    model.header.text = QStringLiteral("Layer");
    model.zMin = 0;
    model.zMax = 100;
    model.zOrigin = 5;
  }
};

void BM_MapView4000(benchmark::State& state) {
  EnsureApplication();
  Layer layer(4000, 4000);
  Chart3DModel& m = layer.model;
  m.perspective = 50000;
  m.xRotation = 90;
  m.yRotation = m.zRotation = 0;
  m.xAxisShown = m.yAxisShown = false;
  QImage image(800, 600, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    RenderChart3D(painter, QRectF(0, 0, 800, 600), m, RenderQuality::Full);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_MapView4000)->Unit(benchmark::kMillisecond);

// A layer of Size x Size cells turned 30 degrees and tilted 30, in Quality.
void ThreeD(benchmark::State& state, int size, DrawingType type, RenderQuality quality) {
  EnsureApplication();
  Layer layer(size, size);
  Chart3DModel& m = layer.model;
  m.drawingType = type;
  m.perspective = 5;
  m.xRotation = 30;
  m.zRotation = 30;
  QImage image(800, 600, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    RenderChart3D(painter, QRectF(0, 0, 800, 600), m, quality);
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_CellBlocks1000(benchmark::State& state) { ThreeD(state, 1000, DrawingType::CellBlocks, RenderQuality::Full); }
BENCHMARK(BM_CellBlocks1000)->Unit(benchmark::kMillisecond);

void BM_Surface1000(benchmark::State& state) { ThreeD(state, 1000, DrawingType::Surface, RenderQuality::Full); }
BENCHMARK(BM_Surface1000)->Unit(benchmark::kMillisecond);

// What the user sees while turning a 4000 x 4000 layer.
void BM_CellBlocksDraft4000(benchmark::State& state) {
  ThreeD(state, 4000, DrawingType::CellBlocks, RenderQuality::Draft);
}
BENCHMARK(BM_CellBlocksDraft4000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorvan::charts
