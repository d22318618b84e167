#include "mapsets/io/MapFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "mapsets/io/InOutError.h"
#include "mapsets/io/MFALError.h"
#include "mapsets/io/MITable.h"
#include "mapsets/io/WindowsLatin1.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

// Byte order helpers for the fixed layouts; the host's own order never leaks into a file.
void PutLE16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void PutLE32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutBE32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
}
void PutLEDouble(std::uint8_t* p, double v) {
  const auto bits = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}
// A 32-bit target-raster field: the high 16 bits first, each half little-endian.
void PutTGT32(std::uint8_t* p, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  PutLE16(p, static_cast<std::uint16_t>(v >> 16));
  PutLE16(p + 2, static_cast<std::uint16_t>(v));
}
std::uint16_t GetLE16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t GetLE32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint32_t GetBE32(const std::uint8_t* p) {
  return std::uint32_t(p[3]) | std::uint32_t(p[2]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[0]) << 24;
}
double GetLEDouble(const std::uint8_t* p) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= std::uint64_t(p[i]) << (8 * i);
  return std::bit_cast<double>(bits);
}

void AppendLE32(std::string& s, std::uint32_t v) {
  std::uint8_t b[4];
  PutLE32(b, v);
  s.append(reinterpret_cast<const char*>(b), 4);
}
void AppendLEDouble(std::string& s, double v) {
  std::uint8_t b[8];
  PutLEDouble(b, v);
  s.append(reinterpret_cast<const char*>(b), 8);
}

// Every rounding of the formats goes to the nearest integer, halves to even.
double RoundEven(double v) { return std::nearbyint(v); }

std::string ZeroPadded(long long value, std::size_t digits) {
  std::string text = FormatInt(value);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  return text;
}

void Justify(std::string& text, std::size_t width, bool left) {
  if (text.size() >= width) return;
  if (left)
    text.append(width - text.size(), ' ');
  else
    text.insert(0, width - text.size(), ' ');
}

// Leading and trailing blanks and control characters off.
std::string Trimmed(const std::string& text) {
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return text.substr(first, last - first);
}

void TrimTrailingBlanks(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

bool IsNumberType(int typeId) {
  switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return true;
    default:
      return false;
  }
}

bool IsLetter(QChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

QString AsciiUpper(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= 'a' && c <= 'z') c = QChar(c.unicode() - 'a' + 'A');
  return out;
}

// A name that begins with a letter, at most MaxLength long and unlike every name in Taken
// (ignoring case): dBase and MapInfo readers refuse anything else.
QString LegalUniqueName(QString name, int maxLength, const QStringList& taken) {
  if (name.isEmpty()) name = QStringLiteral("FIELD");
  if (!IsLetter(name.front())) name.prepend(QLatin1Char('F'));
  name.truncate(maxLength);
  QString candidate = name;
  for (int n = 1; taken.contains(candidate, Qt::CaseInsensitive); ++n) {
    const QString suffix = QLatin1Char('_') + QString::number(n);
    candidate = name.left(maxLength - suffix.size()) + suffix;
  }
  return candidate;
}

constexpr const char* kSetupNames[] = {"LogInterval", "FldName",    "ProdName",   "Units",     "MinRate",
                                       "MaxRate",     "DefRate",    "Conversion", "GridMinLat", "GridMinLon",
                                       "GridSizeX",   "GridSizeY",  "CellSizeX",  "CellSizeY"};

constexpr std::size_t kMaxFields = 256;
constexpr std::size_t kMaxDBFWidth = 255;

}  // namespace

QString MakeFieldName(const QString& name) {
  QString out = name.left(31);
  for (QChar& c : out) {
    const bool legal = (c >= '0' && c <= '9') || IsLetter(c) || c == '_';
    if (!legal) c = QLatin1Char('_');
  }
  return out;
}

QString MakeDBFFieldName(const QString& name) {
  QString upper = AsciiUpper(name);
  if (upper.size() > 10) {
    const qsizetype dot = upper.indexOf(QLatin1Char('.'));
    if (dot >= 0) upper = upper.mid(dot + 1);
  }
  return MakeFieldName(upper);
}

TMapFile::TMapFile(const QString& fileName, std::uint8_t kind, int tableType)
    : kind_(kind), tableType_(tableType) {
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  basePath_ = dot > slash ? fileName.left(dot) : fileName;
  baseName_ = basePath_.mid(slash + 1);
  tgtHeader_.fill(' ');
  std::fill(setupBlock_.begin() + 16, setupBlock_.begin() + 24, ' ');
  std::fill(setupBlock_.begin() + 32, setupBlock_.begin() + 44, ' ');
}

TMapFile::~TMapFile() {
  try {
    CloseFiles();
  } catch (...) {
  }
}

void TMapFile::AddField(const QString& name, const QString& typeName, int width, std::uint8_t decimals) {
  if (headersBuilt_) throw std::logic_error("TMapFile.AddField: the fields are fixed once the files exist");
  TDBFFieldDescriptor d;
  QString typeText;
  const QString type = typeName.toLower();
  const QString plain = typeName + QStringLiteral(" ;");
  if (type == QLatin1String("char")) {
    d = {{}, 'C', 0, 0};
    typeText = typeName + QStringLiteral(" (%1) ;").arg(width);
  } else if (type == QLatin1String("integer")) {
    d = {{}, 'N', 11, 0};
    typeText = plain;
  } else if (type == QLatin1String("smallint")) {
    d = {{}, 'N', 6, 0};
    typeText = plain;
  } else if (type == QLatin1String("logical")) {
    d = {{}, 'L', 1, 0};
    typeText = plain;
  } else if (type == QLatin1String("decimal")) {
    d = {{}, 'N', 0, decimals};
    typeText = typeName + QStringLiteral(" (%1,%2) ;").arg(width).arg(decimals);
  } else if (type == QLatin1String("float")) {
    d = {{}, 'N', 19, 9};
    typeText = plain;
  } else if (type == QLatin1String("date")) {
    d = {{}, 'D', 8, 0};
    typeText = plain;
  } else {
    return;
  }
  if (type == QLatin1String("char") || type == QLatin1String("decimal")) {
    if (width < 1 || width > static_cast<int>(kMaxDBFWidth))
      throw std::runtime_error(QStringLiteral("Field \"%1\": the width %2 is outside 1 to 255.")
                                   .arg(name)
                                   .arg(width)
                                   .toStdString());
    d.Width = static_cast<std::uint8_t>(width);
  }
  if (descriptors_.size() >= kMaxFields) throw std::runtime_error("A data file holds at most 256 fields.");
  QStringList taken;
  for (const auto& other : descriptors_) taken << QString::fromStdString(other.Name);
  d.Name = LegalUniqueName(MakeDBFFieldName(name).left(10), 10, taken).toStdString();
  descriptors_.push_back(d);
  fieldNames_ << name;
  fieldTypes_ << typeText;
}

void TMapFile::AddTGTSetupValue(const QString& name, const QVariant& value) {
  setupValues_.push_back({name, value});
}

// ---------------------------------------------------------------------------------------------
// Headers

QVariant TMapFile::SetupValue(const char* name) const {
  for (const auto& rec : setupValues_)
    if (rec.Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return rec.Value;
  throw std::runtime_error(std::string("The target raster setting \"") + name + "\" is missing.");
}

void TMapFile::BuildTGTHeader(const QString& description) {
  headersBuilt_ = true;
  const QDateTime now = creationTime_.isValid() ? creationTime_ : QDateTime::currentDateTime();
  const QDate date = now.date();

  dbfHeader_.fill(0);
  dbfHeader_[0] = 3;
  dbfHeader_[1] = static_cast<std::uint8_t>(date.year() - 1900);
  dbfHeader_[2] = static_cast<std::uint8_t>(date.month());
  dbfHeader_[3] = static_cast<std::uint8_t>(date.day());
  PutLE16(&dbfHeader_[8], static_cast<std::uint16_t>(32 * descriptors_.size() + 33));
  std::size_t recordLength = 1;
  for (const auto& d : descriptors_) recordLength += d.Width;
  PutLE16(&dbfHeader_[10], static_cast<std::uint16_t>(recordLength));

  shpHeader_.fill(0);
  PutBE32(&shpHeader_[0], 9994);
  PutLE32(&shpHeader_[28], 1000);
  PutLE32(&shpHeader_[32], 5);
  PutLEDouble(&shpHeader_[36], 180);
  PutLEDouble(&shpHeader_[44], 90);
  PutLEDouble(&shpHeader_[52], -180);
  PutLEDouble(&shpHeader_[60], -90);
  shxHeader_ = shpHeader_;

  if (kind_ != kAgLeaderTarget) return;
  auto put = [this](std::size_t at, std::string_view text) { std::memcpy(&tgtHeader_[at], text.data(), text.size()); };
  tgtHeader_.fill(' ');
  put(0, "AG LEADER TECHNOLOGY  ");
  put(22, "0000000001");
  put(32, ToWindowsLatin1(description.left(32)));
  put(64, "PALVORIN DESIGN");
  put(96, "PF3000 TARGET RASTER");
  const QTime time = now.time();
  const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  put(128, ZeroPadded(date.month(), 2) + ZeroPadded(date.day(), 2) + ZeroPadded(date.year(), 4) +
               ZeroPadded(hour12, 2) + ZeroPadded(time.minute(), 2) + ZeroPadded(time.second(), 2) +
               (time.hour() < 12 ? "AM" : "PM"));
  FillSetupBlock();
}

void TMapFile::FillSetupBlock() {
  for (const char* name : kSetupNames) SetupValue(name);  // all fourteen, before any is used

  auto number = [this](const char* name) {
    const QVariant v = SetupValue(name);
    double out = 0;
    bool ok = false;
    if (IsNumberType(v.typeId()) || v.typeId() == QMetaType::Bool) {
      out = v.toDouble();
      ok = std::isfinite(out);
    } else {
      ok = ParseDouble(v.toString().toStdString(), out);
    }
    if (!ok) throw std::runtime_error(std::string("The target raster setting \"") + name + "\" is not a number.");
    return out;
  };
  // A value that does not fit its field would be stored as a different one: refuse it.
  auto fitted = [](const char* name, double value, double low, double high) {
    const double r = RoundEven(value);
    if (!(r >= low && r <= high))
      throw std::runtime_error(std::string("The target raster setting \"") + name +
                               "\" is out of the range the file format can hold.");
    return static_cast<std::int64_t>(r);
  };
  constexpr double kInt32Low = std::numeric_limits<std::int32_t>::min();
  constexpr double kInt32High = std::numeric_limits<std::int32_t>::max();
  auto text = [this](const char* name, std::size_t width) {
    std::string t = ToWindowsLatin1(SetupValue(name).toString().left(static_cast<qsizetype>(width)));
    t.resize(width, ' ');
    return t;
  };

  setupBlock_.fill(0);
  setupBlock_[4] = static_cast<std::uint8_t>(fitted("LogInterval", number("LogInterval"), 0, 255));
  const std::string fieldName = text("FldName", 8);
  std::memcpy(&setupBlock_[16], fieldName.data(), 8);
  const std::string productName = text("ProdName", 12);
  std::memcpy(&setupBlock_[32], productName.data(), 12);
  PutTGT32(&setupBlock_[48],
           static_cast<std::int32_t>(fitted("GridMinLat", number("GridMinLat") * 1e6, kInt32Low, kInt32High)));
  PutTGT32(&setupBlock_[52],
           static_cast<std::int32_t>(fitted("GridMinLon", number("GridMinLon") * 1e6, kInt32Low, kInt32High)));
  PutLE16(&setupBlock_[56], static_cast<std::uint16_t>(fitted("CellSizeY", number("CellSizeY") * 1e6, 0, 65535)));
  PutLE16(&setupBlock_[58], static_cast<std::uint16_t>(fitted("CellSizeX", number("CellSizeX") * 1e6, 0, 65535)));
  const auto columns = fitted("GridSizeX", number("GridSizeX"), 0, 65535);
  const auto rows = fitted("GridSizeY", number("GridSizeY"), 0, 65535);
  PutLE16(&setupBlock_[60], static_cast<std::uint16_t>(columns));
  PutLE16(&setupBlock_[62], static_cast<std::uint16_t>(rows));
  gridCells_ = columns * rows;
  setupBlock_[65] = static_cast<std::uint8_t>(fitted("Units", number("Units"), 0, 255));

  minRate_ = number("MinRate");
  maxRate_ = number("MaxRate");
  conversion_ = number("Conversion");
  const double low = minRate_ * conversion_;
  const double high = maxRate_ * conversion_;
  PutTGT32(&setupBlock_[68], static_cast<std::int32_t>(fitted("MinRate", low * 1000, kInt32Low, kInt32High)));
  PutTGT32(&setupBlock_[72], static_cast<std::int32_t>(fitted("MaxRate", high * 1000, kInt32Low, kInt32High)));
  const std::int64_t scale = fitted("MaxRate", (high - low) / 254 * 10000, kInt32Low, kInt32High);
  std::int64_t offset = fitted("MinRate", -(high - 255 * low) / 254 * 10000, kInt32Low, kInt32High);
  if (offset < 0) offset = 0;
  // Every code divides by the scale: a range it cannot resolve would make every rate one code.
  if (scale <= 0) {
    throw std::runtime_error("Cannot write a target raster: the rates from " + FormatShortest(minRate_) + " to " +
                             FormatShortest(maxRate_) + " give a rate scale of " + FormatInt(scale) +
                             "; the maximum rate must lie further above the minimum rate.");
  }
  scale_ = scale;
  offset_ = offset;
  PutTGT32(&setupBlock_[80], static_cast<std::int32_t>(scale));
  PutTGT32(&setupBlock_[84], static_cast<std::int32_t>(offset));
  setupBlock_[64] = static_cast<std::uint8_t>(RateToCode(number("DefRate")));
}

int TMapFile::RateToCode(double rate) const {
  if (scale_ <= 0) throw std::logic_error("TMapFile.RateToCode: the target raster header is not built");
  if (rate == 0 || std::isnan(rate)) return 0;
  rate = std::max(std::min(rate, maxRate_), minRate_);
  const double code = RoundEven((rate * conversion_ - offset_ / 10000.0) / (scale_ / 10000.0));
  // Code 0 means no application and a byte holds no more than 255.
  return static_cast<int>(std::clamp(code, 1.0, 255.0));
}

// ---------------------------------------------------------------------------------------------
// Creating and writing

void TMapFile::CreateFiles(const QString& description) {
  if (headersBuilt_) throw std::logic_error("TMapFile.CreateFiles: the files exist already");
  if (descriptors_.empty()) throw std::runtime_error("A data file needs at least one field.");
  if (kind_ == kAgLeaderTarget && descriptors_[0].Type != 'N')
    throw std::runtime_error("A target raster needs a numeric first field for its rates.");
  const QString folder = QFileInfo(basePath_).absolutePath();
  if (!QDir().mkpath(folder))
    throw EInOutError("Cannot create the folder \"" + folder.toStdString() + "\".");
  BuildTGTHeader(description);

  auto remove = [this](const char* extension) { QFile::remove(FilePath(extension)); };
  auto writeDBFHeader = [this] {
    dbf_.Create(FilePath(".DBF"));
    dbf_.Append(dbfHeader_.data(), dbfHeader_.size());
    for (const auto& d : descriptors_) {
      std::uint8_t raw[32] = {};
      std::memcpy(raw, d.Name.data(), std::min<std::size_t>(d.Name.size(), 10));
      raw[11] = static_cast<std::uint8_t>(d.Type);
      raw[16] = d.Width;
      raw[17] = d.Decimals;
      dbf_.Append(raw, sizeof raw);
    }
    dbf_.Append("\x0D", 1);
  };

  switch (kind_) {
    case kMapInfoTable:
      CreateMapInfoTable();
      break;
    case kShapefile:
      remove(".dbf");
      remove(".shp");
      remove(".shx");
      writeDBFHeader();
      shp_.Create(FilePath(".SHP"));
      shp_.Append(shpHeader_.data(), shpHeader_.size());
      shx_.Create(FilePath(".SHX"));
      shx_.Append(shxHeader_.data(), shxHeader_.size());
      break;
    case kDBase:
      remove(".dbf");
      writeDBFHeader();
      break;
    case kCommaSeparated: {
      remove(".csv");
      csv_.Create(FilePath(".CSV"));
      std::string line;
      for (int i = 0; i < fieldNames_.size(); ++i) {
        if (i > 0) line += ',';
        line += ToWindowsLatin1(MakeFieldName(fieldNames_[i]));
      }
      csv_.Append(line + "\r\n");
      break;
    }
    case kAgLeaderTarget:
      remove(".tgt");
      tgt_.Create(FilePath(".TGT"));
      tgt_.Append(tgtHeader_.data(), tgtHeader_.size());
      checksumPosition_ = tgt_.Size();
      tgt_.Append(setupBlock_.data(), setupBlock_.size());
      checksum_ = 0;
      for (std::size_t i = 2; i < setupBlock_.size(); ++i) checksum_ = static_cast<std::uint16_t>(checksum_ + setupBlock_[i]);
      break;
    case kMapInfoInterchange: {
      remove(".mid");
      remove(".mif");
      mid_.Create(FilePath(".MID"));
      mif_.Create(FilePath(".MIF"));
      std::string header =
          "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\nCoordSys Earth Projection 1, 104\r\n"
          "Columns " +
          FormatInt(fieldNames_.size()) + "\r\n";
      QStringList taken;
      for (int i = 0; i < fieldNames_.size(); ++i) {
        const QString name = LegalUniqueName(MakeFieldName(fieldNames_[i]), 31, taken);
        taken << name;
        header += "    " + ToWindowsLatin1(name) + " " +
                  ToWindowsLatin1(QString(fieldTypes_[i]).remove(QLatin1Char(';'))) + "\r\n";
      }
      header += "Data\r\n";
      mif_.Append(header);
      break;
    }
    default:
      throw std::runtime_error("TMapFile: unknown file kind " + FormatInt(kind_));
  }
}

void TMapFile::CheckFieldIndex(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= descriptors_.size())
    throw std::out_of_range("TMapFile.WriteFieldValue: there is no field " + FormatInt(index));
}

std::string TMapFile::FieldText(int index, const QVariant& value) const {
  std::string text;
  FieldText(index, value, text);
  return text;
}

// Into Text, whose buffer the dBase writer reuses from row to row.
void TMapFile::FieldText(int index, const QVariant& value, std::string& text) const {
  const TDBFFieldDescriptor& d = descriptors_[static_cast<std::size_t>(index)];
  const int type = value.typeId();
  text.clear();
  if (IsNumberType(type) || (type == QMetaType::Bool && d.Type != 'L')) {
    const double v = type == QMetaType::Double ? *static_cast<const double*>(value.constData()) : value.toDouble();
    if (!std::isfinite(v)) {  // nothing fits a dBase number
      text.assign(d.Width, ' ');
      return;
    }
    const std::string number = FormatFixed(v, d.Decimals);
    if (number.size() < d.Width) text.assign(d.Width - number.size(), ' ');
    text += number;
    return;
  }
  if (type == QMetaType::Bool) {
    text = value.toBool() ? "T" : "F";
    return;
  }
  if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
    const QDate date = type == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
    text = date.isValid() ? ZeroPadded(date.year(), 4) + ZeroPadded(date.month(), 2) + ZeroPadded(date.day(), 2)
                          : std::string("00000000");
  } else {
    text = ToWindowsLatin1(value.toString());
  }
  switch (d.Type) {
    case 'C':
      Justify(text, d.Width, true);
      return;
    case 'D':
      if (text.size() == 8) return;
      if (text.size() == 10) {
        if (kind_ == kMapInfoTable || kind_ == kCommaSeparated) return;
        text = text.substr(6, 4) + text.substr(0, 2) + text.substr(3, 2);  // MM/DD/YYYY to YYYYMMDD
        return;
      }
      text = "00000000";
      return;
    default:
      Justify(text, d.Width, false);
      return;
  }
}

void TMapFile::WriteFieldValue(std::uint8_t index, const QVariant& value) {
  CheckFieldIndex(index);
  if (!headersBuilt_) throw std::logic_error("TMapFile.WriteFieldValue: the files are not created");
  const bool last = index + 1u == descriptors_.size();
  switch (kind_) {
    case kMapInfoTable: {
      if (index == 0) rowText_.clear();
      std::string text = FieldText(index, value);
      TrimTrailingBlanks(text);
      if (descriptors_[index].Type != 'C') text = Trimmed(text);
      rowText_ += FromWindowsLatin1(text);
      if (!last) rowText_ += QLatin1Char('\t');
      break;
    }
    case kShapefile:
    case kDBase:
      if (index == 0 || !recordOpen_) {
        recordTexts_.resize(descriptors_.size());
        for (std::string& text : recordTexts_) text.clear();
        recordOpen_ = true;
      }
      FieldText(index, value, recordTexts_[index]);
      if (last) WriteDBFRecord();
      break;
    case kCommaSeparated: {
      // RFC 4180: a text holding the separator, a quote or a line break is quoted.
      std::string text = Trimmed(FieldText(index, value));
      if (text.find_first_of(",\"\r\n") != std::string::npos) text = Quoted(text);
      text += last ? "\r\n" : ",";
      csv_.Append(text);
      break;
    }
    case kAgLeaderTarget: {
      if (index != 0 || descriptors_[0].Type != 'N') break;
      double rate = 0;
      if (IsNumberType(value.typeId()) || value.typeId() == QMetaType::Bool)
        rate = value.toDouble();
      else if (value.isValid() && !ParseDouble(value.toString().toStdString(), rate))
        throw std::runtime_error("The rate \"" + value.toString().toStdString() + "\" is not a number.");
      const auto code = static_cast<std::uint8_t>(RateToCode(rate));
      tgt_.Append(&code, 1);
      if (rateBytes_++ < gridCells_) checksum_ = static_cast<std::uint16_t>(checksum_ + code);
      break;
    }
    case kMapInfoInterchange: {
      // Text values are quoted so that a comma inside cannot split the row.
      std::string text = Trimmed(FieldText(index, value));
      if (descriptors_[index].Type == 'C') text = Quoted(text);
      text += last ? "\r\n" : ",";
      mid_.Append(text);
      break;
    }
    default:
      break;
  }
}

void TMapFile::WriteDBFRecord() {
  recordOpen_ = false;
  std::vector<std::size_t> needed(descriptors_.size(), 0);
  bool widen = false;
  for (std::size_t i = 0; i < descriptors_.size(); ++i) {
    const auto& d = descriptors_[i];
    if (d.Type != 'D' && d.Type != 'L' && recordTexts_[i].size() > d.Width) {
      needed[i] = recordTexts_[i].size();
      widen = true;
    }
  }
  if (widen) WidenDBFFields(needed);
  std::string& record = recordBuffer_;
  record.assign(1, ' ');
  for (std::size_t i = 0; i < descriptors_.size(); ++i) {
    const auto& d = descriptors_[i];
    const std::string& text = recordTexts_[i];
    const std::size_t length = std::min<std::size_t>(text.size(), d.Width);  // cuts only 'D' and 'L'
    if (d.Type == 'C') {
      record.append(text, 0, length).append(d.Width - length, ' ');
    } else {
      record.append(d.Width - length, ' ').append(text, 0, length);
    }
  }
  dbf_.Append(record);
  ++dbfRecords_;
}

// A value longer than its field would shift every later field of the row: the field grows
// to fit instead, and the rows already written are laid out again at the new width.
void TMapFile::WidenDBFFields(const std::vector<std::size_t>& needed) {
  std::vector<std::size_t> oldWidths, newWidths;
  for (std::size_t i = 0; i < descriptors_.size(); ++i) {
    oldWidths.push_back(descriptors_[i].Width);
    newWidths.push_back(std::max<std::size_t>(descriptors_[i].Width, needed[i]));
    if (newWidths.back() > kMaxDBFWidth) {
      throw std::runtime_error("The value of field \"" + fieldNames_[static_cast<qsizetype>(i)].toStdString() +
                               "\" is " + FormatInt(static_cast<long long>(needed[i])) +
                               " characters long; a dBase field holds at most 255.");
    }
  }
  std::size_t oldLength = 1, newLength = 1;
  for (std::size_t i = 0; i < oldWidths.size(); ++i) {
    oldLength += oldWidths[i];
    newLength += newWidths[i];
  }
  const std::int64_t headerLength = 32 * static_cast<std::int64_t>(descriptors_.size()) + 33;
  // From the last row back, so no row is overwritten before it has been read.
  const std::int64_t chunk = std::max<std::int64_t>(1, (1 << 20) / static_cast<std::int64_t>(newLength));
  std::string oldRows, newRows;
  for (std::int64_t end = dbfRecords_; end > 0;) {
    const std::int64_t start = std::max<std::int64_t>(0, end - chunk);
    const auto count = static_cast<std::size_t>(end - start);
    oldRows.resize(count * oldLength);
    dbf_.ReadAt(headerLength + start * static_cast<std::int64_t>(oldLength), oldRows.data(), oldRows.size());
    newRows.assign(count * newLength, ' ');
    for (std::size_t r = 0; r < count; ++r) {
      const char* from = oldRows.data() + r * oldLength;
      char* to = newRows.data() + r * newLength;
      *to++ = *from++;  // deletion flag
      for (std::size_t i = 0; i < oldWidths.size(); ++i) {
        const std::size_t pad = newWidths[i] - oldWidths[i];
        std::memcpy(to + (descriptors_[i].Type == 'C' ? 0 : pad), from, oldWidths[i]);
        from += oldWidths[i];
        to += newWidths[i];
      }
    }
    dbf_.WriteAt(headerLength + start * static_cast<std::int64_t>(newLength), newRows.data(), newRows.size());
    end = start;
  }
  for (std::size_t i = 0; i < descriptors_.size(); ++i) {
    descriptors_[i].Width = static_cast<std::uint8_t>(newWidths[i]);
    dbf_.WriteAt(32 + 32 * static_cast<std::int64_t>(i) + 16, &descriptors_[i].Width, 1);
  }
  PutLE16(&dbfHeader_[10], static_cast<std::uint16_t>(newLength));
  dbf_.WriteAt(10, &dbfHeader_[10], 2);
}

void TMapFile::WidenBox(double x, double y) {
  minX_ = std::min(minX_, x);
  maxX_ = std::max(maxX_, x);
  minY_ = std::min(minY_, y);
  maxY_ = std::max(maxY_, y);
}

void TMapFile::WriteShapeRecord(const std::string& content) {
  std::uint8_t entry[8];
  PutBE32(entry, static_cast<std::uint32_t>(shp_.Size() / 2));
  PutBE32(entry + 4, static_cast<std::uint32_t>(content.size() / 2));
  shx_.Append(entry, sizeof entry);
  PutBE32(entry, static_cast<std::uint32_t>(objectCount_));
  shp_.Append(entry, sizeof entry);
  shp_.Append(content);
}

void TMapFile::WritePoint(double lat, double lon, int symbolSize, int symbolShape, int symbolColor) {
  if (!headersBuilt_) throw std::logic_error("TMapFile.WritePoint: the files are not created");
  ++objectCount_;
  WidenBox(lon, lat);
  switch (kind_) {
    case kMapInfoTable:
      AddTableRow(true, lat, lon, symbolSize, symbolShape, symbolColor, nullptr);
      break;
    case kShapefile: {
      shapeType_ = 1;
      std::string content;
      AppendLE32(content, 1);
      AppendLEDouble(content, lon);
      AppendLEDouble(content, lat);
      WriteShapeRecord(content);
      break;
    }
    case kMapInfoInterchange: {
      std::string x = FormatFixed(lon, 7), y = FormatFixed(lat, 7);
      Justify(x, 12, false);
      Justify(y, 11, false);
      mif_.Append("Point " + x + " " + y + "\r\n    Symbol (" + FormatInt(symbolShape) + "," +
                  FormatInt(symbolColor) + "," + FormatInt(symbolSize) + ")\r\n");
      break;
    }
    default:
      break;
  }
}

void TMapFile::WriteRegion(const TCorners& corners) {
  if (!headersBuilt_) throw std::logic_error("TMapFile.WriteRegion: the files are not created");
  ++objectCount_;
  double minX = corners[0].x(), maxX = minX, minY = corners[0].y(), maxY = minY;
  for (const QPointF& c : corners) {
    minX = std::min(minX, c.x());
    maxX = std::max(maxX, c.x());
    minY = std::min(minY, c.y());
    maxY = std::max(maxY, c.y());
  }
  WidenBox(minX, minY);
  WidenBox(maxX, maxY);
  switch (kind_) {
    case kMapInfoTable:
      AddTableRow(false, 0, 0, 0, 0, 0, &corners);
      break;
    case kShapefile: {
      shapeType_ = 5;
      std::string content;
      AppendLE32(content, 5);
      for (double v : {minX, minY, maxX, maxY}) AppendLEDouble(content, v);
      AppendLE32(content, 1);
      AppendLE32(content, 5);
      AppendLE32(content, 0);
      for (int i = 0; i < 5; ++i) {
        AppendLEDouble(content, corners[i % 4].x());
        AppendLEDouble(content, corners[i % 4].y());
      }
      WriteShapeRecord(content);
      break;
    }
    case kMapInfoInterchange: {
      std::string lines = "Region 1\r\n5\r\n";
      for (int i = 0; i < 5; ++i)
        lines += FormatFixed(corners[i % 4].x(), 9) + " " + FormatFixed(corners[i % 4].y(), 9) + "\r\n";
      mif_.Append(lines);
      break;
    }
    default:
      break;
  }
}

void TMapFile::CloseFiles() {
  std::exception_ptr firstError;
  auto step = [&firstError](auto&& action) {
    try {
      action();
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  };
  const bool writing = headersBuilt_ && !reading_;
  auto completeDBF = [&] {
    if (!dbf_.IsOpen()) return;
    step([&] {
      if (writing) {
        if (recordOpen_) WriteDBFRecord();
        dbf_.Append("\x1A", 1);
        std::uint8_t count[4];
        PutLE32(count, static_cast<std::uint32_t>(dbfRecords_));
        dbf_.WriteAt(4, count, 4);
      }
    });
    step([&] { dbf_.Close(); });
  };
  auto completeShape = [&](BinaryFile& file, std::array<std::uint8_t, 100>& header) {
    if (!file.IsOpen()) return;
    step([&] {
      if (writing) {
        header = shpHeader_;
        PutBE32(&header[24], static_cast<std::uint32_t>(file.Size() / 2));
        PutLE32(&header[32], static_cast<std::uint32_t>(shapeType_));
        PutLEDouble(&header[36], minX_);
        PutLEDouble(&header[44], minY_);
        PutLEDouble(&header[52], maxX_);
        PutLEDouble(&header[60], maxY_);
        file.WriteAt(0, header.data(), header.size());
      }
    });
    step([&] { file.Close(); });
  };

  step([&] {
    if (!table_) return;
    const std::unique_ptr<TMITable> table = std::move(table_);
    table->Close();
  });
  completeDBF();
  completeShape(shp_, shpHeader_);
  completeShape(shx_, shxHeader_);
  step([&] { csv_.Close(); });
  if (tgt_.IsOpen()) {
    step([&] {
      std::uint8_t sum[2];
      PutLE16(sum, checksum_);
      tgt_.WriteAt(checksumPosition_, sum, 2);
    });
    step([&] { tgt_.Close(); });
  }
  step([&] { mif_.Close(); });
  step([&] { mid_.Close(); });
  if (firstError) std::rethrow_exception(firstError);
}

// ---------------------------------------------------------------------------------------------
// Reading

QString TMapFile::FindSibling(const char* extension) const {
  const QString lower = QString::fromLatin1(extension).toLower();
  const QString upper = lower.toUpper();
  for (const QString& candidate : {basePath_ + upper, basePath_ + lower})
    if (QFileInfo::exists(candidate)) return candidate;
  const QFileInfo info(basePath_);
  const QDir folder = info.dir();
  for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (entry.size() == baseName_.size() + lower.size() && entry.startsWith(baseName_) &&
        entry.endsWith(lower, Qt::CaseInsensitive))
      return folder.filePath(entry);
  }
  return basePath_ + lower;  // missing: opening it reports the system's reason
}

void TMapFile::OpenShapefile() {
  reading_ = true;
  shp_.OpenRead(FindSibling(".shp"));
  shx_.OpenRead(FindSibling(".shx"));
  dbf_.OpenRead(FindSibling(".dbf"));
  shp_.ReadAt(0, shpHeader_.data(), shpHeader_.size());
  shx_.ReadAt(0, shxHeader_.data(), shxHeader_.size());
  dbf_.ReadAt(0, dbfHeader_.data(), dbfHeader_.size());
  const std::uint32_t records = GetLE32(&dbfHeader_[4]);
  if (records > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
    throw EInOutError("\"" + dbf_.Path().toStdString() + "\" is not a dBase file: its record count is out of range.");
  objectCount_ = static_cast<int>(records);

  const int fieldCount = (GetLE16(&dbfHeader_[8]) - 1) / 32 - 1;
  descriptors_.clear();
  fieldNames_.clear();
  fieldTypes_.clear();
  for (int i = 0; i < fieldCount; ++i) {
    std::uint8_t raw[32];
    dbf_.ReadAt(32 + 32 * static_cast<std::int64_t>(i), raw, sizeof raw);
    if (raw[0] == 0x0D) break;  // the terminator: the header holds something else after it
    TDBFFieldDescriptor d;
    d.Name.assign(reinterpret_cast<const char*>(raw), strnlen(reinterpret_cast<const char*>(raw), 11));
    d.Type = static_cast<char>(raw[11]);
    if (d.Type == 'F') d.Type = 'N';  // dBase IV's float: a number like any other
    d.Width = raw[16];
    d.Decimals = raw[17];
    QString typeText;
    switch (d.Type) {
      case 'D':
        typeText = QStringLiteral("Date ;");
        break;
      case 'L':
        typeText = QStringLiteral("Logical ;");
        break;
      case 'N':
        typeText = d.Decimals > 0 ? QStringLiteral("Decimal (%1,%2) ;").arg(d.Width).arg(d.Decimals)
                                  : QStringLiteral("Integer (%1) ;").arg(d.Width);
        break;
      default:  // 'C' and the types read as text (memo, binary ...)
        typeText = QStringLiteral("Char (%1) ;").arg(d.Width);
        break;
    }
    fieldNames_ << FromWindowsLatin1(d.Name);
    fieldTypes_ << typeText;
    descriptors_.push_back(d);
  }
}

void TMapFile::ReadStructure() {
  switch (kind_) {
    case kMapInfoTable:
      OpenMapInfoTable();
      break;
    case kShapefile:
      OpenShapefile();
      break;
    default:
      break;
  }
}

bool TMapFile::GetPointShapeAndType(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint) {
  try {
    partStarts_.clear();
    vertices_.clear();
    isPoint = false;
    if (recNo < 1 || recNo > objectCount_)
      throw std::out_of_range("row " + FormatInt(recNo) + " is outside 1 to " + FormatInt(objectCount_));

    std::uint8_t entry[8];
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

    if (values) {
      const std::int64_t headerLength = GetLE16(&dbfHeader_[8]);
      const std::size_t recordLength = GetLE16(&dbfHeader_[10]);
      std::string record(recordLength, '\0');
      dbf_.ReadAt((recNo - 1) * static_cast<std::int64_t>(recordLength) + headerLength, record.data(), recordLength);
      record.resize(strnlen(record.data(), record.size()));
      values->clear();
      std::size_t position = 1;
      for (const auto& d : descriptors_) {
        std::string text = position < record.size() ? record.substr(position, d.Width) : std::string();
        TrimTrailingBlanks(text);
        values->append(FromWindowsLatin1(text));
        position += d.Width;
      }
    }

    if (length < 4) return false;
    std::uint8_t typeBytes[4];
    shp_.ReadAt(offset + 8, typeBytes, 4);
    const auto shapeType = static_cast<std::int32_t>(GetLE32(typeBytes));
    switch (shapeType) {
      case 1:    // point
      case 11:   // PointZ
      case 21: {  // PointM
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
        shp_.ReadAt(offset + 8 + 36, counts, sizeof counts);
        const auto parts = static_cast<std::int32_t>(GetLE32(counts));
        const auto points = static_cast<std::int32_t>(GetLE32(counts + 4));
        if (parts < 0 || points < 0 || 44 + 4 * std::int64_t(parts) + 16 * std::int64_t(points) > length)
          throw std::runtime_error("the shape record holds more parts or points than its length");
        std::vector<std::uint8_t> raw(4 * std::size_t(parts) + 16 * std::size_t(points));
        shp_.ReadAt(offset + 8 + 44, raw.data(), raw.size());
        partStarts_.resize(static_cast<std::size_t>(parts));
        for (std::int32_t p = 0; p < parts; ++p) {
          const auto start = static_cast<std::int32_t>(GetLE32(&raw[4 * std::size_t(p)]));
          if (start < 0 || start > points || (p > 0 && start < partStarts_[std::size_t(p) - 1]))
            throw std::runtime_error("the shape record has a part outside its points");
          partStarts_[std::size_t(p)] = start;
        }
        vertices_.resize(static_cast<std::size_t>(points));
        double sumX = 0, sumY = 0;
        const std::uint8_t* xy = raw.data() + 4 * std::size_t(parts);
        for (auto& v : vertices_) {
          v = QPointF(GetLEDouble(xy), GetLEDouble(xy + 8));
          sumX += v.x();
          sumY += v.y();
          xy += 16;
        }
        if (points == 0) return false;
        lon = sumX / points;
        lat = sumY / points;
        return true;
      }
      default:  // null shape, multipoint, unknown: no position to give
        return false;
    }
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("TMapFile.GetPointShapeAndType: ") + e.what());
  }
}

bool TMapFile::ReadRow(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint) {
  switch (kind_) {
    case kMapInfoTable:
      return ReadTableRow(recNo, values, lat, lon, isPoint);
    case kShapefile:
      return GetPointShapeAndType(recNo, values, lat, lon, isPoint);
    default:
      return false;
  }
}

bool TMapFile::ReadLocation(int recNo, QStringList* values, double& lat, double& lon) {
  bool isPoint = false;
  return ReadRow(recNo, values, lat, lon, isPoint);
}

void TMapFile::GetExtents(double& minLat, double& minLon, double& maxLat, double& maxLon) {
  switch (kind_) {
    case kMapInfoTable:
      GetTableExtents(minLat, minLon, maxLat, maxLon);
      break;
    case kShapefile:
      minLon = GetLEDouble(&shpHeader_[36]);
      minLat = GetLEDouble(&shpHeader_[44]);
      maxLon = GetLEDouble(&shpHeader_[52]);
      maxLat = GetLEDouble(&shpHeader_[60]);
      break;
    default:
      break;
  }
}

int TMapFile::GetPartCount(int recNo) {
  switch (kind_) {
    case kMapInfoTable:
      return GetTablePartCount(recNo);
    case kShapefile: {
      double lat = 0, lon = 0;
      bool isPoint = false;
      GetPointShapeAndType(recNo, nullptr, lat, lon, isPoint);
      return static_cast<int>(partStarts_.size());
    }
    default:
      return 0;
  }
}

int TMapFile::GetPartLength(int part) const {
  if (part < 0 || static_cast<std::size_t>(part) >= partStarts_.size()) return 0;
  const std::size_t p = static_cast<std::size_t>(part);
  const std::int32_t end = p + 1 < partStarts_.size() ? partStarts_[p + 1] : static_cast<std::int32_t>(vertices_.size());
  return end - partStarts_[p];
}

void TMapFile::GetVertex(int part, int index, double& lon, double& lat) const {
  if (index < 0 || index >= GetPartLength(part))
    throw std::out_of_range("TMapFile.GetVertex: part " + FormatInt(part) + " has no vertex " + FormatInt(index));
  const QPointF& v = vertices_[static_cast<std::size_t>(partStarts_[static_cast<std::size_t>(part)] + index)];
  lon = v.x();
  lat = v.y();
}

// ---------------------------------------------------------------------------------------------
// MapInfo tables

QStringList TMapFile::FileExtensions(std::uint8_t kind, int tableType) {
  switch (kind) {
    case kMapInfoTable:
      return {".tab", tableType == kDBaseTable ? ".dbf" : ".dat", ".id", ".map", ".ind"};
    case kShapefile:
      return {".shp", ".shx", ".dbf"};
    case kDBase:
      return {".dbf"};
    case kCommaSeparated:
      return {".csv"};
    case kAgLeaderTarget:
      return {".tgt"};
    case kMapInfoInterchange:
      return {".mif", ".mid"};
    default:
      return {};
  }
}

TMITable& TMapFile::Table() {
  if (!table_ || reading_) throw std::logic_error("TMapFile.Table: no MapInfo table is being written");
  return *table_;
}

void TMapFile::CreateMapInfoTable() {
  for (const QString& extension : FileExtensions(kMapInfoTable, tableType_)) QFile::remove(basePath_ + extension);
  table_ = std::make_unique<TMITable>();
  table_->SetTableType(tableType_);
  table_->ColumnNames() = fieldNames_;
  table_->ColumnTypes() = fieldTypes_;
  table_->CreateTable(FilePath(".tab"));
}

void TMapFile::AddTableRow(bool isPoint, double lat, double lon, int size, int shape, int color,
                           const TCorners* corners) {
  if (isPoint) {
    TMIPoint& point = table_->Point();
    point.SetPoint({lon, lat});
    point.Point().SymbolShape = static_cast<std::int16_t>(shape);
    point.Point().SymbolColor = color;
    point.Point().SymbolSize = static_cast<std::int16_t>(size);
    table_->AddRow(rowText_, point.Point());
    return;
  }
  // One region object serves every square: made once, its five vertices moved for each.
  TMIRegionHandler& region = table_->RegionHandler();
  if (region.GetPolygonCount() != 1) {
    region.NewRegion();
    region.SetPen({1, 2, 0, 0});
    region.SetBrush({2, 0xFFFFFF, 0, 0});
    TMIPoly& polygon = region.GetPolygon(region.AddPolygon());
    for (int i = 0; i < 5; ++i) polygon.AddVertex();
  }
  TMIPoly& polygon = region.GetPolygon(0);
  for (int i = 0; i < 5; ++i) polygon.SetVertex(i, {(*corners)[i % 4].x(), (*corners)[i % 4].y()});
  table_->AddRow(rowText_, *region.Region());
}

void TMapFile::OpenMapInfoTable() {
  table_ = std::make_unique<TMITable>();
  table_->OpenRead(FindSibling(".tab"));
  table_->SetCoordSys(104);
  objectCount_ = table_->GetRowCount();
  fieldNames_ = table_->ColumnNames();
  fieldTypes_ = table_->ColumnTypes();
  descriptors_.clear();
  for (int i = 0; i < fieldNames_.size(); ++i) {
    const QString& type = fieldTypes_[i];
    // The numbers between "(" and "," (or ")") and between "," and ")".
    const qsizetype open = type.indexOf(QLatin1Char('(')), comma = type.indexOf(QLatin1Char(','));
    const qsizetype close = type.indexOf(QLatin1Char(')'));
    const int first = open < 0 ? 0 : type.mid(open + 1, (comma > open ? comma : close) - open - 1).trimmed().toInt();
    const int second = comma < 0 ? 0 : type.mid(comma + 1, close - comma - 1).trimmed().toInt();
    TDBFFieldDescriptor d;
    d.Name = fieldNames_[i].left(10).toStdString();
    const QString kind = type.left(4).toLower();
    if (kind == QLatin1String("char")) {
      d.Type = 'C', d.Width = static_cast<std::uint8_t>(first);
    } else if (kind == QLatin1String("deci")) {
      d.Type = 'N', d.Width = static_cast<std::uint8_t>(first), d.Decimals = static_cast<std::uint8_t>(second);
    } else if (kind == QLatin1String("inte")) {
      d.Type = 'N', d.Width = 11;
    } else if (kind == QLatin1String("smal")) {
      d.Type = 'N', d.Width = 6;
    } else if (kind == QLatin1String("date")) {
      d.Type = 'D', d.Width = 8;
    } else if (kind == QLatin1String("logi")) {
      d.Type = 'L', d.Width = 1;
    } else if (kind == QLatin1String("floa")) {
      d.Type = 'N', d.Width = 19, d.Decimals = 9;
    }
    descriptors_.push_back(d);
  }
}

bool TMapFile::ReadTableRow(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint) {
  if (!table_) return false;
  return table_->ReadRow(recNo, values, lat, lon, isPoint);
}

void TMapFile::GetTableExtents(double& minLat, double& minLon, double& maxLat, double& maxLon) {
  if (table_) table_->GetExtents(minLat, minLon, maxLat, maxLon);
}

int TMapFile::GetTablePartCount(int recNo) {
  partStarts_.clear();
  vertices_.clear();
  if (!table_) return 0;
  mfal::ObjectRecord object;
  try {
    table_->FetchRow(recNo, nullptr, object);
  } catch (const EMFALDeletedRecordError&) {
    return 0;
  }
  if (object.Code != mfal::kObjectRegion) return 0;
  for (const mfal::PolygonRecord& polygon : object.Polygons) {
    partStarts_.push_back(static_cast<std::int32_t>(vertices_.size()));
    for (const mfal::Vertex& v : polygon.Vertices) vertices_.emplace_back(v.X, v.Y);
  }
  return static_cast<int>(partStarts_.size());
}

}  // namespace quorvan
