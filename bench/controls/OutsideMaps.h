#pragma once
// Input maps of 4000 x 4000 cells for the benchmarks of the further operations, and a folder
// to hold them. With QV_BENCH_MAPS naming a folder, the maps are written there and kept, each
// with a GDAL raw-raster description (name.vrt) beside it, so that peer programs can be timed
// on the very same cells (a 4000-column map's tiles hold whole rows without surplus, so the
// cells follow the 200-byte header as one float32 grid). Otherwise a private temporary folder
// is used and removed.

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "controls/common/ModuleErrors.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/Varray.h"

namespace quorvan::bench {

inline constexpr int kRows = 4000;
inline constexpr int kColumns = 4000;

class MapFolder {
 public:
  MapFolder() {
    if (const char* kept = getenv("QV_BENCH_MAPS")) {
      dir_ = kept;
      std::filesystem::create_directories(dir_);
      keep_ = true;
      return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "qv-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
  }
  ~MapFolder() {
    std::error_code ignored;
    if (!keep_ && !dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  MapFolder(const MapFolder&) = delete;
  MapFolder& operator=(const MapFolder&) = delete;

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Categories 0 to 7 in patches of 5 x 5 cells that join into larger regions, with 5% of
  // cells scattered to another category and 1% null: regions meet, split and pinch everywhere.
  bool WritePatches(const std::string& name, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> category(0, 7);
    std::uniform_int_distribution<int> percent(0, 99);
    std::vector<int> patches((kRows / 5) * (kColumns / 5));
    for (int& patch : patches) patch = category(random);
    return Write(name, [&](int row, int column) {
      const int p = percent(random);
      if (p < 1) return NullCellValue;
      if (p < 6) return double(category(random));
      return double(patches[(row / 5) * (kColumns / 5) + column / 5]);
    });
  }

  // A smooth surface from 100 to about 900 with noise and 1% nulls.
  bool WriteSurface(const std::string& name, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-5, 5);
    std::uniform_int_distribution<int> percent(0, 99);
    return Write(name, [&](int row, int column) {
      if (percent(random) < 1) return NullCellValue;
      return 500 + 300 * std::sin(row / 600.0) * std::cos(column / 450.0) + 0.02 * (row + column) + noise(random);
    });
  }

 private:
  template <class Cell>
  bool Write(const std::string& name, Cell cell) {
    Varray grid(kRows, kColumns);
    if (!grid.OpenVFile(Path(name), V_CREATE)) return false;
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) grid.SetCell(cell(row, column), row, column);
    grid.CloseVFile();
    if (HasErrors()) return false;
    if (keep_) WriteRawDescription(name);
    return true;
  }

  void WriteRawDescription(const std::string& name) {
    std::ofstream vrt(Path(std::filesystem::path(name).replace_extension(".vrt").string()));
    vrt << "<VRTDataset rasterXSize=\"" << kColumns << "\" rasterYSize=\"" << kRows << "\">\n"
        << "  <GeoTransform>0, 1, 0, " << kRows << ", 0, -1</GeoTransform>\n"
        << "  <VRTRasterBand dataType=\"Float32\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
        << "    <NoDataValue>3.4e38</NoDataValue>\n"
        << "    <SourceFilename relativeToVRT=\"1\">" << name << "</SourceFilename>\n"
        << "    <ImageOffset>200</ImageOffset>\n"
        << "    <PixelOffset>4</PixelOffset>\n"
        << "    <LineOffset>" << 4 * kColumns << "</LineOffset>\n"
        << "    <ByteOrder>LSB</ByteOrder>\n"
        << "  </VRTRasterBand>\n"
        << "</VRTDataset>\n";
  }

  std::filesystem::path dir_;
  bool keep_ = false;
};

}  // namespace quorvan::bench
