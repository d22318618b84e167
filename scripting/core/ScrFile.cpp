#include "scripting/core/ScrFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string_view>

#include "mapsets/io/WindowsLatin1.h"
#include "platform/files/RegularFile.h"
#include "platform/files/SavedFile.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

constexpr int kColumns = 5;
// Far beyond any script a user writes by hand or by dialog.
constexpr std::uint64_t kMaxScriptFileBytes = 64 << 20;
const std::array<QString, 4> kHeaders{QStringLiteral("Operation"), QStringLiteral("Operation Detail"),
                                      QStringLiteral("Display"), QStringLiteral("Clean Up")};

QString Decode(std::string_view bytes) {
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
  return utf8.hasError() ? FromWindowsLatin1(bytes) : text;
}

bool ParseCount(std::string_view text, int& out) { return ParseInt(text, out); }

QString Shortened(std::string_view line) {
  QString text = Decode(line.substr(0, 60));
  if (line.size() > 60) text += QStringLiteral("...");
  return text;
}

// Cell text to and from its one-line form. A line break is written TAB, backspace (the
// earlier program's CR LF); a lone backspace reads as LF. A TAB not followed by a backspace is
// a TAB the user typed (a NOTE's), so the writer writes every line break after such a TAB as
// TAB, backspace.
QString Unescape(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QChar(9) && i + 1 < text.size() && text[i + 1] == QChar(8)) {
      out += QStringLiteral("\r\n");
      ++i;
    } else if (c == QChar(8)) {
      out += QChar(10);
    } else if (c == QChar(13) && (i + 1 >= text.size() || text[i + 1] != QChar(10))) {
      // A lone CR is written back as a line break: read it as one, or a save changes the cell.
      out += QStringLiteral("\r\n");
    } else {
      out += c;
    }
  }
  return out;
}

void AppendEscaped(QByteArray& out, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      out += "\t\b";
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += i > 0 && bytes[i - 1] == '\t' ? "\t\b" : "\b";
    } else {
      out += c;
    }
  }
}

void AppendCell(QByteArray& out, int column, int row, const QString& text) {
  if (text.isEmpty()) return;
  out += QByteArray::number(column);
  out += ',';
  out += QByteArray::number(row);
  out += ',';
  AppendEscaped(out, text);
  out += "\r\n";
}

QString CellText(const TScriptRow& row, int column) {
  switch (column) {
    case 0: return row.Command;
    case 1: return row.Sentence;
    case 2: return row.Display;
    case 3: return row.CleanUp ? QStringLiteral("Y") : QString();
    default: return row.Equation;
  }
}

void SetCell(TScriptRow& row, int column, QString text) {
  switch (column) {
    case 0: row.Command = std::move(text); break;
    case 1: row.Sentence = std::move(text); break;
    case 2: row.Display = std::move(text); break;
    case 3: row.CleanUp = text == QLatin1String("Y"); break;
    default: row.Equation = std::move(text); break;
  }
}

}  // namespace

TScript ParseScriptText(const QByteArray& bytes, const QString& fileName) {
  std::string_view all(bytes.constData(), std::size_t(bytes.size()));
  // Editors that save UTF-8 may put a byte-order mark first.
  if (all.starts_with("\xEF\xBB\xBF")) all.remove_prefix(3);
  std::size_t pos = 0;
  int lineNumber = 0;
  auto nextLine = [&](std::string_view& line) {
    if (pos >= all.size()) return false;
    std::size_t end = all.find('\n', pos);
    if (end == std::string_view::npos) end = all.size();
    line = all.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = end + 1;
    ++lineNumber;
    return true;
  };
  auto corrupt = [&] { return EScriptFileError(QStringLiteral("File contains no data or corrupt file ") + fileName); };
  auto badLine = [&](std::string_view line) {
    return EScriptFileError(QStringLiteral("Line %1 of %2 is neither a column width nor a cell: %3")
                                .arg(lineNumber)
                                .arg(fileName, Shortened(line)));
  };

  std::string_view line;
  if (!nextLine(line)) throw corrupt();
  const std::size_t comma = line.find(',');
  int columns = 0, rows = 0;
  if (comma == std::string_view::npos || !ParseCount(line.substr(0, comma), columns) ||
      !ParseCount(line.substr(comma + 1), rows) || columns <= 0 || rows <= 0)
    throw corrupt();
  // A file cut short (a full disk, a broken copy) would otherwise open as a shorter script:
  // every line ends with a line end, and the last row is the one the first line counts.
  const auto cutShort = [&](const QString& why) {
    return EScriptFileError(QStringLiteral("The script file %1 is cut short: %2. It was not opened.").arg(fileName, why));
  };
  if (!all.ends_with('\n')) throw cutShort(QStringLiteral("its last line is incomplete"));

  TScript script;
  const int usedColumns = std::min(columns, kColumns);
  // Rows as the cells name them: a file may declare far more rows than it fills.
  std::map<int, TScriptRow> cells;
  int lastNamedRow = 0;
  while (nextLine(line)) {
    if (line.empty()) continue;
    const std::size_t first = line.find(',');
    if (line.starts_with("cw")) {
      int column = 0, width = 0;
      if (first == std::string_view::npos || first < 3 || !ParseInt(line.substr(3, first - 3), column) ||
          !ParseInt(line.substr(first + 1), width))
        throw badLine(line);
      if (column >= 0 && column < usedColumns && width >= 0) script.ColumnWidths[std::size_t(column)] = width;
      continue;
    }
    const std::size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
    int column = 0, row = 0;
    if (second == std::string_view::npos || !ParseInt(line.substr(0, first), column) ||
        !ParseInt(line.substr(first + 1, second - first - 1), row))
      throw badLine(line);
    if (column < 0 || column >= usedColumns || row < 1 || row >= rows) continue;  // the header row is fixed
    if (row > MaxScriptRows)
      throw EScriptFileError(
          QStringLiteral("The script file %1 holds more than %2 steps.").arg(fileName).arg(MaxScriptRows));
    lastNamedRow = std::max(lastNamedRow, row);
    auto [it, added] = cells.try_emplace(row, BlankRow());
    SetCell(it->second, column, Unescape(Decode(line.substr(second + 1))));
  }

  // Every row the first line counts holds a cell, except for the one blank row of an empty
  // script.
  if (lastNamedRow < rows - 1 && !(rows == 2 && lastNamedRow == 0))
    throw cutShort(QStringLiteral("its first line counts %1 steps, the file holds %2").arg(rows - 1).arg(lastNamedRow));
  // Trailing rows that hold nothing (empty cells, a clear box) are not written back: reading
  // them as rows would make a save change the script.
  while (!cells.empty() && cells.rbegin()->second == BlankRow()) cells.erase(std::prev(cells.end()));
  // The equation is a step's last cell: in a script of equations, a last step with a command but
  // none lost its tail. (The last step written back: rows of nothing after it are not. A script
  // without any equation, as one of fewer columns, reads and saves as it is.)
  const bool hasEquations =
      std::any_of(cells.begin(), cells.end(), [](const auto& row) { return !row.second.Equation.isEmpty(); });
  if (hasEquations && !cells.empty()) {
    const TScriptRow& last = cells.rbegin()->second;
    if (!last.Command.isEmpty() && last.Equation.isEmpty())
      throw cutShort(QStringLiteral("its last step has no equation"));
  }
  std::vector<TScriptRow> list(cells.empty() ? 0 : std::size_t(cells.rbegin()->first), BlankRow());
  for (auto& [row, cellsOfRow] : cells) list[std::size_t(row - 1)] = std::move(cellsOfRow);
  script.SetRows(std::move(list));
  return script;
}

TScript ReadScriptFile(const QString& fileName) {
  // Only a regular file: a FIFO would block the program, and a device or a file of /proc
  // (which says it is empty) fill its memory.
  std::string why;
  QByteArray bytes;
  if (!ReadRegularFile(QFile::encodeName(fileName).toStdString(), kMaxScriptFileBytes, bytes, &why)) {
    if (!QFileInfo::exists(fileName)) throw EScriptFileError(QStringLiteral("File ") + fileName + " not found");
    throw EScriptFileError(
        QStringLiteral("The script file %1 could not be read: %2").arg(fileName, QString::fromStdString(why)));
  }
  TScript script = ParseScriptText(bytes, fileName);
  script.Name = ScriptNameOfFile(fileName);
  script.FileName = fileName;
  return script;
}

QByteArray FormatScriptText(const TScript& script) {
  QByteArray out;
  out.reserve(64 + script.RowCount() * 160);
  // Trailing rows that write no cell are not counted: the reader takes a count beyond the last
  // row it finds for a file cut short. One row always stands.
  int rows = script.RowCount();
  const auto writesNothing = [&](int r) {
    for (int c = 0; c < kColumns; ++c)
      if (!CellText(script.Row(r), c).isEmpty()) return false;
    return true;
  };
  while (rows > 1 && writesNothing(rows)) --rows;
  out += QByteArray::number(kColumns) + ',' + QByteArray::number(rows + 1) + "\r\n";
  for (int c = 0; c < kColumns; ++c)
    out += "cw " + QByteArray::number(c) + ',' + QByteArray::number(script.ColumnWidths[std::size_t(c)]) + "\r\n";
  for (int c = 0; c < int(kHeaders.size()); ++c) AppendCell(out, c, 0, kHeaders[std::size_t(c)]);
  for (int r = 1; r <= rows; ++r)
    for (int c = 0; c < kColumns; ++c) AppendCell(out, c, r, CellText(script.Row(r), c));
  return out;
}

void WriteScriptFile(const QString& fileName, const TScript& script) {
  const QByteArray bytes = FormatScriptText(script);
  TSavedFile file(QFile::encodeName(fileName).toStdString());
  if (!file.Write(bytes.constData(), std::size_t(bytes.size())) || !file.Commit())
    throw EScriptFileError(QStringLiteral("The script could not be saved to %1: %2")
                               .arg(fileName, QString::fromStdString(file.Failure())));
}

}  // namespace quorvan
