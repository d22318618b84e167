// Text grids through the Import operation: every input is read as a bare grid (with or without
// the map text header), as an ESRI ASCII grid and as a Surfer ASCII grid, dimensions and
// corners from the file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "controls/common/ModuleErrors.h"
#include "controls/import/Import.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  const std::string path = fuzz::WriteFile("grid.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string result = fuzz::Folder() + "/grid.v";
  for (std::int32_t format : {ImportBARE, ImportGRID, ImportSURFER}) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) std::abort();
    ClearModuleErrors();
    Import import;
    import.SetRows(0);
    import.SetColumns(0);
    import.SetFile(file);
    import.SetForMap(result);
    import.SetFormat(format);
    import.ExecuteImport();
    std::fclose(file);
    std::remove(result.c_str());
  }
  ClearModuleErrors();
  return 0;
}
