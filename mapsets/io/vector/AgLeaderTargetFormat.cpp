/*
 * Writes a target raster file. Create checks that the first field is numeric, builds the
 * fixed-width header and the setup block from the named settings, and writes both. Each WriteField
 * then appends one rate code byte, and Close stores the checksum in the setup block's first two
 * bytes. The setup block fixes the rate scale and offset that RateToCode needs, so it must be
 * built before any rate is coded. The checksum is the 16-bit sum of the setup block from byte 2 on
 * and of the rate codes up to the grid's cell count.
 */
#include "mapsets/io/vector/AgLeaderTargetFormat.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "mapsets/io/WindowsLatin1.h"
#include "mapsets/io/vector/ByteOrder.h"
#include "platform/text/NumberText.h"

namespace quorvan {

using namespace byte_order;

namespace {

// A 32-bit setup field: the high 16 bits first, each half little-endian.
void PutTGT32(std::uint8_t* p, std::int32_t value) {
  // Example: 0x00012345 is stored as the bytes 01 00 45 23.
  const auto v = static_cast<std::uint32_t>(value);
  PutLE16(p, static_cast<std::uint16_t>(v >> 16));
  PutLE16(p + 2, static_cast<std::uint16_t>(v));
}

// Every rounding of the format goes to the nearest integer, halves to even.
double RoundEven(double v) { return std::nearbyint(v); }

constexpr const char* kSetupNames[] = {"LogInterval", "FldName",    "ProdName",   "Units",     "MinRate",
                                       "MaxRate",     "DefRate",    "Conversion", "GridMinLat", "GridMinLon",
                                       "GridSizeX",   "GridSizeY",  "CellSizeX",  "CellSizeY"};

}  // namespace

void TAgLeaderTargetFormat::AddSetting(const QString& name, const QVariant& value) {
  setupValues_.push_back({name, value});
}

QVariant TAgLeaderTargetFormat::SetupValue(const char* name) const {
  for (const auto& rec : setupValues_)
    if (rec.Name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return rec.Value;
  throw std::runtime_error(std::string("The target raster setting \"") + name + "\" is missing.");
}

void TAgLeaderTargetFormat::Create(const QString& description, const QDateTime& created) {
  if (fields_.Descriptor(0).Type != 'N')
    throw std::runtime_error("A target raster needs a numeric first field for its rates.");
  StartCreating();
  BuildHeader(description, created);
  // The lower-case spelling is removed before the upper-case file is made, so on a case-sensitive
  // file system the folder does not end up holding both.
  QFile::remove(files_.Path(".tgt"));
  tgt_.Create(files_.Path(".TGT"));
  tgt_.Append(header_.data(), header_.size());
  // The setup block starts here. Its first two bytes are later overwritten with the checksum,
  // which is why the sum below starts at index 2.
  checksumPosition_ = tgt_.Size();
  tgt_.Append(setupBlock_.data(), setupBlock_.size());
  checksum_ = 0;
  for (std::size_t i = 2; i < setupBlock_.size(); ++i) checksum_ = static_cast<std::uint16_t>(checksum_ + setupBlock_[i]);
}

void TAgLeaderTargetFormat::BuildHeader(const QString& description, const QDateTime& now) {
  const QDate date = now.date();
  auto put = [this](std::size_t at, std::string_view text) { std::memcpy(&header_[at], text.data(), text.size()); };
  header_.fill(' ');
  // Fixed texts go at fixed offsets over a blank-filled header. The description is cut to 32
  // characters of one byte each, so it stays within its slot.
  put(0, "AG LEADER TECHNOLOGY  ");
  put(22, "0000000001");
  put(32, ToWindowsLatin1(description.left(32)));
  put(64, "PALVORIN DESIGN");
  put(96, "PF3000 TARGET RASTER");
  const QTime time = now.time();
  // Twelve-hour clock: 00:xx gives 12 AM, and 13:05:09 gives "01", "05", "09" and PM, after the
  // month, the day and the four-digit year.
  const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
  put(128, ZeroPadded(date.month(), 2) + ZeroPadded(date.day(), 2) + ZeroPadded(date.year(), 4) +
               ZeroPadded(hour12, 2) + ZeroPadded(time.minute(), 2) + ZeroPadded(time.second(), 2) +
               (time.hour() < 12 ? "AM" : "PM"));
  FillSetupBlock();
}

void TAgLeaderTargetFormat::FillSetupBlock() {
  for (const char* name : kSetupNames) SetupValue(name);  // all fourteen, before any is used

  auto number = [this](const char* name) {
    const QVariant v = SetupValue(name);
    double out = 0;
    bool ok = false;
    // Numbers and booleans convert directly but must be finite; other values are parsed as number
    // text.
    if (IsNumberValue(v) || v.typeId() == QMetaType::Bool) {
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
    // Written as a negated test so that a NaN also fails.
    if (!(r >= low && r <= high))
      throw std::runtime_error(std::string("The target raster setting \"") + name +
                               "\" is out of the range the file format can hold.");
    return static_cast<std::int64_t>(r);
  };
  constexpr double kInt32Low = std::numeric_limits<std::int32_t>::min();
  constexpr double kInt32High = std::numeric_limits<std::int32_t>::max();
  auto text = [this](const char* name, std::size_t width) {
    std::string t = ToWindowsLatin1(SetupValue(name).toString().left(static_cast<qsizetype>(width)));
    // Cut to the field's width in characters and padded with spaces.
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
  // Scaled and rounded half to even: a cell size of 0.0005 becomes 500, and anything past 65535 is
  // refused.
  PutLE16(&setupBlock_[56], static_cast<std::uint16_t>(fitted("CellSizeY", number("CellSizeY") * 1e6, 0, 65535)));
  PutLE16(&setupBlock_[58], static_cast<std::uint16_t>(fitted("CellSizeX", number("CellSizeX") * 1e6, 0, 65535)));
  const auto columns = fitted("GridSizeX", number("GridSizeX"), 0, 65535);
  const auto rows = fitted("GridSizeY", number("GridSizeY"), 0, 65535);
  PutLE16(&setupBlock_[60], static_cast<std::uint16_t>(columns));
  PutLE16(&setupBlock_[62], static_cast<std::uint16_t>(rows));
  // Both factors are at most 65535, so the product fits the 64-bit count.
  gridCells_ = columns * rows;
  setupBlock_[65] = static_cast<std::uint8_t>(fitted("Units", number("Units"), 0, 255));

  minRate_ = number("MinRate");
  maxRate_ = number("MaxRate");
  conversion_ = number("Conversion");
  const double low = minRate_ * conversion_;
  const double high = maxRate_ * conversion_;
  PutTGT32(&setupBlock_[68], static_cast<std::int32_t>(fitted("MinRate", low * 1000, kInt32Low, kInt32High)));
  PutTGT32(&setupBlock_[72], static_cast<std::int32_t>(fitted("MaxRate", high * 1000, kInt32Low, kInt32High)));
  // Example: rates 10 to 264 with conversion 1 give a scale of (264-10)/254*10000 = 10000 and an
  // offset of -(264-2550)/254*10000 = 90000. RateToCode then maps 10 to code 1 and 264 to code
  // 255.
  const std::int64_t scale = fitted("MaxRate", (high - low) / 254 * 10000, kInt32Low, kInt32High);
  std::int64_t offset = fitted("MinRate", -(high - 255 * low) / 254 * 10000, kInt32Low, kInt32High);
  // A negative offset is stored as 0: rates 0 to 254 give -10000, which is kept as 0.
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
  // This comes last, because RateToCode refuses to run until scale_ is set.
  setupBlock_[64] = static_cast<std::uint8_t>(RateToCode(number("DefRate")));
}

int TAgLeaderTargetFormat::RateToCode(double rate) const {
  if (scale_ <= 0) throw std::logic_error("TMapFile.RateToCode: the target raster header is not built");
  // Zero and NaN both mean no application, so they give code 0 before any clamping.
  if (rate == 0 || std::isnan(rate)) return 0;
  // Clamped to the settings' range first, and the code is kept at least 1 afterwards, so only a
  // rate of exactly 0 or NaN gives code 0.
  rate = std::max(std::min(rate, maxRate_), minRate_);
  const double code = RoundEven((rate * conversion_ - offset_ / 10000.0) / (scale_ / 10000.0));
  // Code 0 means no application and a byte holds no more than 255.
  return static_cast<int>(std::clamp(code, 1.0, 255.0));
}

void TAgLeaderTargetFormat::WriteField(int index, const QVariant& value, bool) {
  // Only the first field, when numeric, carries data; calls for other fields write nothing.
  if (index != 0 || fields_.Descriptor(0).Type != 'N') return;
  double rate = 0;
  // An invalid (null) value leaves the rate at 0 and so writes code 0.
  if (IsNumberValue(value) || value.typeId() == QMetaType::Bool)
    rate = value.toDouble();
  else if (value.isValid() && !ParseDouble(value.toString().toStdString(), rate))
    throw std::runtime_error("The rate \"" + value.toString().toStdString() + "\" is not a number.");
  const auto code = static_cast<std::uint8_t>(RateToCode(rate));
  tgt_.Append(&code, 1);
  // Codes past the grid's cell count are still written but not added to the checksum.
  if (rateBytes_++ < gridCells_) checksum_ = static_cast<std::uint16_t>(checksum_ + code);
}

void TAgLeaderTargetFormat::Close() {
  if (!tgt_.IsOpen()) return;
  TCloseSteps close;
  // The checksum goes into its reserved bytes while the file is still open, and only then is the
  // file closed.
  close([&] {
    std::uint8_t sum[2];
    PutLE16(sum, checksum_);
    tgt_.WriteAt(checksumPosition_, sum, 2);
  });
  close([&] { tgt_.Close(); });
  close.Finish();
}

}  // namespace quorvan
