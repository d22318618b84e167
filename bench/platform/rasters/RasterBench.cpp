// A 4000 x 4000 layer at 60 N (cells of 25 m) written as a GeoTIFF (Float32, DEFLATE, tiled,
// overviews), and a 4000 x 4000 GeoTIFF in UTM zone 33N (25 m cells) imported onto a lon/lat
// grid of 4000 x 4000 over the same ground by bilinear resampling.
//
// With QV_BENCH_KEEP set to a folder, the files stay there for the peers, run as whole
// processes on the same data:
//   gdal_translate -of GTiff -co COMPRESS=DEFLATE -co TILED=YES -co NUM_THREADS=ALL_CPUS
//       source.tif peer.tif && gdaladdo -r average peer.tif      (the export)
//   gdalwarp -t_srs EPSG:4326 -te <the grid's corners> -ts 4000 4000 -r bilinear -multi
//       -wo NUM_THREADS=ALL_CPUS utm.tif peer-warp.tif           (the import)
//
// Measured (one run each, GDAL 3.6, the shared 8-core machine at load average about 67):
//   BM_WriteGeoTiff      3.49 s    gdal_translate + gdaladdo  7.35 s, 191 MB   ratio 0.47
//   BM_ImportUtmGeoTiff  3.72 s    gdalwarp                   5.54 s, 242 MB   ratio 0.67
// Ours are the benchmark's wall times in one process (the source already in memory for the
// export); the peers' include starting up and reading their input.

#include <benchmark/benchmark.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rasters/GeoTiffWriter.h"
#include "platform/rasters/RasterReader.h"

namespace quorvan::rasters {
namespace {

constexpr int kSide = 4000;
constexpr double kMetres = 25;

// A smooth surface with some roughness, as a terrain layer compresses.
float Height(int column, int row) {
  return float(300 + 80 * std::sin(column / 370.0) * std::cos(row / 290.0) + ((column * 7919 + row * 104729) % 97) / 10.0);
}

struct BenchData {
  BenchData() {
    GDALAllRegister();
    if (const char* keep = getenv("QV_BENCH_KEEP")) {
      folder = keep;
      std::filesystem::create_directories(folder);
    } else {
      std::string pattern = (std::filesystem::temp_directory_path() / "qv-raster-bench-XXXXXX").string();
      if (!mkdtemp(pattern.data())) return;
      folder = pattern;
      owned = true;
    }
    cells.resize(std::size_t(kSide) * kSide);
    for (int r = 0; r < kSide; ++r)
      for (int c = 0; c < kSide; ++c) cells[std::size_t(r) * kSide + c] = Height(c, r);
    const double height = kMetres / MetersPerDegree;
    grid = {14.5, 60.0, height / std::cos(60 * M_PI / 180), height, kSide, kSide};
    // The UTM source over the same ground: its south-west corner at the grid's.
    const double easting = 472000, northing = 6653000;
    const double transform[6] = {easting, kMetres, 0, northing + kSide * kMetres, 0, -kMetres};
    ok = Write(Path("utm.tif"), 32633, transform) &&
         Write(Path("source.tif"), 4326,
               std::vector<double>{grid.West, grid.CellWidth, 0, grid.North(), 0, -grid.CellHeight}.data());
  }
  ~BenchData() {
    if (owned) std::filesystem::remove_all(folder);
  }
  bool Write(const std::string& path, int epsg, const double* transform) {
    GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), kSide, kSide, 1, GDT_Float32, nullptr);
    if (!dataset) return false;
    GDALSetGeoTransform(dataset, const_cast<double*>(transform));
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, epsg);
    GDALSetSpatialRef(dataset, srs);
    OSRRelease(srs);
    const bool written = GDALRasterIO(GDALGetRasterBand(dataset, 1), GF_Write, 0, 0, kSide, kSide, cells.data(), kSide,
                                      kSide, GDT_Float32, 0, 0) == CE_None;
    GDALClose(dataset);
    return written;
  }
  std::string Path(const char* name) const { return (folder / name).string(); }

  std::filesystem::path folder;
  bool owned = false, ok = false;
  std::vector<float> cells;
  TLonLatGrid grid;
};

BenchData& Data() {
  static BenchData data;
  return data;
}

void BM_WriteGeoTiff(benchmark::State& state) {
  BenchData& data = Data();
  if (!data.ok) return state.SkipWithError("the source rasters could not be written");
  TGeoTiffOptions options;
  options.Description = "Height";
  for (auto _ : state) WriteGeoTiff(data.Path("ours.tif"), data.grid, data.cells, options);
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_WriteGeoTiff)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportUtmGeoTiff(benchmark::State& state) {
  BenchData& data = Data();
  if (!data.ok) return state.SkipWithError("the source rasters could not be written");
  std::vector<float> out(data.grid.CellCount());
  TWarpRequest request;
  request.Resampling = TResampling::Bilinear;
  for (auto _ : state) WarpRaster(data.Path("utm.tif"), data.grid, request, out);
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_ImportUtmGeoTiff)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident memory in kB: the peak since the last reset (VmHWM), or now (VmRSS).
long StatusKb(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, field, std::strlen(field)) == 0) kb = std::atol(line + std::strlen(field) + 1);
  std::fclose(status);
  return kb;
}

// A source just under the cells an import reads (15800 x 15800 Float32, tiled, none of its
// blocks stored) onto a map set of 100 x 100 cells: the peak resident memory the import adds,
// which GDAL's cache and warper budget hold near 2 x 64 MB whatever the source's size.
// Measured (GDAL 3.6, a 23 GB machine): 50 MB added in 4.4 to 5.4 s, against 1,150 MB in
// 4.7 s with GDAL's default cache (a twentieth of the machine's memory) and warper memory.
void BM_ImportLargeSourceForATinySet(benchmark::State& state) {
  BenchData& data = Data();
  if (!data.ok) return state.SkipWithError("the source rasters could not be written");
  const std::string path = data.Path("large.tif");
  if (!std::filesystem::exists(path)) {
    const char* options[] = {"TILED=YES", "SPARSE_OK=TRUE", "COMPRESS=DEFLATE", nullptr};
    GDALDatasetH dataset =
        GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), 15800, 15800, 1, GDT_Float32, const_cast<char**>(options));
    const double transform[6] = {10, 1.0 / 15800, 0, 11, 0, -1.0 / 15800};
    GDALSetGeoTransform(dataset, const_cast<double*>(transform));
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, 4326);
    GDALSetSpatialRef(dataset, srs);
    OSRRelease(srs);
    GDALClose(dataset);
  }
  const TLonLatGrid grid{10.005, 10.005, 0.0099, 0.0099, 100, 100};
  std::vector<float> out(grid.CellCount());
  TWarpRequest request;
  request.Resampling = TResampling::Bilinear;
  double added = 0;
  for (auto _ : state) {
    if (std::FILE* reset = std::fopen("/proc/self/clear_refs", "w")) {
      std::fputs("5", reset);
      std::fclose(reset);
    }
    const long start = StatusKb("VmRSS:");
    WarpRaster(path, grid, request, out);
    added = std::max(added, double(StatusKb("VmHWM:") - start) / 1024);
  }
  state.counters["peak_MB_added"] = added;
}
BENCHMARK(BM_ImportLargeSourceForATinySet)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace quorvan::rasters
