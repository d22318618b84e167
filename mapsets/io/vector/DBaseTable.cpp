/*
 * Writes and reads dBase tables through one BinaryFile. Writing runs Create, then WriteField for
 * each field of each object, which gathers texts in recordTexts_ until the last field writes the
 * record, then Close. A value too long for its field, other than a date or logical, makes
 * WidenFields lay out again every row already written and update the widths in the file, so
 * records stay fixed-length. Reading runs OpenRead and then ReadStructure, which fills the fields
 * and keeps the header that ReadRecord takes its lengths from.
 */
#include "mapsets/io/vector/DBaseTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "mapsets/io/InOutError.h"
#include "mapsets/io/WindowsLatin1.h"
#include "mapsets/io/vector/ByteOrder.h"
#include "mapsets/io/vector/VectorFormat.h"
#include "platform/text/NumberText.h"

namespace quorvan {

using namespace byte_order;

namespace {
constexpr std::size_t kMaxWidth = 255;
}

void TDBaseTable::Create(const QString& path, const QDate& created) {
  const auto& descriptors = fields_.Descriptors();
  header_.fill(0);
  header_[0] = 3;
  // Bytes 1 to 3 hold the date: the year less 1900, the month and the day.
  header_[1] = static_cast<std::uint8_t>(created.year() - 1900);
  header_[2] = static_cast<std::uint8_t>(created.month());
  header_[3] = static_cast<std::uint8_t>(created.day());
  // Header length: 32 bytes of header, 32 per descriptor and the 0x0D byte, so three fields give
  // 129.
  PutLE16(&header_[8], static_cast<std::uint16_t>(32 * descriptors.size() + 33));
  // The record length counts the deletion flag byte, so widths 10 and 8 give 19.
  std::size_t recordLength = 1;
  for (const auto& d : descriptors) recordLength += d.Width;
  PutLE16(&header_[10], static_cast<std::uint16_t>(recordLength));

  // Marks the file as written, so Close adds the pending record, 0x1A and the record count.
  writing_ = true;
  file_.Create(path);
  file_.Append(header_.data(), header_.size());
  for (const auto& d : descriptors) {
    std::uint8_t raw[32] = {};
    // At most 10 name bytes are copied; byte 10 and the rest stay zero, so the name always ends
    // with a NUL.
    std::memcpy(raw, d.Name.data(), std::min<std::size_t>(d.Name.size(), 10));
    raw[11] = static_cast<std::uint8_t>(d.Type);
    raw[16] = d.Width;
    raw[17] = d.Decimals;
    file_.Append(raw, sizeof raw);
  }
  // Ends the descriptors; the first record starts right after this byte, at the header length.
  file_.Append("\x0D", 1);
}

void TDBaseTable::WriteField(int index, const QVariant& value, bool last) {
  // A new record starts at field 0 or when none is open, with every text emptied, so a field not
  // given is written blank.
  if (index == 0 || !recordOpen_) {
    recordTexts_.resize(fields_.Descriptors().size());
    for (std::string& text : recordTexts_) text.clear();
    recordOpen_ = true;
  }
  fields_.Text(index, value, TDateText::YearMonthDay, recordTexts_[static_cast<std::size_t>(index)]);
  if (last) WriteRecord();
}

void TDBaseTable::WriteRecord() {
  recordOpen_ = false;
  const auto& descriptors = fields_.Descriptors();
  std::vector<std::size_t> needed(descriptors.size(), 0);
  bool widen = false;
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    const auto& d = descriptors[i];
    // Date and logical texts never widen their field; any other type's text longer than its field
    // asks for its own length.
    if (d.Type != 'D' && d.Type != 'L' && recordTexts_[i].size() > d.Width) {
      needed[i] = recordTexts_[i].size();
      widen = true;
    }
  }
  if (widen) WidenFields(needed);
  std::string& record = recordBuffer_;
  record.assign(1, ' ');
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    const auto& d = descriptors[i];
    const std::string& text = recordTexts_[i];
    const std::size_t length = std::min<std::size_t>(text.size(), d.Width);  // cuts only 'D' and 'L'
    // Text fields are left-aligned and padded after; every other type is right-aligned, so "42" in
    // width 5 gives three blanks, then 42.
    if (d.Type == 'C') {
      record.append(text, 0, length).append(d.Width - length, ' ');
    } else {
      record.append(d.Width - length, ' ').append(text, 0, length);
    }
  }
  file_.Append(record);
  ++records_;
}

// A value longer than its field would shift every later field of the row: the field grows
// to fit instead, and the rows already written are laid out again at the new width.
void TDBaseTable::WidenFields(const std::vector<std::size_t>& needed) {
  const auto& descriptors = fields_.Descriptors();
  std::vector<std::size_t> oldWidths, newWidths;
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    oldWidths.push_back(descriptors[i].Width);
    newWidths.push_back(std::max<std::size_t>(descriptors[i].Width, needed[i]));
    if (newWidths.back() > kMaxWidth) {
      throw std::runtime_error("The value of field \"" + fields_.Names()[static_cast<qsizetype>(i)].toStdString() +
                               "\" is " + FormatInt(static_cast<long long>(needed[i])) +
                               " characters long; a dBase field holds at most 255.");
    }
  }
  std::size_t oldLength = 1, newLength = 1;
  for (std::size_t i = 0; i < oldWidths.size(); ++i) {
    oldLength += oldWidths[i];
    newLength += newWidths[i];
  }
  const std::int64_t headerLength = 32 * static_cast<std::int64_t>(descriptors.size()) + 33;
  // From the last row back, so no row is overwritten before it has been read.
  const std::int64_t chunk = std::max<std::int64_t>(1, (1 << 20) / static_cast<std::int64_t>(newLength));
  std::string oldRows, newRows;
  for (std::int64_t end = records_; end > 0;) {
    const std::int64_t start = std::max<std::int64_t>(0, end - chunk);
    const auto count = static_cast<std::size_t>(end - start);
    oldRows.resize(count * oldLength);
    file_.ReadAt(headerLength + start * static_cast<std::int64_t>(oldLength), oldRows.data(), oldRows.size());
    newRows.assign(count * newLength, ' ');
    for (std::size_t r = 0; r < count; ++r) {
      const char* from = oldRows.data() + r * oldLength;
      char* to = newRows.data() + r * newLength;
      *to++ = *from++;  // deletion flag
      for (std::size_t i = 0; i < oldWidths.size(); ++i) {
        const std::size_t pad = newWidths[i] - oldWidths[i];
        // Text keeps its place at the left with blanks after it. Other types move right by the
        // added width, so widening from 5 to 8 puts "   42" at offset 3 of the new field.
        std::memcpy(to + (descriptors[i].Type == 'C' ? 0 : pad), from, oldWidths[i]);
        from += oldWidths[i];
        to += newWidths[i];
      }
    }
    file_.WriteAt(headerLength + start * static_cast<std::int64_t>(newLength), newRows.data(), newRows.size());
    end = start;
  }
  // Each field's width byte sits at offset 16 of its descriptor, which starts at 32 + 32 × i.
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    fields_.SetWidth(static_cast<int>(i), static_cast<std::uint8_t>(newWidths[i]));
    file_.WriteAt(32 + 32 * static_cast<std::int64_t>(i) + 16, &descriptors[i].Width, 1);
  }
  PutLE16(&header_[10], static_cast<std::uint16_t>(newLength));
  file_.WriteAt(10, &header_[10], 2);
}

void TDBaseTable::Close(TCloseSteps& close) {
  if (!file_.IsOpen()) return;
  close([&] {
    if (!writing_) return;
    // An object whose last field never came still gets its record written.
    if (recordOpen_) WriteRecord();
    file_.Append("\x1A", 1);
    std::uint8_t count[4];
    // The record count goes to bytes 4 to 7, little-endian, now that it is final.
    PutLE32(count, static_cast<std::uint32_t>(records_));
    file_.WriteAt(4, count, 4);
  });
  close([&] { file_.Close(); });
}

void TDBaseTable::OpenRead(const QString& path) { file_.OpenRead(path); }

int TDBaseTable::ReadStructure() {
  // The 32-byte header stays in header_, which ReadRecord takes its header and record lengths
  // from.
  file_.ReadAt(0, header_.data(), header_.size());
  const std::uint32_t records = GetLE32(&header_[4]);
  if (records > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
    throw EInOutError("\"" + file_.Path().toStdString() + "\" is not a dBase file: its record count is out of range.");

  // The field count comes from the header length: (129 − 1) / 32 − 1 gives 3.
  const int fieldCount = (GetLE16(&header_[8]) - 1) / 32 - 1;
  fields_.Clear();
  for (int i = 0; i < fieldCount; ++i) {
    std::uint8_t raw[32];
    file_.ReadAt(32 + 32 * static_cast<std::int64_t>(i), raw, sizeof raw);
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
    fields_.AddRead(FromWindowsLatin1(d.Name), typeText, d);
  }
  return static_cast<int>(records);
}

void TDBaseTable::ReadRecord(int recNo, QStringList& values) {
  // Both lengths come from the file's own header, so record 3 of a table with header 129 and
  // length 19 starts at 129 + 2 × 19 = 167.
  const std::int64_t headerLength = GetLE16(&header_[8]);
  const std::size_t recordLength = GetLE16(&header_[10]);
  std::string record(recordLength, '\0');
  file_.ReadAt((recNo - 1) * static_cast<std::int64_t>(recordLength) + headerLength, record.data(), recordLength);
  record.resize(strnlen(record.data(), record.size()));
  values.clear();
  std::size_t position = 1;
  for (const auto& d : fields_.Descriptors()) {
    // A field that starts beyond the record's cut end reads as empty text.
    std::string text = position < record.size() ? record.substr(position, d.Width) : std::string();
    TrimTrailingBlanks(text);
    values.append(FromWindowsLatin1(text));
    position += d.Width;
  }
}

}  // namespace quorvan
