// Points files ("column row value" lines, optionally after the map text header) through the
// Point operation onto a 20 x 20 map, summing so that repeated points add up.
#include <cstdint>
#include <cstdio>
#include <string>

#include "controls/common/ModuleErrors.h"
#include "controls/point/Point.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  const std::string path = fuzz::WriteFile("points.txt", std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string result = fuzz::Folder() + "/points.v";
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) std::abort();
  ClearModuleErrors();
  {
    Point point(20, 20);
    point.SetPointsFile(file);
    point.SetForMap(result);
    point.SetMethod(PointSUMMING);
    point.ExecutePoint();
  }
  std::fclose(file);
  std::remove(result.c_str());
  ClearModuleErrors();
  return 0;
}
