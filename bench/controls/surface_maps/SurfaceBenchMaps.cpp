// qv-surface-bench-maps <folder>: writes the inputs of the surface and distance benchmarks
// (SurfaceMaps.h) as .v files, each with a .vrt for GDAL, so whole-process runs of the
// controls (through qv-invoke) and of their peers can be timed on the same cells.
#include <cstdio>

#include "bench/controls/surface_maps/SurfaceMaps.h"

int main(int argc, char** argv) {
  using namespace quorvan::bench;
  if (argc != 2) {
    std::fprintf(stderr, "usage: qv-surface-bench-maps <folder>\n");
    return 1;
  }
  const std::filesystem::path folder = argv[1];
  const struct {
    const char* name;
    double (*cell)(int, int);
  } maps[] = {{"terrain.v", Terrain}, {"viewer.v", Viewer}, {"seeds.v", Seeds}, {"holes.v", Holes},
                 {"patches.v", Patches}, {"zones.v", Zones}};
  for (const auto& map : maps) {
    if (!WriteMap(folder / map.name, map.cell)) {
      std::fprintf(stderr, "could not write %s\n", map.name);
      return 2;
    }
    WriteVrt(folder / map.name);
  }
  return 0;
}
