/*
 * Writes and reads shapefiles, using BinaryFile for the .shp and .shx and TDBaseTable for the
 * attributes. Create writes a provisional 100-byte main header into both binary files and the WGS
 * 84 text into the .prj. Each WritePoint or WriteRegion appends a record to the .shp and an
 * offset-and-length entry to the .shx, and widens the bounding box. Close writes that box back
 * over both headers, together with each file's length. Open keeps the .shp header for the extents
 * and takes the row count from the .dbf, and ReadRecord then finds each shape through its .shx
 * entry.
 */
#include "mapsets/io/vector/ShapefileFormat.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

#include "mapsets/io/Wgs84Prj.h"
#include "mapsets/io/vector/ByteOrder.h"
#include "platform/text/NumberText.h"

namespace quorvan {

using namespace byte_order;

TShapefileFormat::TShapefileFormat(const TVectorFileSet& files, TVectorFields& fields)
    : TVectorFormat(files, fields), dbf_(fields) {}

QStringList TShapefileFormat::FileExtensions() const { return {".shp", ".shx", ".dbf", ".prj"}; }

void TShapefileFormat::Create(const QString&, const QDateTime& created) {
  StartCreating();
  writing_ = true;
  header_.fill(0);
  // The file code is big-endian, while the version and shape type are little-endian, as the layout
  // mixes byte orders. The box starts inverted (minimum 180/90, maximum -180/-90) and the length
  // stays 0; Close fills in both.
  PutBE32(&header_[0], 9994);
  PutLE32(&header_[28], 1000);
  PutLE32(&header_[32], 5);
  PutLEDouble(&header_[36], 180);
  PutLEDouble(&header_[44], 90);
  PutLEDouble(&header_[52], -180);
  PutLEDouble(&header_[60], -90);

  // Lower-case names, as every GIS looks for them; an older set's upper-case files go first,
  // so that no reader finds two of one kind.
  for (const char* extension : {".DBF", ".SHP", ".SHX", ".PRJ"}) QFile::remove(files_.Path(extension));
  // The .dbf header takes the date part of created.
  dbf_.Create(files_.Path(".dbf"), created.date());
  shp_.Create(files_.Path(".shp"));
  shp_.Append(header_.data(), header_.size());
  shx_.Create(files_.Path(".shx"));
  shx_.Append(header_.data(), header_.size());
  BinaryFile prj;
  prj.Create(files_.Path(".prj"));
  const QByteArray wgs84 = Wgs84PrjText();
  prj.Append(wgs84.constData(), std::size_t(wgs84.size()));
  prj.Close();
}

void TShapefileFormat::WriteField(int index, const QVariant& value, bool last) { dbf_.WriteField(index, value, last); }

void TShapefileFormat::WidenBox(double x, double y) {
  minX_ = std::min(minX_, x);
  maxX_ = std::max(maxX_, x);
  minY_ = std::min(minY_, y);
  maxY_ = std::max(maxY_, y);
}

void TShapefileFormat::WriteShapeRecord(const std::string& content) {
  std::uint8_t entry[8];
  // Offsets and lengths are counted in 16-bit words. The offset is taken before appending, so the
  // first record gets 100 / 2 = 50. The length excludes the 8-byte record header, so a point's 20
  // content bytes give 10.
  PutBE32(entry, static_cast<std::uint32_t>(shp_.Size() / 2));
  PutBE32(entry + 4, static_cast<std::uint32_t>(content.size() / 2));
  shx_.Append(entry, sizeof entry);
  // The callers increment records_ first, so record numbers start at 1.
  PutBE32(entry, static_cast<std::uint32_t>(records_));
  shp_.Append(entry, sizeof entry);
  shp_.Append(content);
}

// Shapefiles carry no symbol, so the size, shape and colour are ignored.
void TShapefileFormat::WritePoint(double lat, double lon, int, int, int) {
  ++records_;
  WidenBox(lon, lat);
  shapeType_ = 1;
  std::string content;
  AppendLE32(content, 1);
  AppendLEDouble(content, lon);
  AppendLEDouble(content, lat);
  WriteShapeRecord(content);
}

void TShapefileFormat::WriteRegion(const TCorners& corners) {
  ++records_;
  double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
  for (const QPointF& c : corners) {
    minX = std::min(minX, c.x());
    maxX = std::max(maxX, c.x());
    minY = std::min(minY, c.y());
    maxY = std::max(maxY, c.y());
  }
  WidenBox(minX, minY);
  WidenBox(maxX, maxY);
  shapeType_ = 5;
  std::string content;
  AppendLE32(content, 5);
  // The content is the type, the box, one part and five points, the part's start 0, then the five
  // points. That makes 4 + 32 + 4 + 4 + 4 + 80 = 128 bytes.
  for (double v : {minX, minY, maxX, maxY}) AppendLEDouble(content, v);
  AppendLE32(content, 1);
  AppendLE32(content, 5);
  AppendLE32(content, 0);
  for (int i = 0; i < 5; ++i) {
    AppendLEDouble(content, corners[i % 4].x());
    AppendLEDouble(content, corners[i % 4].y());
  }
  WriteShapeRecord(content);
}

// The main header with the file's own length, the last shape type and the box, over the one
// written at creation.
void TShapefileFormat::CompleteShapeFile(TCloseSteps& close, BinaryFile& file) {
  // A file that was never opened, because Create or Open was not called, gets no steps.
  if (!file.IsOpen()) return;
  close([&] {
    // Only Create sets writing_, so a set that was opened for reading is closed without rewriting
    // its header.
    if (!writing_) return;
    std::array<std::uint8_t, 100> header = header_;
    // Each file gets its own length in words. After one point the .shp holds 100 + 28 = 128 bytes,
    // giving 64, and the .shx holds 108 bytes, giving 54.
    PutBE32(&header[24], static_cast<std::uint32_t>(file.Size() / 2));
    PutLE32(&header[32], static_cast<std::uint32_t>(shapeType_));
    PutLEDouble(&header[36], minX_);
    PutLEDouble(&header[44], minY_);
    PutLEDouble(&header[52], maxX_);
    PutLEDouble(&header[60], maxY_);
    file.WriteAt(0, header.data(), header.size());
  });
  close([&] { file.Close(); });
}

void TShapefileFormat::Close() {
  TCloseSteps close;
  dbf_.Close(close);
  CompleteShapeFile(close, shp_);
  CompleteShapeFile(close, shx_);
  close.Finish();
}

int TShapefileFormat::Open() {
  shp_.OpenRead(files_.Sibling(".shp"));
  shx_.OpenRead(files_.Sibling(".shx"));
  dbf_.OpenRead(files_.Sibling(".dbf"));
  shp_.ReadAt(0, header_.data(), header_.size());
  std::array<std::uint8_t, 100> indexHeader{};
  shx_.ReadAt(0, indexHeader.data(), indexHeader.size());
  // The row count comes from the .dbf, and ReadRecord checks record numbers against it.
  records_ = dbf_.ReadStructure();
  return records_;
}

bool TShapefileFormat::ReadRow(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint) {
  return ReadRecord(recNo, values, lat, lon, isPoint);
}

void TShapefileFormat::GetExtents(double& minLat, double& minLon, double& maxLat, double& maxLon) {
  // The header box runs xmin, ymin, xmax, ymax, with x as longitude and y as latitude.
  minLon = GetLEDouble(&header_[36]);
  minLat = GetLEDouble(&header_[44]);
  maxLon = GetLEDouble(&header_[52]);
  maxLat = GetLEDouble(&header_[60]);
}

int TShapefileFormat::ReadParts(int recNo) {
  double lat = 0, lon = 0;
  bool isPoint = false;
  // ReadRecord clears parts_ first, so a point or null shape leaves 0 parts. An out-of-range row
  // throws.
  ReadRecord(recNo, nullptr, lat, lon, isPoint);
  return parts_.Count();
}

bool TShapefileFormat::ReadRecord(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint) {
  try {
    parts_.Clear();
    isPoint = false;
    if (recNo < 1 || recNo > records_)
      throw std::out_of_range("row " + FormatInt(recNo) + " is outside 1 to " + FormatInt(records_));

    std::uint8_t entry[8];
    // Entries are 8 bytes each and follow the 100-byte header, so record 1 sits at 100, which is
    // 92 + 8 × 1.
    shx_.ReadAt(92 + 8 * static_cast<std::int64_t>(recNo), entry, sizeof entry);
    const std::int64_t offset = 2 * static_cast<std::int64_t>(GetBE32(entry));
    const std::int64_t length = 2 * static_cast<std::int64_t>(GetBE32(entry + 4));
    // The index's length is believed only as far as the shapes file holds it: parts and
    // points are allocated from it.
    if (offset + 8 + length > shp_.Size())
      throw std::runtime_error("the index gives record " + FormatInt(recNo) + " " + FormatInt(length) +
                               " bytes at offset " + FormatInt(offset) + ", beyond the end of \"" +
                               shp_.Path().toStdString() + "\"");
    std::uint8_t recordHeader[8];
    shp_.ReadAt(offset, recordHeader, sizeof recordHeader);

    // The attributes are read before the shape type is checked, so a null or unknown shape still
    // fills values.
    if (values) dbf_.ReadRecord(recNo, *values);

    // Content shorter than 4 bytes cannot even hold the type.
    if (length < 4) return false;
    std::uint8_t typeBytes[4];
    shp_.ReadAt(offset + 8, typeBytes, 4);
    const auto shapeType = static_cast<std::int32_t>(GetLE32(typeBytes));
    switch (shapeType) {
      case 1:    // point
      case 11:   // PointZ
      case 21: {  // PointM
        // The 20 bytes are the type plus two doubles.
        if (length < 20) throw std::runtime_error("the point record is too short");
        std::uint8_t xy[16];
        shp_.ReadAt(offset + 12, xy, sizeof xy);
        isPoint = true;
        lon = GetLEDouble(xy);
        lat = GetLEDouble(xy + 8);
        return true;
      }
      case 3:    // polyline
      case 5:    // polygon
      case 13:   // PolyLineZ
      case 15:   // PolygonZ
      case 23:   // PolyLineM
      case 25: {  // PolygonM
        if (length < 44) throw std::runtime_error("the shape record is too short");
        std::uint8_t counts[8];
        // Past the 8-byte record header, content offset 36 (after the type and the 32-byte box)
        // holds the part count and then the point count. Part starts begin at content offset 44.
        shp_.ReadAt(offset + 8 + 36, counts, sizeof counts);
        const auto parts = static_cast<std::int32_t>(GetLE32(counts));
        const auto points = static_cast<std::int32_t>(GetLE32(counts + 4));
        // The sums use 64 bits so that huge counts cannot wrap. One part with five points needs 44
        // + 4 + 80 = 128, which is exactly a written square.
        if (parts < 0 || points < 0 || 44 + 4 * std::int64_t(parts) + 16 * std::int64_t(points) > length)
          throw std::runtime_error("the shape record holds more parts or points than its length");
        std::vector<std::uint8_t> raw(4 * std::size_t(parts) + 16 * std::size_t(points));
        shp_.ReadAt(offset + 8 + 44, raw.data(), raw.size());
        parts_.starts.resize(static_cast<std::size_t>(parts));
        for (std::int32_t p = 0; p < parts; ++p) {
          const auto start = static_cast<std::int32_t>(GetLE32(&raw[4 * std::size_t(p)]));
          // Part starts must lie between 0 and points and must not decrease, because parts_ is
          // indexed by them.
          if (start < 0 || start > points || (p > 0 && start < parts_.starts[std::size_t(p) - 1]))
            throw std::runtime_error("the shape record has a part outside its points");
          parts_.starts[std::size_t(p)] = start;
        }
        parts_.vertices.resize(static_cast<std::size_t>(points));
        double sumX = 0, sumY = 0;
        const std::uint8_t* xy = raw.data() + 4 * std::size_t(parts);
        for (auto& v : parts_.vertices) {
          v = QPointF(GetLEDouble(xy), GetLEDouble(xy + 8));
          sumX += v.x();
          sumY += v.y();
          xy += 16;
        }
        if (points == 0) return false;
        // The position is the mean of all stored points, including a ring's closing repeat of its
        // first point.
        lon = sumX / points;
        lat = sumY / points;
        return true;
      }
      default:  // null shape, multipoint, unknown: no position to give
        return false;
    }
  } catch (const std::exception& e) {
    // Any failure is re-thrown as std::runtime_error with this prefix and the original message.
    throw std::runtime_error(std::string("TMapFile.GetPointShapeAndType: ") + e.what());
  }
}

}  // namespace quorvan
