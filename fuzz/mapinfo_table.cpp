// MapInfo tables (.tab, .dat, .map and .id as four parts of the input) through TMapFile and the
// table library, as the map set reads a data file and a boundary. The second part is also the
// table's .dbf, which a table of type DBF keeps its rows in: the dBase reader of the library.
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
  const auto parts = fuzz::SplitParts(data, size, 4);
  const QString path = QString::fromStdString(fuzz::WriteFile("fuzz.tab", parts[0]));
  fuzz::WriteFile("fuzz.dat", parts[1]);
  fuzz::WriteFile("fuzz.dbf", parts[1]);
  fuzz::WriteFile("fuzz.map", parts[2]);
  fuzz::WriteFile("fuzz.id", parts[3]);
  host::FakeHost host;

  try {
    TMapFile file(path, TMapFile::kMapInfoTable);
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
    set.AddFile(path, TMapFile::kMapInfoTable);
  } catch (const std::exception&) {
  }
  try {
    TRegionList regions;
    set.LoadBoundary(path, regions, false);
  } catch (const std::exception&) {
  }
  return 0;
}
