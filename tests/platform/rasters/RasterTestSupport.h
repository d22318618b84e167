#pragma once
// Rasters the raster library's tests write and read with GDAL itself.

#include <gdal.h>
#include <ogr_srs_api.h>

#include <functional>
#include <optional>
#include <string>

namespace quorvan::rasters::test {

struct OpenedRaster {
  // Drivers registered here too: a test that only reads what another process wrote may be the
  // first of its run to reach GDAL.
  explicit OpenedRaster(const std::string& path)
      : handle((GDALAllRegister(), GDALOpenEx(path.c_str(), GDAL_OF_RASTER, nullptr, nullptr, nullptr))) {}
  ~OpenedRaster() {
    if (handle) GDALClose(handle);
  }
  OpenedRaster(const OpenedRaster&) = delete;
  OpenedRaster& operator=(const OpenedRaster&) = delete;
  GDALRasterBandH Band() const { return GDALGetRasterBand(handle, 1); }
  GDALDatasetH handle;
};

// A GeoTIFF of one band: Columns x Rows cells, cell (column, row) from the north-west being
// Value(column, row); placed by Transform (GDAL's six numbers, none when Transform is null) in
// the EPSG system Epsg (none when 0).
inline void WriteSource(const std::string& path, int epsg, const double* transform, int columns, int rows,
                        const std::function<double(int, int)>& value, std::optional<double> noData = {},
                        GDALDataType type = GDT_Float32) {
  GDALAllRegister();
  const char* options[] = {"COMPRESS=NONE", nullptr};
  GDALDatasetH dataset =
      GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), columns, rows, 1, type, const_cast<char**>(options));
  if (transform) GDALSetGeoTransform(dataset, const_cast<double*>(transform));
  if (epsg) {
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, epsg);
    GDALSetSpatialRef(dataset, srs);
    OSRRelease(srs);
  }
  GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
  if (noData) GDALSetRasterNoDataValue(band, *noData);
  std::vector<double> cells(std::size_t(columns) * rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) cells[std::size_t(r) * columns + c] = value(c, r);
  GDALRasterIO(band, GF_Write, 0, 0, columns, rows, cells.data(), columns, rows, GDT_Float64, 0, 0);
  GDALClose(dataset);
}

}  // namespace quorvan::rasters::test
