// A process of its own for GeoTiffWriter.FilesPlantedUnderStagedNamesAreNeverTaken: GDAL's
// thread pool does not survive a fork, so the export runs in a fresh program. As root it first
// plants, as the user Planter, a sidecar and an overview link (to Secret) under every name a
// staged file beside Folder/soil.tif and Folder/cog.tif could take from its own process id;
// with "ordinary" it then drops to the user nobody, with the program's GDAL part loaded first:
// nobody may be unable to reach the build (a checkout under a 0700 folder, as root's home is).
// It exports a categorised GeoTIFF
// (soil.tif, with its ".aux.xml") and a cloud-optimised one (cog.tif), and prints each
// failure on a line of its own.
// Usage: planted_export_child <folder> <secret> <planter uid> [ordinary]
#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/geo/GeoPart.h"
#include "platform/rasters/GeoTiffWriter.h"

namespace {

// GDAL's auxiliary metadata that would make every cell read 1000 - value.
const char* const kPlantedSidecar =
    "<PAMDataset><PAMRasterBand band=\"1\"><Offset>1000</Offset><Scale>-1</Scale></PAMRasterBand></PAMDataset>\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string folder = argv[1], secret = argv[2];
  const uid_t planter = static_cast<uid_t>(std::atoi(argv[3]));
  const bool ordinary = argc > 4 && std::strcmp(argv[4], "ordinary") == 0;
  const std::string pid = std::to_string(::getpid());
  for (const char* name : {"soil.tif", "cog.tif"})
    for (int count = 0; count < 100; ++count) {
      const std::string staged = folder + "/" + name + ".~" + pid + "-" + std::to_string(count);
      std::ofstream(staged + ".aux.xml") << kPlantedSidecar;
      if (::symlink(secret.c_str(), (staged + ".ovr.tmp").c_str()) != 0 ||
          ::lchown((staged + ".aux.xml").c_str(), planter, planter) != 0 ||
          ::lchown((staged + ".ovr.tmp").c_str(), planter, planter) != 0)
        return 3;
    }
  try {
    quorvan::geo::GeoPart();
  } catch (const std::exception& e) {
    std::printf("%s\n", e.what());
    return 5;
  }
  if (ordinary && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                   ::setresuid(65534, 65534, 65534) != 0))
    return 4;

  using namespace quorvan;
  using namespace quorvan::rasters;
  TLonLatGrid grid{24.5, 60.0, 0.0003, 0.00015, 600, 300};
  std::vector<float> cells(grid.CellCount());
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = float(i % 2);
  TGeoTiffOptions categories, cloud;
  categories.Categorical = true;
  categories.Categories = {{0, "Sand"}, {1, "Loam"}};
  cloud.CloudOptimized = true;
  for (const auto& [name, options] : {std::pair{"soil.tif", categories}, std::pair{"cog.tif", cloud}}) {
    try {
      WriteGeoTiff(folder + "/" + name, grid, cells, options);
    } catch (const std::exception& e) {
      std::printf("%s\n", e.what());
    }
  }
  return 0;
}
