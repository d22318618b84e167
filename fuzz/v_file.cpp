// .v grid files through Varray: a file opened with the dimensions its header gives is read
// whole, every failure a record on the module's error stack.
#include <cstdint>
#include <string_view>

#include "controls/common/ModuleErrors.h"
#include "controls/common/VFileHeader.h"
#include "controls/common/Varray.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::WriteFile("fuzz.v", bytes);
  ClearModuleErrors();
  VFileHeader header;
  if (size >= VFileHeader::kBytes) std::memcpy(header.Bytes(), data, VFileHeader::kBytes);
  Varray map(header.Rows(), header.Columns());
  if (map.OpenVFile(path, V_OPEN)) {
    double sum = 0;
    for (int r = 0; r < header.Rows(); ++r)
      for (int c = 0; c < header.Columns(); ++c) sum += map.GetCell(r, c);
    // A write makes the file writable and dirties its tile; closing writes header statistics.
    map.SetCell(sum, 0, 0);
    map.CloseVFile();
  }
  ClearModuleErrors();
  return 0;
}
