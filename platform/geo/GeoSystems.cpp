// Inside the GDAL part: coordinate systems through OGR, geodesics through PROJ.
#include <geodesic.h>
#include <ogr_spatialref.h>
#include <sys/stat.h>

#include "platform/geo/GeoPart.h"
#include "platform/tables/GdalErrorCapture.h"

namespace quorvan::geo {
namespace {

// A definition comes from a file or a user: what it says is read, but nothing it names is
// fetched or opened (an address would be asked on every run, a file could be anything).
bool ReadSystem(const std::string& definition, OGRSpatialReference& system) {
  system.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  const char* const options[] = {"ALLOW_NETWORK_ACCESS=NO", "ALLOW_FILE_ACCESS=NO", nullptr};
  GdalErrorCapture quiet;
  return system.SetFromUserInput(definition.c_str(), options) == OGRERR_NONE;
}

// Why a definition was refused when it names something rather than saying it; empty otherwise.
std::string RefusalOf(const std::string& definition) {
  struct stat status {};
  if (definition.find("://") != std::string::npos || definition.rfind("/vsi", 0) == 0)
    return "it names an address; a coordinate system is read from its text, never fetched";
  if (::stat(definition.c_str(), &status) == 0)
    return "it names a file; give the coordinate system itself (an EPSG code, WKT or PROJ text)";
  return {};
}

class TOgrToLonLat final : public TToLonLat {
 public:
  explicit TOgrToLonLat(OGRCoordinateTransformation* transformation) : transformation_(transformation) {}
  bool Convert(double& x, double& y) const override { return transformation_->Transform(1, &x, &y); }

 private:
  std::unique_ptr<OGRCoordinateTransformation> transformation_;
};

}  // namespace

TCoordinateSystem ReadCoordinateSystem(const std::string& definition) {
  TCoordinateSystem result;
  OGRSpatialReference source, lonLat;
  if (!ReadSystem(definition, source)) {
    result.Refusal = RefusalOf(definition);
    return result;
  }
  result.Readable = true;
  result.Name = source.GetName() ? source.GetName() : "(unnamed)";
  ReadSystem("EPSG:4326", lonLat);
  result.LonLat = source.IsSame(&lonLat);
  result.Geographic = source.IsGeographic();
  if (!result.LonLat)
    if (OGRCoordinateTransformation* transformation = OGRCreateCoordinateTransformation(&source, &lonLat))
      result.ToLonLat = std::make_unique<TOgrToLonLat>(transformation);
  return result;
}

double EllipsoidDistance(double lon1, double lat1, double lon2, double lat2) {
  static const geod_geodesic wgs84 = [] {
    geod_geodesic g;
    geod_init(&g, 6378137, 1 / 298.257223563);
    return g;
  }();
  double s12 = 0;
  geod_inverse(&wgs84, lat1, lon1, lat2, lon2, &s12, nullptr, nullptr);
  return s12;
}

}  // namespace quorvan::geo
