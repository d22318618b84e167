#pragma once
// Map sets lie in geographic WGS 84 (longitude and latitude in degrees). Files without a
// coordinate system of their own (ESRI and Surfer grids, shapefiles) say so in a ".prj"
// sibling, in the ESRI form that GDAL, QGIS and ArcGIS read as EPSG:4326. GDAL reads no
// ".prj" beside a Surfer grid: its ".aux.xml" sidecar carries the same for GDAL's readers.

#include <QByteArray>
#include <QString>

namespace quorvan {

// The ".prj" text, one line without a line end.
QByteArray Wgs84PrjText();

// The ".aux.xml" sidecar (GDAL's auxiliary metadata) that gives a file EPSG:4326.
QByteArray Wgs84AuxXmlText();

// DataFile's ".prj" sibling: the file name's extension replaced ("Elev.asc" gives "Elev.prj"),
// or ".prj" appended to a name without one.
QString PrjFileFor(const QString& dataFile);

}  // namespace quorvan
