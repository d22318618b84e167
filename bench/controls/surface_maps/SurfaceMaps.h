#pragma once
// The 4000 x 4000 inputs of the surface and distance benchmarks, the same for our controls and
// for the peers they are compared with (qv-surface-bench-maps writes them with a GDAL VRT
// beside each, so gdaldem, gdal_viewshed, gdal_proximity.py and gdal_fillnodata.py read the
// very cells the controls read).
//   terrain   rolling hills with ridges, 200 to 800 high, no nulls
//   viewer    one viewer in the middle (cell 2000, 2000), 0 elsewhere
//   seeds     1 at about one cell in 2000 (scattered), 0 elsewhere
//   holes     the terrain with one cell in ten null and 60 round holes of radius 25
//   patches   categories 1 to 8 in patches of 5 x 5 cells that join into larger regions, one
//             cell in twenty scattered to another category and one in a hundred null
//   zones     100 square zones of 400 x 400 cells, numbered 1 to 100

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/Varray.h"
#include "tests/support/TempFolder.h"

namespace quorvan::bench {

inline constexpr int kSize = 4000;

inline double Terrain(int row, int column) {
  return 500 + 200 * std::sin(row * 0.004) * std::cos(column * 0.0053) +
         60 * std::sin(row * 0.021 + column * 0.017) + 15 * std::cos(row * 0.09 - column * 0.07) -
         0.01 * (row + column);
}

// A cheap, fixed scatter: a hash of the cell.
inline std::uint32_t Scatter(int row, int column) {
  std::uint32_t h = static_cast<std::uint32_t>(row) * 73856093u ^ static_cast<std::uint32_t>(column) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

inline double Viewer(int row, int column) { return row == kSize / 2 && column == kSize / 2 ? 1 : 0; }

inline double Seeds(int row, int column) { return Scatter(row, column) % 2000 == 0 ? 1 : 0; }

inline double Holes(int row, int column) {
  if (Scatter(row, column) % 10 == 0) return NullCellValue;
  for (int hole = 0; hole < 60; ++hole) {
    const int r = 200 + (hole * 613) % 3600, c = 200 + (hole * 1231) % 3600;
    if ((row - r) * (row - r) + (column - c) * (column - c) <= 25 * 25) return NullCellValue;
  }
  return Terrain(row, column);
}

inline double Patches(int row, int column) {
  const std::uint32_t here = Scatter(row, column) % 100;
  if (here < 1) return NullCellValue;
  if (here < 6) return 1 + Scatter(column, row) % 8;
  return 1 + Scatter(row / 5 + 7919, column / 5) % 8;
}

inline double Zones(int row, int column) { return 1 + (row / 400) * 10 + column / 400; }

template <class Cell>
bool WriteMap(const std::filesystem::path& path, Cell cell) {
  Varray map(kSize, kSize);
  if (!map.OpenVFile(path.string(), V_CREATE)) return false;
  for (int row = 0; row < kSize; ++row)
    for (int column = 0; column < kSize; ++column) map.SetCell(cell(row, column), row, column);
  map.CloseVFile();
  return !HasErrors();
}

// A VRT through which GDAL reads the cells of a .v file: with 4000 columns its tiles are 25
// whole rows, so the cells follow the 200-byte header as one float32 array.
inline void WriteVrt(const std::filesystem::path& vFile) {
  std::filesystem::path vrt = vFile;
  vrt.replace_extension(".vrt");
  std::ofstream out(vrt);
  out << "<VRTDataset rasterXSize=\"" << kSize << "\" rasterYSize=\"" << kSize << "\">\n"
      << "  <GeoTransform>0, 30, 0, " << kSize * 30 << ", 0, -30</GeoTransform>\n"
      << "  <VRTRasterBand dataType=\"Float32\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
      << "    <NoDataValue>3.3999999521443642e+38</NoDataValue>\n"
      << "    <SourceFilename relativetoVRT=\"1\">" << vFile.filename().string() << "</SourceFilename>\n"
      << "    <ImageOffset>200</ImageOffset><PixelOffset>4</PixelOffset><LineOffset>" << kSize * 4
      << "</LineOffset><ByteOrder>LSB</ByteOrder>\n"
      << "  </VRTRasterBand>\n</VRTDataset>\n";
}

// The inputs a benchmark program needs, written once into a private folder of its own.
struct MapPlan {
  const char* name;
  double (*cell)(int row, int column);
};

class BenchMaps {
 public:
  explicit BenchMaps(std::initializer_list<MapPlan> maps) {
    for (const MapPlan& map : maps) WriteMap(folder_ / map.name, map.cell);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

 private:
  test::TempFolder folder_;
};

}  // namespace quorvan::bench
