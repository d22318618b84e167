/*
 * Drives one vector file set through a format object chosen from the kind at construction, and
 * enforces the order of calls. Fields can be added only before the files exist, and values and
 * objects can be written only after. Writes count objects and tell the format which field value
 * ends a row. Reading settles any half-done commit before the format opens the files.
 * Kind-specific operations reach the format by dynamic_cast and refuse any other kind.
 */
#include "mapsets/io/MapFile.h"

#include <QFile>

#include <stdexcept>

#include "mapsets/io/vector/AgLeaderTargetFormat.h"
#include "mapsets/io/vector/MapInfoTableFormat.h"
#include "mapsets/io/vector/ShapefileFormat.h"
#include "mapsets/io/InOutError.h"
#include "platform/files/PendingCommit.h"
#include "platform/text/NumberText.h"

namespace quorvan {

TMapFile::TMapFile(const QString& fileName, std::uint8_t kind, int tableType)
    : kind_(kind), files_(fileName, tableType), format_(MakeVectorFormat(kind, files_, fields_)) {}

TMapFile::~TMapFile() {
  try {
    CloseFiles();
  } catch (...) {
  }
}

void TMapFile::AddField(const QString& name, const QString& typeName, int width, std::uint8_t decimals) {
  if (format_->Created()) throw std::logic_error("TMapFile.AddField: the fields are fixed once the files exist");
  fields_.Add(name, typeName, width, decimals);
}

void TMapFile::AddTGTSetupValue(const QString& name, const QVariant& value) { format_->AddSetting(name, value); }

void TMapFile::CheckCreated(const char* operation) const {
  if (!format_->Created()) throw std::logic_error(std::string("TMapFile.") + operation + ": the files are not created");
}

void TMapFile::CreateFiles(const QString& description) {
  if (format_->Created()) throw std::logic_error("TMapFile.CreateFiles: the files exist already");
  // A set without fields is refused with std::runtime_error before anything reaches the disk.
  if (fields_.Empty()) throw std::runtime_error("A data file needs at least one field.");
  format_->Create(description, creationTime_.isValid() ? creationTime_ : QDateTime::currentDateTime());
}

void TMapFile::WriteFieldValue(std::uint8_t index, const QVariant& value) {
  // The index is checked before the created state, so a bad index raises std::out_of_range even
  // before CreateFiles.
  if (index >= fields_.Count())
    throw std::out_of_range("TMapFile.WriteFieldValue: there is no field " + FormatInt(index));
  CheckCreated("WriteFieldValue");
  // The format is told when a value is the last of its row: with 3 fields, index 2 passes true.
  format_->WriteField(index, value, index + 1 == fields_.Count());
}

void TMapFile::WritePoint(double lat, double lon, int symbolSize, int symbolShape, int symbolColor) {
  CheckCreated("WritePoint");
  // The count rises before the format writes, so an object whose write throws is still counted.
  ++objectCount_;
  format_->WritePoint(lat, lon, symbolSize, symbolShape, symbolColor);
}

void TMapFile::WriteRegion(const TCorners& corners) {
  CheckCreated("WriteRegion");
  ++objectCount_;
  format_->WriteRegion(corners);
}

void TMapFile::CloseFiles() { format_->Close(); }

void TMapFile::ReadStructure() {
  // The files of a set are read together: never while a commit of theirs is half done.
  const std::string name = QFile::encodeName(files_.fileName).toStdString();
  if (const std::string why = SettlePendingCommit(name); !why.empty())
    throw EInOutError("Cannot read \"" + name + "\": " + why);
  // SettlePendingCommit returns a reason when the set cannot be settled. Otherwise the format's
  // Open result becomes the row count.
  objectCount_ = format_->Open();
}

bool TMapFile::ReadRow(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint) {
  return format_->ReadRow(recNo, values, lat, lon, isPoint);
}

bool TMapFile::ReadLocation(int recNo, QStringList* values, double& lat, double& lon) {
  bool isPoint = false;
  return ReadRow(recNo, values, lat, lon, isPoint);
}

bool TMapFile::GetPointShapeAndType(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint) {
  // Only a shapefile format can read a record together with its shape type.
  auto* shapefile = dynamic_cast<TShapefileFormat*>(format_.get());
  if (!shapefile) throw std::runtime_error("TMapFile.GetPointShapeAndType: the file is not a shapefile");
  return shapefile->ReadRecord(recNo, values, lat, lon, isPoint);
}

void TMapFile::GetExtents(double& minLat, double& minLon, double& maxLat, double& maxLon) {
  format_->GetExtents(minLat, minLon, maxLat, maxLon);
}

// The record's parts are loaded into the format here; GetPartLength and GetVertex read whatever
// the last call loaded.
int TMapFile::GetPartCount(int recNo) { return format_->ReadParts(recNo); }

int TMapFile::GetPartLength(int part) const { return format_->Parts().Length(part); }

void TMapFile::GetVertex(int part, int index, double& lon, double& lat) const {
  if (index < 0 || index >= GetPartLength(part))
    throw std::out_of_range("TMapFile.GetVertex: part " + FormatInt(part) + " has no vertex " + FormatInt(index));
  const QPointF& v = format_->Parts().Vertex(part, index);
  lon = v.x();
  lat = v.y();
}

int TMapFile::RateToCode(double rate) const {
  const auto* target = dynamic_cast<const TAgLeaderTargetFormat*>(format_.get());
  if (!target) throw std::logic_error("TMapFile.RateToCode: the target raster header is not built");
  return target->RateToCode(rate);
}

QStringList TMapFile::FileExtensions(std::uint8_t kind, int tableType) {
  TVectorFields fields;
  // A throwaway format with an empty file name is built only to ask which extensions it writes.
  return MakeVectorFormat(kind, TVectorFileSet(QString(), tableType), fields)->FileExtensions();
}

TMITable& TMapFile::Table() {
  auto* table = dynamic_cast<TMapInfoTableFormat*>(format_.get());
  if (!table) throw std::logic_error("TMapFile.Table: no MapInfo table is being written");
  return table->Table();
}

}  // namespace quorvan
