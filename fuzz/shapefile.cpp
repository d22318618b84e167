// Shapefiles (.shp, .shx and .dbf as three parts of the input) through TMapFile, as the map set
// reads them: the columns and the geometry of a data file, then its rows as a boundary.
#include <QString>

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "fuzz/VectorFileReading.h"
#include "platform/host/fakes/FakeHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  const auto parts = fuzz::SplitParts(data, size, 3);
  fuzz::WriteFile("fuzz.shp", parts[0]);
  fuzz::WriteFile("fuzz.shx", parts[1]);
  const QString path = QString::fromStdString(fuzz::WriteFile("fuzz.dbf", parts[2])).chopped(4) + ".shp";
  host::FakeHost host;

  fuzz::ReadVectorFile(path, TMapFile::kShapefile);
  return 0;
}
