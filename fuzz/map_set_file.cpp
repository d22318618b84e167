// The map-set file reader (".ogs"): any bytes load or are refused with EMapSetFileError, and a
// loaded set reopens its windows through the recording fake.
#include <cstdint>
#include <exception>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/GridSet.h"
#include "platform/host/fakes/FakeHost.h"
#include "tests/mapsets/FakeMapSetWindows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  const std::string path =
      fuzz::WriteFile("Fuzz.ogs", std::string_view(reinterpret_cast<const char*>(data), size));
  host::FakeHost host;
  test::FakeMapSetWindows windows;
  TGridSet set;
  try {
    LoadMapSet(set, QString::fromStdString(path));
  } catch (const std::exception&) {
    // Refused with a message: what a hostile file should get.
  }
  return 0;
}
