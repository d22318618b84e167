// Shapefiles (.shp, .shx, .dbf and, when the input has a fourth part, .prj) through TMapFile, as
// the map set reads them: the columns and the geometry of a data file, then its rows as a
// boundary. A .prj is read as its text only, whatever address or file it names.
#include <QString>

#include <cstdint>
#include <cstdio>

#include "fuzz/FuzzSupport.h"
#include "fuzz/VectorFileReading.h"
#include "platform/host/fakes/FakeHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  const auto parts = fuzz::SplitParts(data, size, 4);
  fuzz::WriteFile("fuzz.shp", parts[0]);
  fuzz::WriteFile("fuzz.shx", parts[1]);
  // An empty .prj is refused; a set without one is read as longitude and latitude.
  if (parts[3].empty())
    std::remove((fuzz::Folder() + "/fuzz.prj").c_str());
  else
    fuzz::WriteFile("fuzz.prj", parts[3]);
  const QString path = QString::fromStdString(fuzz::WriteFile("fuzz.dbf", parts[2])).chopped(4) + ".shp";
  host::FakeHost host;

  fuzz::ReadVectorFile(path, TMapFile::kShapefile);
  return 0;
}
