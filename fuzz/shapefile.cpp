// Shapefiles (.shp, .shx and .dbf as three parts of the input) through TMapFile, as the map set
// reads them: the columns and the geometry of a data file, then its rows as a boundary.
#include <QString>

#include <algorithm>
#include <cstdint>
#include <exception>

#include "fuzz/FuzzSupport.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/Regions.h"
#include "platform/host/fakes/FakeHost.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  const auto parts = fuzz::SplitParts(data, size, 3);
  fuzz::WriteFile("fuzz.shp", parts[0]);
  fuzz::WriteFile("fuzz.shx", parts[1]);
  const QString path = QString::fromStdString(fuzz::WriteFile("fuzz.dbf", parts[2])).chopped(4) + ".shp";
  host::FakeHost host;

  try {
    TMapFile file(path, TMapFile::kShapefile);
    file.ReadStructure();
    double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0;
    file.GetExtents(minLat, minLon, maxLat, maxLon);
    for (int row = 1; row <= std::min(file.ObjectCount(), 64); ++row) {
      try {
        QStringList values;
        double lat = 0, lon = 0;
        bool isPoint = false;
        file.ReadRow(row, &values, lat, lon, isPoint);
        for (int part = 0; part < file.GetPartCount(row); ++part)
          for (int i = 0; i < file.GetPartLength(part); ++i) file.GetVertex(part, i, lon, lat);
      } catch (const std::exception&) {
      }
    }
  } catch (const std::exception&) {
  }

  TGridSet set;
  try {
    set.AddFile(path, TMapFile::kShapefile);
  } catch (const std::exception&) {
  }
  try {
    TRegionList regions;
    set.LoadBoundary(path, regions, false);
  } catch (const std::exception&) {
  }
  return 0;
}
