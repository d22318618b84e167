/*
 * Holds the field list that the vector formats share, plus the text helpers they use to write
 * values. TVectorFields keeps three parallel lists with one entry per field: the caller's name,
 * the type text that MapInfo headers take, and a dBase descriptor whose unique upper-case name has
 * at most 10 characters. Add builds all three from a type name, and AddRead takes them as a reader
 * found them. Text turns a QVariant into the fixed-width text that a field's descriptor asks for.
 */
#include "mapsets/io/vector/VectorFields.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <stdexcept>

#include "mapsets/io/WindowsLatin1.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr std::size_t kMaxFields = 256;
constexpr int kMaxWidth = 255;

// Bool is left out here; Text treats it as a number only in fields other than 'L'.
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

// Only ASCII letters count, so MakeFieldName turns accented letters into "_".
bool IsLetter(QChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

QString AsciiUpper(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    if (c >= 'a' && c <= 'z') c = QChar(c.unicode() - 'a' + 'A');
  return out;
}

}  // namespace

QString MakeFieldName(const QString& name) {
  // The name is cut before replacement, so the result never exceeds 31 characters.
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
    // For example, "TABLE.POPULATION" (16 characters) becomes "POPULATION". A short "A.B" keeps
    // its dot here, and MakeFieldName then gives "A_B".
    const qsizetype dot = upper.indexOf(QLatin1Char('.'));
    if (dot >= 0) upper = upper.mid(dot + 1);
  }
  return MakeFieldName(upper);
}

QString LegalUniqueName(QString name, int maxLength, const QStringList& taken) {
  // An empty name becomes "FIELD", and "2nd" becomes "F2nd".
  if (name.isEmpty()) name = QStringLiteral("FIELD");
  if (!IsLetter(name.front())) name.prepend(QLatin1Char('F'));
  name.truncate(maxLength);
  QString candidate = name;
  for (int n = 1; taken.contains(candidate, Qt::CaseInsensitive); ++n) {
    const QString suffix = QLatin1Char('_') + QString::number(n);
    // The suffix replaces the tail so the result keeps within maxLength. With 10 and "POPULATION"
    // taken, the result is "POPULATI_1", and n rises until a name is free.
    candidate = name.left(maxLength - suffix.size()) + suffix;
  }
  return candidate;
}

bool IsNumberValue(const QVariant& value) { return IsNumberType(value.typeId()); }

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

void TVectorFields::Add(const QString& name, const QString& typeName, int width, std::uint8_t decimals) {
  TDBFFieldDescriptor d;
  QString typeText;
  const QString type = typeName.toLower();
  // The caller's spelling of the type is kept, for example "Integer ;", with the semicolon a
  // MapInfo column line ends with.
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
  // Only Char and Decimal take the caller's width; every other type has a fixed width.
  if (type == QLatin1String("char") || type == QLatin1String("decimal")) {
    if (width < 1 || width > kMaxWidth)
      throw std::runtime_error(QStringLiteral("Field \"%1\": the width %2 is outside 1 to 255.")
                                   .arg(name)
                                   .arg(width)
                                   .toStdString());
    d.Width = static_cast<std::uint8_t>(width);
  }
  // Both throws happen before anything is appended, so a failing Add leaves the three lists as
  // they were.
  if (descriptors_.size() >= kMaxFields) throw std::runtime_error("A data file holds at most 256 fields.");
  QStringList taken;
  for (const auto& other : descriptors_) taken << QString::fromStdString(other.Name);
  // For example, "Population density" becomes "POPULATION_DENSITY", is cut to "POPULATION", and
  // gains "_1"-style suffixes only if that name is taken.
  d.Name = LegalUniqueName(MakeDBFFieldName(name).left(10), 10, taken).toStdString();
  descriptors_.push_back(d);
  names_ << name;
  types_ << typeText;
}

void TVectorFields::AddRead(const QString& name, const QString& typeText, const TDBFFieldDescriptor& descriptor) {
  // Nothing is checked here; the descriptor is stored as given.
  descriptors_.push_back(descriptor);
  names_ << name;
  types_ << typeText;
}

void TVectorFields::Clear() {
  descriptors_.clear();
  names_.clear();
  types_.clear();
}

std::string TVectorFields::Text(int index, const QVariant& value, TDateText dates) const {
  std::string text;
  Text(index, value, dates, text);
  return text;
}

void TVectorFields::Text(int index, const QVariant& value, TDateText dates, std::string& text) const {
  const TDBFFieldDescriptor& d = Descriptor(index);
  const int type = value.typeId();
  text.clear();
  // A Bool in a field other than 'L' is written as the number 1 or 0.
  if (IsNumberType(type) || (type == QMetaType::Bool && d.Type != 'L')) {
    const double v = type == QMetaType::Double ? *static_cast<const double*>(value.constData()) : value.toDouble();
    if (!std::isfinite(v)) {  // nothing fits a dBase number
      text.assign(d.Width, ' ');
      return;
    }
    // For example, 3.14159 in an 'N' field of width 8 with 2 decimals gives "3.14", padded to "
    // 3.14". A longer number is kept whole.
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
    // An invalid date gives eight zeros.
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
      // An eight-character text, such as the YYYYMMDD built above, is kept as it is.
      if (text.size() == 8) return;
      if (text.size() == 10) {
        if (dates == TDateText::AsGiven) return;
        text = text.substr(6, 4) + text.substr(0, 2) + text.substr(3, 2);  // MM/DD/YYYY to YYYYMMDD
        return;
      }
      // A date text of any other length is written as eight zeros.
      text = "00000000";
      return;
    default:
      // Every type other than 'C' and 'D' is right-justified to the field width.
      Justify(text, d.Width, false);
      return;
  }
}

}  // namespace quorvan
