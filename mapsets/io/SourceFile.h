#pragma once
// A vector file set as map creation reads it: positions, parts and extent in longitude and
// latitude on WGS 84, whatever coordinate system the files are in. The system is, in this order:
// the setting "CoordinateSystem" (what the user chose: "EPSG:32631", WKT or a PROJ string), the
// format's own (TMapFile::CoordinateSystem), or a ".prj" file beside the set (WKT, as GIS
// programs write it beside a shapefile). MapInfo tables with earth coordinates give them in
// longitude and latitude already (the table library converts them), so a system chosen for one
// is refused; a table without (NonEarth) gives them as stored. Other coordinates go through
// OGR's coordinate transformation, with longitude first. A position that is no finite number,
// as read or converted, is no position.
//
// A set without a coordinate system is taken as longitude and latitude; whether one was said
// is for the caller to ask (SaysCoordinateSystem). When positions taken as degrees cannot be
// (beyond -180 to 360 by -90 to 90), GetExtents throws ECoordinatesOutOfRange. Other failures
// are those of TMapFile, and std::runtime_error for a coordinate system that OGR cannot read or
// convert.

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "mapsets/io/MapFile.h"
#include "mapsets/model/FileInfo.h"

namespace quorvan {

namespace geo {
class TToLonLat;
}

// Positions beyond what the coordinate system they are taken in allows. What() says the data's
// range, the system's and what to do; Facts() the first two, for callers that say how to give a
// system in their own words.
class ECoordinatesOutOfRange : public std::runtime_error {
 public:
  ECoordinatesOutOfRange(const QString& facts, const QString& advice)
      : std::runtime_error((facts + QLatin1Char(' ') + advice).toStdString()), facts_(facts) {}
  const QString& Facts() const { return facts_; }

 private:
  QString facts_;
};

class TSourceFile {
 public:
  TSourceFile(const QString& fileName, std::uint8_t kind, const TFormatSettings& settings = {});
  ~TSourceFile();
  TSourceFile(const TSourceFile&) = delete;
  TSourceFile& operator=(const TSourceFile&) = delete;

  // Opens the files, reads their structure and finds their coordinate system.
  void ReadStructure();

  int ObjectCount() const { return file_.ObjectCount(); }
  int FieldCount() const { return file_.FieldCount(); }
  const QStringList& FieldNames() const { return file_.FieldNames(); }
  const std::vector<TDBFFieldDescriptor>& FieldDescriptors() const { return file_.FieldDescriptors(); }

  // As TMapFile::ReadRow, the position in longitude and latitude; false also when it cannot be
  // converted.
  bool ReadRow(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint);
  // As TMapFile's, the vertices in longitude and latitude (those that cannot be converted are
  // left out).
  int GetPartCount(int recNo);
  int GetPartLength(int part) const;
  void GetVertex(int part, int index, double& lon, double& lat) const;
  // The extent of every position and vertex, in degrees; the refusal described above.
  void GetExtents(double& minLat, double& minLon, double& maxLat, double& maxLon);
  // The extent of the positions as the files hold them, before any conversion; the empty box
  // (MinX above MaxX) when there are none.
  void GetStoredExtents(double& minX, double& minY, double& maxX, double& maxY);
  // "X from 0.6262 to 4.92, Y from 0.58 to 5.69": the stored extent as the user reads it.
  QString StoredRangeText();

  // Whether anything says what coordinate system the positions are in: the user's choice, the
  // format's own or a .prj beside the files.
  bool SaysCoordinateSystem() const { return source_ != TSystemSource::None; }

  // The files' coordinate system as OGR names it ("WGS 84 / UTM zone 31N"); empty when the set
  // is taken as longitude and latitude on WGS 84 as it is.
  const QString& CoordinateSystemName() const { return systemName_; }

  // A user's definition of a coordinate system ("EPSG:28992", WKT, PROJ) as OGR names it; an
  // empty text when OGR cannot read it, with *Refusal saying why when it names an address or a
  // file (which are never fetched or opened).
  static QString NameOfCoordinateSystem(const QString& definition, QString* refusal = nullptr);

 private:
  bool ConvertPoint(double& x, double& y) const;
  [[noreturn]] void RefuseRange();
  enum class TSystemSource { None, Chosen, Format, Prj };

  QString fileName_;
  TMapFile file_;
  QString definition_;  // the setting "CoordinateSystem"
  QString systemName_;
  TSystemSource source_ = TSystemSource::None;
  QString lonLatName_;  // the name of the system said for the files when it is in degrees
  std::unique_ptr<geo::TToLonLat> toLonLat_;
  // The parts of the row read last, converted.
  std::vector<std::vector<std::pair<double, double>>> parts_;
  bool extentKnown_ = false;
  double minLat_ = 90, minLon_ = 180, maxLat_ = -90, maxLon_ = -180;
};

}  // namespace quorvan
