#pragma once
// One vector file format behind TMapFile: the files of a set of one kind, how objects are
// written into them and, for the formats that read, how rows are read back. Each format is one
// class in this folder; VectorFormats.cpp makes them by kind.
//
// A writer's life: AddSetting (formats with settings), Create, then for every object its field
// values in field order (WriteField) and one geometry (WritePoint or WriteRegion), then Close.
// A reader's: Open, then rows by number from 1. The fields live in a TVectorFields the owner
// keeps; a writer reads them, a reader fills them. Failures throw: EInOutError for the files,
// the EMFALError family for MapInfo tables, std::runtime_error for what a format cannot hold.
// Whatever was written before a failure stays in the files.

#include <QDateTime>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "mapsets/io/vector/VectorFields.h"

namespace quorvan {

// The names of a file set: the given file name without its extension, and its table type.
struct TVectorFileSet {
  // Table types of a MapInfo table: data in ".dat" or in ".dbf".
  static constexpr int kNativeTable = 5;
  static constexpr int kDBaseTable = 1;

  explicit TVectorFileSet(const QString& fileName, int tableType = kNativeTable);

  QString fileName;  // as given
  QString basePath;  // the file name without its extension
  QString baseName;  // the base path without its folder
  int tableType = kNativeTable;

  // The base path followed by Extension (".SHP"): the name a writer creates.
  QString Path(const char* extension) const { return basePath + QLatin1String(extension); }
  // The existing file of the base path with Extension in any case of letters, for readers; the
  // lower-case name when there is none (opening it then reports the system's reason).
  QString Sibling(const char* extension) const;
};

// The parts of the row read last: polygons or lines, each a run of vertices (X, Y: longitude
// and latitude).
struct TVectorParts {
  std::vector<std::int32_t> starts;  // first vertex of each part
  std::vector<QPointF> vertices;

  void Clear() {
    starts.clear();
    vertices.clear();
  }
  int Count() const { return static_cast<int>(starts.size()); }
  // Vertices of Part; 0 outside the parts.
  int Length(int part) const;
  // Vertex Index (below Length(Part)) of Part.
  const QPointF& Vertex(int part, int index) const {
    return vertices[static_cast<std::size_t>(starts[static_cast<std::size_t>(part)] + index)];
  }
};

class TVectorFormat {
 public:
  // (X, Y) pairs: longitude and latitude in degrees.
  using TCorners = std::array<QPointF, 4>;

  TVectorFormat(const TVectorFileSet& files, TVectorFields& fields) : files_(files), fields_(fields) {}
  TVectorFormat(const TVectorFormat&) = delete;
  TVectorFormat& operator=(const TVectorFormat&) = delete;
  virtual ~TVectorFormat() = default;

  // The extensions (with their dots, lower case) of the files of a set: those Create writes or
  // replaces. Never fails.
  virtual QStringList FileExtensions() const = 0;

  // A named setting of the format (the target raster's rates and grid); the first of a name
  // counts. Formats without settings ignore it.
  virtual void AddSetting(const QString& name, const QVariant& value);

  // Makes the folder and the files for the fields, replacing files of the same names; Created
  // is the time the headers give. Refuses what the format cannot hold before any file exists.
  virtual void Create(const QString& description, const QDateTime& created) = 0;
  // Adds the text of Value for field Index (Last: the object's last field) to the current object.
  // Throws EInOutError, or std::runtime_error for a value the format cannot hold.
  virtual void WriteField(int index, const QVariant& value, bool last) = 0;
  // Writes the geometry that ends the current object: a point with its symbol, or a cell
  // square. Formats without geometry write nothing; file failures throw EInOutError.
  virtual void WritePoint(double lat, double lon, int symbolSize, int symbolShape, int symbolColor);
  virtual void WriteRegion(const TCorners& corners);
  // Completes the headers and closes the files; later calls do nothing. Every file is closed
  // before the first failure is thrown.
  virtual void Close() = 0;
  // Whether Create got as far as accepting the fields and settings (the fields are fixed then).
  bool Created() const { return created_; }

  // Opens the files of a set read and its structure into the fields; the number of rows.
  // Formats that do not read open nothing and give 0; unreadable files throw.
  virtual int Open();
  // Row RecNo (from 1): its values (when Values is given) and its position. False when the row
  // has no position (deleted, a null or unknown shape); files that cannot be read throw.
  virtual bool ReadRow(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint);
  // The extent of the set read; left as it is by formats that do not read.
  virtual void GetExtents(double& minLat, double& minLon, double& maxLat, double& maxLon);
  // Reads the parts of row RecNo into Parts(); their number (0 for a row without parts).
  // Throws as ReadRow.
  virtual int ReadParts(int recNo);
  // The parts of the row read last.
  const TVectorParts& Parts() const { return parts_; }
  // The coordinate system of the positions the set read gives, as WKT; empty when the files
  // give none (they are then taken as longitude and latitude on WGS84, the system's own).
  virtual QString CoordinateSystem() const { return {}; }

 protected:
  // Makes the folder of the files and marks the set as created: a format calls it once it has
  // accepted the fields and its settings, before it builds its headers.
  void StartCreating();

  const TVectorFileSet files_;
  TVectorFields& fields_;
  TVectorParts parts_;

 private:
  bool created_ = false;
};

// Runs the steps of closing a file set, each whatever the ones before did, and throws the first
// failure at the end.
class TCloseSteps {
 public:
  template <class Step>
  void operator()(Step&& step) {
    try {
      step();
    } catch (...) {
      if (!first_) first_ = std::current_exception();
    }
  }
  void Finish() {
    if (first_) std::rethrow_exception(first_);
  }

 private:
  std::exception_ptr first_;
};

// The format of Kind for the file set; for a kind no format has, one that reads nothing and
// refuses to create files.
std::unique_ptr<TVectorFormat> MakeVectorFormat(std::uint8_t kind, const TVectorFileSet& files, TVectorFields& fields);

}  // namespace quorvan
