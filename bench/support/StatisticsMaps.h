#pragma once
// Five 4000 x 4000 float32 maps for the benchmarks of the statistics controls, written once
// per program: map1 to map4 are smooth fields with noise, map0 a linear mix of them with noise
// (a dependent map for a regression); about 1 cell in 500 is null in each.
//
// With QV_BENCH_MAPS set to a folder, the maps are written there (once; existing ones are
// reused) and kept, each with a GDAL virtual raster ("mapN.vrt") over the .v file itself, so
// that peer tools can be timed on the very same cells.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "controls/common/ModuleErrors.h"
#include "controls/common/Varray.h"
#include "tests/support/TempFolder.h"

namespace quorvan::bench {

inline constexpr int kRows = 4000;
inline constexpr int kColumns = 4000;
inline constexpr int kMaps = 5;

class StatisticsMaps {
 public:
  StatisticsMaps() {
    if (const char* kept = std::getenv("QV_BENCH_MAPS")) {
      folder_ = kept;
      std::filesystem::create_directories(folder_);
    } else {
      temporary_ = std::make_unique<test::TempFolder>();
      folder_ = temporary_->Path();
    }
    ok_ = Write();
  }
  bool Ok() const { return ok_; }
  std::string Map(int m) const { return (folder_ / ("map" + std::to_string(m) + ".v")).string(); }
  std::string Output(const char* name) const { return (folder_ / name).string(); }

  static const StatisticsMaps& Get() {
    static const StatisticsMaps maps;
    return maps;
  }

 private:
  bool Write() {
    std::uint64_t state = 88172645463325252ull;
    auto noise = [&] {  // xorshift64: uniform in [0, 1)
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      return static_cast<double>(state >> 11) * 0x1.0p-53;
    };
    if (std::filesystem::exists(Map(kMaps - 1)) && std::filesystem::exists(Map(0))) return true;
    std::unique_ptr<Varray> maps[kMaps];
    for (int m = 0; m < kMaps; ++m) {
      maps[m] = std::make_unique<Varray>(kRows, kColumns);
      if (!maps[m]->OpenVFile(Map(m), V_CREATE)) return false;
      maps[m]->SetCellSize(30);
      maps[m]->SetLLX(-117.25);
      maps[m]->SetLLY(33.5);
      maps[m]->SetURX(-117.25 + kColumns * 0.0003);
      maps[m]->SetURY(33.5 + kRows * 0.0003);
    }
    const double weights[kMaps] = {0, 0.5, -1.5, 0.25, 1};
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        double mix = 2;
        for (int m = 1; m < kMaps; ++m) {
          const double v = 100 * m + 20 * std::sin(row / (37.0 * m) + m) + 15 * std::cos(column / (53.0 * m) - m) +
                           5 * noise();
          mix += weights[m] * v;
          maps[m]->SetCell(noise() < 0.002 ? NullCellValue : v, row, column);
        }
        maps[0]->SetCell(noise() < 0.002 ? NullCellValue : mix + 3 * noise(), row, column);
      }
    for (int m = 0; m < kMaps; ++m) {
      maps[m]->CloseVFile();
      WriteVrt(m);
    }
    return !HasErrors();
  }

  // The cells of a .v file of 4000 columns lie in row order after its 200-byte header (25-row
  // tiles, 4000 rows fill them exactly).
  void WriteVrt(int m) const {
    std::ofstream vrt(folder_ / ("map" + std::to_string(m) + ".vrt"));
    vrt << "<VRTDataset rasterXSize=\"" << kColumns << "\" rasterYSize=\"" << kRows << "\">\n"
        << "  <GeoTransform>-117.25, 0.0003, 0, 34.7, 0, -0.0003</GeoTransform>\n"
        << "  <VRTRasterBand dataType=\"Float32\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
        << "    <NoDataValue>3.3999999521443642e+38</NoDataValue>\n"
        << "    <SourceFilename relativeToVRT=\"1\">map" << m << ".v</SourceFilename>\n"
        << "    <ImageOffset>200</ImageOffset><PixelOffset>4</PixelOffset>\n"
        << "    <LineOffset>" << kColumns * 4 << "</LineOffset><ByteOrder>LSB</ByteOrder>\n"
        << "  </VRTRasterBand>\n</VRTDataset>\n";
  }

  std::unique_ptr<test::TempFolder> temporary_;
  std::filesystem::path folder_;
  bool ok_ = false;
};

}  // namespace quorvan::bench
