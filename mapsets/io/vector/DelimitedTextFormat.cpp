/*
 * Reads points from delimited text. Open loads the whole file into text_ and records where each
 * non-blank line begins, the first being the line of names. It then settles the delimiter, names
 * the columns and finds the X and Y columns from the settings. One pass over every row then types
 * the columns and takes the extent of the positions. ReadRow and GetExtents work from text_, rows_
 * and what Open found, so Open must come first. SplitRow splits a row for all of them.
 */
#include "mapsets/io/vector/DelimitedTextFormat.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

#include "mapsets/io/InOutError.h"
#include "platform/files/RegularFile.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

// Candidates in order: on a tie, the earlier one wins.
constexpr char kDelimiters[] = {',', ';', '\t', '|'};

bool IsBlankLine(const QByteArray& text, qsizetype from, qsizetype to) {
  for (qsizetype i = from; i < to; ++i)
    if (text[i] != ' ' && text[i] != '\t' && text[i] != '\r') return false;
  return true;
}

// A number as the file writes it: with a decimal point, or (where the delimiter is not a
// comma) a decimal comma.
bool ParseNumberText(const QString& text, bool decimalComma, double& value) {
  const std::string s = text.toStdString();
  if (ParseDouble(s, value)) return true;
  // A decimal comma is taken only with exactly one comma and no point: "3,5" gives 3.5, while
  // "1,234.5" and "1,2,3" are no numbers.
  if (!decimalComma || std::count(s.begin(), s.end(), ',') != 1 || s.find('.') != std::string::npos) return false;
  std::string point = s;
  std::replace(point.begin(), point.end(), ',', '.');
  return ParseDouble(point, value);
}

}  // namespace

bool IsMissingValueText(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() || t.compare(QLatin1String("NA"), Qt::CaseInsensitive) == 0 ||
         t.compare(QLatin1String("NaN"), Qt::CaseInsensitive) == 0 ||
         t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
}

void TDelimitedTextFormat::Create(const QString&, const QDateTime&) {
  StartCreating();
  throw std::runtime_error("Delimited text is read, not written.");
}

void TDelimitedTextFormat::AddSetting(const QString& name, const QVariant& value) {
  if (name.compare(QLatin1String("XColumn"), Qt::CaseInsensitive) == 0) xName_ = value.toString().trimmed();
  if (name.compare(QLatin1String("YColumn"), Qt::CaseInsensitive) == 0) yName_ = value.toString().trimmed();
  if (name.compare(QLatin1String("Delimiter"), Qt::CaseInsensitive) == 0) {
    const QString d = value.toString();
    // Only a single ASCII character is taken; any other value leaves the delimiter as it was, 0
    // meaning Open finds it.
    if (d.size() == 1 && d[0].unicode() < 128) delimiter_ = char(d[0].unicode());
  }
}

int TDelimitedTextFormat::Open() {
  const QString path = files_.fileName;
  // Only a regular file: a FIFO would block the reader, a device or a file of /proc (which
  // says it is empty) feed it for ever.
  std::string why;
  if (!ReadRegularFile(QFile::encodeName(path).toStdString(), kMaxFileSize, text_, &why))
    throw EInOutError("Cannot read file \"" + path.toStdString() + "\" as delimited text: " + why + ".");
  // The UTF-8 byte-order mark is dropped, so the first column name does not begin with it.
  if (text_.startsWith("\xEF\xBB\xBF")) text_.remove(0, 3);

  // Where the lines begin, line breaks inside quotes being part of their field.
  rows_.clear();
  qsizetype header = -1;
  bool quoted = false;
  qsizetype start = 0;
  const qsizetype size = text_.size();
  // Runs to size inclusive, so a last line without a line break ends too.
  for (qsizetype i = 0; i <= size; ++i) {
    const bool end = i == size;
    // A doubled quote flips the state twice and so leaves it as it was.
    if (!end && text_[i] == '"') quoted = !quoted;
    if (!end && (quoted || text_[i] != '\n')) continue;
    // Blank lines are skipped; the first other line is the line of names, and the later ones are
    // rows.
    if (!IsBlankLine(text_, start, i)) {
      if (header < 0)
        header = start;
      else
        rows_.push_back(start);
    }
    start = i + 1;
    quoted = false;  // a quote left open ends with the text
  }
  if (header < 0) throw std::runtime_error("The file \"" + path.toStdString() + "\" holds no line of column names.");
  if (rows_.size() > std::size_t(INT_MAX)) throw std::runtime_error("The file \"" + path.toStdString() + "\" has too many rows.");

  // Without a setting, the candidate found most often in the names line outside quotes wins:
  // "a;b;c" gives ';' with a count of 2. When none is found, the comma stays.
  if (delimiter_ == 0) {
    int best = 0;
    delimiter_ = ',';
    for (char d : kDelimiters) {
      int count = 0;
      bool inQuotes = false;
      for (qsizetype i = header; i < size && (inQuotes || text_[i] != '\n'); ++i) {
        if (text_[i] == '"') inQuotes = !inQuotes;
        count += !inQuotes && text_[i] == d;
      }
      if (count > best) {
        best = count;
        delimiter_ = d;
      }
    }
  }

  QStringList names;
  SplitRow(header, names);
  for (int i = 0; i < names.size(); ++i) {
    // An empty name becomes "Column n", with n counted from 1.
    if (names[i].isEmpty()) names[i] = QStringLiteral("Column %1").arg(i + 1);
    const QString base = names[i];
    // A repeated name gets _2, _3 and so on: three columns named "x" become x, x_2 and x_3.
    for (int n = 2; names.indexOf(names[i]) < i; ++n) names[i] = base + QStringLiteral("_%1").arg(n);
  }
  xColumn_ = ColumnNamed(names, xName_);
  yColumn_ = ColumnNamed(names, yName_);
  // An X or Y column that is named but not found is refused; one not named stays -1 and gives no
  // positions.
  for (const auto& [setting, column] : {std::pair{xName_, xColumn_}, std::pair{yName_, yColumn_}})
    if (!setting.isEmpty() && column < 0)
      throw std::runtime_error("The file \"" + path.toStdString() + "\" has no column named \"" + setting.toStdString() +
                               "\".");

  // Which columns hold numbers only, how wide the texts are, and the extent of the positions.
  const qsizetype count = names.size();
  // A column counts as numeric until one of its texts fails to parse, and only if it has some
  // value that is not missing.
  std::vector<bool> numeric(std::size_t(count), true), anyValue(std::size_t(count), false);
  std::vector<int> width(std::size_t(count), 1);
  // A semicolon, tab or bar delimiter lets numbers use a decimal comma; a comma delimiter does
  // not.
  const bool decimalComma = delimiter_ != ',';
  QStringList fields;
  // From nothing: positions beyond 180 by 90 must show their own least values.
  minX_ = minY_ = HUGE_VAL, maxX_ = maxY_ = -HUGE_VAL;
  for (qsizetype start : rows_) {
    SplitRow(start, fields);
    // Fields beyond the names are ignored; a short row leaves its last columns untouched.
    for (qsizetype c = 0; c < count && c < fields.size(); ++c) {
      const QString& f = fields[c];
      if (IsMissingValueText(f)) continue;
      anyValue[std::size_t(c)] = true;
      // Widths are counted in characters and capped at 254.
      width[std::size_t(c)] = std::max(width[std::size_t(c)], int(std::min<qsizetype>(f.size(), 254)));
      double v = 0;
      if (numeric[std::size_t(c)] && !ParseNumberText(f, decimalComma, v)) numeric[std::size_t(c)] = false;
    }
    double x = 0, y = 0;
    if (Position(fields, x, y)) {
      minX_ = std::min(minX_, x), maxX_ = std::max(maxX_, x);
      minY_ = std::min(minY_, y), maxY_ = std::max(maxY_, y);
    }
  }
  // When no row has a position, min stays above max, and the empty box is used.
  if (!(minX_ <= maxX_)) minX_ = 180, minY_ = 90, maxX_ = -180, maxY_ = -90;
  fields_.Clear();
  for (qsizetype c = 0; c < count; ++c) {
    TDBFFieldDescriptor d;
    d.Name = MakeDBFFieldName(names[c]).left(10).toStdString();
    const bool number = numeric[std::size_t(c)] && anyValue[std::size_t(c)];
    d.Type = number ? 'N' : 'C';
    // Numbers get width 19 with 9 decimals; a column with no value at all is text.
    d.Width = number ? 19 : std::uint8_t(width[std::size_t(c)]);
    d.Decimals = number ? 9 : 0;
    fields_.AddRead(names[c], number ? QStringLiteral("Float ;") : QStringLiteral("Char (%1) ;").arg(d.Width), d);
  }
  return int(rows_.size());
}

void TDelimitedTextFormat::SplitRow(qsizetype start, QStringList& fields) const {
  fields.clear();
  const qsizetype size = text_.size();
  QByteArray field;
  qsizetype i = start;
  while (true) {
    field.clear();
    while (i < size && text_[i] == ' ') ++i;
    bool wasQuoted = false;
    if (i < size && text_[i] == '"') {
      wasQuoted = true;
      for (++i; i < size; ++i) {
        if (text_[i] == '"') {
          if (i + 1 < size && text_[i + 1] == '"') {
            field.append('"');
            ++i;
            continue;
          }
          ++i;
          break;
        }
        field.append(text_[i]);
      }
    }
    // Unquoted text, or what follows a closing quote, up to the delimiter or the line's end.
    while (i < size && text_[i] != delimiter_ && text_[i] != '\n') field.append(text_[i++]);
    QString value = QString::fromUtf8(field);
    // Unquoted text is trimmed, which drops the CR of a CR LF line; quoted text loses only its
    // trailing CRs and blanks.
    if (!wasQuoted) {
      value = value.trimmed();
    } else {
      while (value.endsWith(QLatin1Char('\r')) || value.endsWith(QLatin1Char(' '))) value.chop(1);
    }
    fields.append(value);
    // A line break or the end of the text ends the row.
    if (i >= size || text_[i] == '\n') break;
    ++i;  // the delimiter
  }
}

int TDelimitedTextFormat::ColumnNamed(const QStringList& names, const QString& name) {
  if (name.isEmpty()) return -1;
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool TDelimitedTextFormat::Position(const QStringList& fields, double& x, double& y) const {
  // A position needs both columns set and present in the row, and both texts must be numbers.
  if (xColumn_ < 0 || yColumn_ < 0 || xColumn_ >= fields.size() || yColumn_ >= fields.size()) return false;
  const bool decimalComma = delimiter_ != ',';
  return ParseNumberText(fields[xColumn_], decimalComma, x) && ParseNumberText(fields[yColumn_], decimalComma, y);
}

bool TDelimitedTextFormat::ReadRow(int recNo, QStringList* values, double& lat, double& lon, bool& isPoint) {
  isPoint = true;
  if (recNo < 1 || std::size_t(recNo) > rows_.size()) return false;
  QStringList fields;
  SplitRow(rows_[std::size_t(recNo - 1)], fields);
  while (fields.size() < fields_.Count()) fields.append(QString());
  if (values) {
    *values = fields.mid(0, fields_.Count());
    // Numbers as the program reads them: a decimal comma becomes a point, a missing value
    // nothing.
    for (int c = 0; c < fields_.Count(); ++c) {
      // Only numeric columns are changed: "3,5" becomes "3.5", and "NA" becomes empty.
      if (fields_.Descriptor(c).Type != 'N') continue;
      QString& text = (*values)[c];
      if (IsMissingValueText(text))
        text.clear();
      else
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    }
  }
  double x = 0, y = 0;
  // A row without a position returns false, though its values are filled all the same.
  if (!Position(fields, x, y)) return false;
  lon = x;
  lat = y;
  return true;
}

void TDelimitedTextFormat::GetExtents(double& minLat, double& minLon, double& maxLat, double& maxLon) {
  minLat = minY_;
  minLon = minX_;
  maxLat = maxY_;
  maxLon = maxX_;
}

}  // namespace quorvan
