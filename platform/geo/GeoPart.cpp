#include "platform/geo/GeoPart.h"

#include <dlfcn.h>

#include <atomic>
#include <filesystem>
#include <system_error>
#include <vector>

namespace quorvan::geo {
namespace {

namespace fs = std::filesystem;

std::atomic<const TGeoPart*> loadedPart{nullptr};

fs::path ExecutableFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

// Where the part may be, in the order tried.
std::vector<fs::path> Candidates() {
  std::vector<fs::path> paths;
  const fs::path exeFolder = ExecutableFolder();
  if (!exeFolder.empty()) paths.push_back((exeFolder / QV_GEO_PART_FROM_BINDIR).lexically_normal());
  // A program of the build tree (the tools, the tests, the program started by `make run`).
  const std::string tree = QV_BUILD_TREE, exe = exeFolder.string();
  if (exe == tree || exe.starts_with(tree + "/")) paths.emplace_back(QV_BUILD_GEO_PART);
  return paths;
}

struct TLoad {
  const TGeoPart* part = nullptr;
  std::string failure;
};

TLoad Load() {
  std::string reasons;
  for (const fs::path& path : Candidates()) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
      reasons += "; " + path.string() + " is missing";
      continue;
    }
    // Local: the part's symbols (and GDAL's) stay out of the program's own name space.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      reasons += "; " + path.string() + ": " + (why ? why : "cannot be loaded");
      continue;
    }
    const auto entry = reinterpret_cast<const TGeoPart* (*)()>(dlsym(handle, "QuorvanGeoPart"));
    const TGeoPart* part = entry ? entry() : nullptr;
    if (!part || part->Version != kGeoPartVersion || part->Size != sizeof(TGeoPart)) {
      // Stays loaded: a library's static objects may already be in use, and unloading is not
      // worth that risk for a file that is refused once per process.
      reasons += "; " + path.string() + ": from another build of the program";
      continue;
    }
    return {part, {}};
  }
  if (reasons.empty()) reasons = "; the program's own folder is unknown";
  return {nullptr,
          "The program's GDAL part cannot be loaded, so MapInfo tables, rasters and coordinate systems "
          "cannot be used (" + reasons.substr(2) + "). Reinstall the program."};
}

}  // namespace

const TGeoPart& GeoPart() {
  static const TLoad load = [] {
    TLoad result = Load();
    loadedPart.store(result.part, std::memory_order_release);
    return result;
  }();
  if (!load.part) throw EGeoPartMissing(load.failure);
  return *load.part;
}

const TGeoPart* LoadedGeoPart() { return loadedPart.load(std::memory_order_acquire); }

TCoordinateSystem ReadCoordinateSystem(const std::string& definition) {
  return GeoPart().ReadCoordinateSystem(definition);
}

double EllipsoidDistance(double lon1, double lat1, double lon2, double lat2) {
  return GeoPart().EllipsoidDistance(lon1, lat1, lon2, lat2);
}

}  // namespace quorvan::geo
