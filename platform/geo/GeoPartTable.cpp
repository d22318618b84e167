// The part's table: every function of the GDAL part, handed to the program that loads it.
#include <ogr_srs_api.h>

#include "platform/geo/GeoPart.h"

namespace {

constexpr quorvan::geo::TGeoPart kTable = {
    quorvan::geo::kGeoPartVersion,
    sizeof(quorvan::geo::TGeoPart),
    &quorvan::mfal::ColumnTypeText,
    &quorvan::mfal::Initialize,
    &quorvan::mfal::Shutdown,
    &quorvan::mfal::GetLastErrorCode,
    &quorvan::mfal::GetLastErrorText,
    &quorvan::mfal::OpenTable,
    &quorvan::mfal::CloseTable,
    &quorvan::mfal::GetRowCount,
    &quorvan::mfal::GetColumnCount,
    &quorvan::mfal::GetColumns,
    &quorvan::mfal::CreateTable,
    &quorvan::mfal::FetchRow,
    &quorvan::mfal::AppendRow,
    &quorvan::mfal::GetCoordSysInfo,
    &quorvan::mfal::SetCoordSys,
    &quorvan::rasters::WriteGeoTiff,
    &quorvan::rasters::OverviewLevels,
    &quorvan::rasters::DescribeRaster,
    &quorvan::rasters::WarpRaster,
    &quorvan::geo::ReadCoordinateSystem,
    &quorvan::geo::EllipsoidDistance,
};

}  // namespace

extern "C" const quorvan::geo::TGeoPart* QuorvanGeoPart() {
  // PROJ fetches missing grids from the network when its environment says so; a program that
  // reads hostile files asks nothing of the network.
  OSRSetPROJEnableNetwork(FALSE);
  return &kTable;
}
