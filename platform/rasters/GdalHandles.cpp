/*
 * Builds the GDAL objects the raster code shares: a longitude-first WGS 84 reference, an in-memory
 * Float32 dataset that works on the caller's cell buffer in place, and the error thrower.
 */
#include "platform/rasters/GdalHandles.h"

#include <cpl_conv.h>
#include <cpl_string.h>

namespace quorvan::rasters {

Srs Wgs84() {
  Srs srs(OSRNewSpatialReference(nullptr));
  OSRImportFromEPSG(srs.get(), 4326);
  OSRSetAxisMappingStrategy(srs.get(), OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

Dataset MemoryDataset(const TLonLatGrid& grid, float* cells) {
  Dataset dataset(GDALCreate(GDALGetDriverByName("MEM"), "", grid.Columns, grid.Rows, 0, GDT_Float32, nullptr));
  if (!dataset) Fail("Cannot hold the grid of", "memory", CPLGetLastErrorMsg());
  char pointer[64] = {};
  // The buffer's address goes to the MEM driver as DATAPOINTER text, so the band wraps those cells
  // rather than holding its own.
  CPLPrintPointer(pointer, cells, sizeof pointer);
  const std::string option = std::string("DATAPOINTER=") + pointer;
  char* options[] = {const_cast<char*>(option.c_str()), nullptr};
  if (GDALAddBand(dataset.get(), GDT_Float32, options) != CE_None)
    Fail("Cannot hold the grid of", "memory", CPLGetLastErrorMsg());
  // The origin is the north-west corner and rows run south: with West -10, North 60 and cells 0.5
  // by 0.25, column 2 row 4 starts at (-9, 59).
  double transform[6] = {grid.West, grid.CellWidth, 0, grid.North(), 0, -grid.CellHeight};
  GDALSetGeoTransform(dataset.get(), transform);
  GDALSetSpatialRef(dataset.get(), Wgs84().get());
  return dataset;
}

void Fail(const std::string& what, const std::string& file, const std::string& gdalReason) {
  std::string text = what + " " + file;
  if (!gdalReason.empty()) text += ": " + gdalReason;
  throw ERasterError(text);
}

}  // namespace quorvan::rasters
