// MapInfo raster registration tables (".tab" of an image) as the georeferencing form reads
// them: the control points solved into an affine transform, the image's own table written
// with it and read back, which must give its three points again.
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "mapsets/export/AffineGeoreference.h"
#include "mapsets/io/RasterTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  const QString path = QString::fromStdString(
      fuzz::WriteFile("image.tab", std::string_view(reinterpret_cast<const char*>(data), size)));
  const QString written = QString::fromStdString(fuzz::Folder() + "/georeferenced.tab");
  TRasterTable table;
  TAffineTransform transform;
  try {
    table = ReadRasterTable(path);
    transform = SolveAffineTransform(table.Points);
  } catch (const std::exception&) {
    return 0;  // refused with a message: what the form shows
  }
  try {
    WriteGeoreferencedImageTable(written, QString::fromStdString(fuzz::Folder() + "/image.tif"), table, transform);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "the georeferenced table was not written: %s\n", error.what());
    std::abort();
  }
  if (ReadRasterTable(written).Points.size() != 3) {
    std::fputs("the georeferenced table does not read back with its three control points\n", stderr);
    std::abort();
  }
  return 0;
}
