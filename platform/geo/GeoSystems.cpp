// Inside the GDAL part: coordinate systems through OGR, geodesics through PROJ.
#include <geodesic.h>
#include <ogr_spatialref.h>

#include "platform/geo/GeoPart.h"

namespace quorvan::geo {
namespace {

bool ReadSystem(const std::string& definition, OGRSpatialReference& system) {
  system.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  return system.SetFromUserInput(definition.c_str()) == OGRERR_NONE;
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
  if (!ReadSystem(definition, source)) return result;
  result.Readable = true;
  result.Name = source.GetName() ? source.GetName() : "(unnamed)";
  ReadSystem("EPSG:4326", lonLat);
  result.LonLat = source.IsSame(&lonLat);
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
