// MapInfo tables (.tab, .dat, .map and .id as four parts of the input) through TMapFile and the
// table library, as the map set reads a data file and a boundary. The second part is also the
// table's .dbf, which a table of type DBF keeps its rows in: the dBase reader of the library.
#include <QString>

#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "fuzz/VectorFileReading.h"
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

  fuzz::ReadVectorFile(path, TMapFile::kMapInfoTable);
  return 0;
}
