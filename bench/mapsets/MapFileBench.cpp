// Source points are read record by record from shapefiles of a million points; a map set of
// 4000 x 4000 cells is exported as one dBase record per cell.
#include <benchmark/benchmark.h>

#include <QStringList>
#include <QTemporaryDir>

#include "mapsets/io/MapFile.h"

namespace quorvan {
namespace {

constexpr int kPoints = 1000000;

// Written once, by the writer under test, into a private folder.
const QString& PointShapefile() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.filePath("Points.shp");
    TMapFile file(p, TMapFile::kShapefile);
    file.AddField("Yield", "Float", 0, 0);
    file.AddField("Name", "Char", 12, 0);
    file.CreateFiles("Quorvan");
    for (int i = 0; i < kPoints; ++i) {
      file.WriteFieldValue(0, 100.0 + i % 97);
      file.WriteFieldValue(1, QStringLiteral("pt"));
      file.WritePoint(41 + (i / 1000) * 1e-4, -96 + (i % 1000) * 1e-4, 9, 34, 0);
    }
    file.CloseFiles();
    return p;
  }();
  return path;
}

void BM_ReadPointShapefile(benchmark::State& state) {
  const QString& path = PointShapefile();
  for (auto _ : state) {
    TMapFile file(path, TMapFile::kShapefile);
    file.ReadStructure();
    QStringList values;
    double lat = 0, lon = 0, sum = 0;
    bool isPoint = false;
    for (int r = 1; r <= file.ObjectCount(); ++r) {
      file.ReadRow(r, &values, lat, lon, isPoint);
      sum += lat + values.size();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ReadPointShapefile)->Unit(benchmark::kMillisecond);

// The fields of a one-layer export: the layer, the cell's position, its column and row.
void BM_WriteCellsToDBase(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  for (auto _ : state) {
    TMapFile file(dir.filePath("Cells.dbf"), TMapFile::kDBase);
    file.AddField("Layer", "Float", 0, 0);
    file.AddField("Lat", "Float", 0, 0);
    file.AddField("Lon", "Float", 0, 0);
    file.AddField("Col", "Integer", 0, 0);
    file.AddField("Row", "Integer", 0, 0);
    file.CreateFiles("Quorvan");
    for (int r = 1; r <= side; ++r) {
      const double lat = 41 + (r - 0.5) * 1e-4;
      for (int c = 1; c <= side; ++c) {
        file.WriteFieldValue(0, (r * 7 + c) % 1000 * 0.25);
        file.WriteFieldValue(1, lat);
        file.WriteFieldValue(2, -96 + (c - 0.5) * 1.3e-4);
        file.WriteFieldValue(3, c);
        file.WriteFieldValue(4, r);
        file.WritePoint(lat, -96 + (c - 0.5) * 1.3e-4, 9, 34, 0);
      }
    }
    file.CloseFiles();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(side) * side);
}
BENCHMARK(BM_WriteCellsToDBase)->Arg(4000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quorvan
