#include "mapsets/io/RasterTable.h"

#include <QDir>
#include <QFile>

#include "mapsets/io/InOutError.h"
#include "platform/files/RegularFile.h"
#include "mapsets/io/WindowsLatin1.h"
#include "mapsets/io/WindowsTextFile.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

// A raster's table is a few lines of control points; a file far larger is none.
constexpr std::uint64_t kLargestRasterTable = 1 << 20;

// Rounding to 15 digits takes the largest numbers past the largest double, which would not
// read back: those are written exactly.
QString Number(double x) {
  std::string text = FormatGeneral(x, 15);
  double back = 0;
  if (!ParseDouble(text, back)) text = FormatShortest(x);
  return QString::fromStdString(text);
}

bool Field(const QString& text, double& value) { return ParseDouble(text.trimmed().toStdString(), value); }

// "(x,y) (column,row) ...": false unless all four fields are numbers.
bool ReadControlPoint(const QString& line, TRasterControlPoint& point) {
  const qsizetype comma1 = line.indexOf(QLatin1Char(','), 1);
  const qsizetype close1 = line.indexOf(QLatin1Char(')'), comma1 + 1);
  const qsizetype open2 = line.indexOf(QLatin1Char('('), close1 + 1);
  const qsizetype comma2 = line.indexOf(QLatin1Char(','), open2 + 1);
  const qsizetype close2 = line.indexOf(QLatin1Char(')'), comma2 + 1);
  if (comma1 < 0 || close1 < 0 || open2 < 0 || comma2 < 0 || close2 < 0) return false;
  TRasterControlPoint p;
  if (!Field(line.mid(1, comma1 - 1), p.X) || !Field(line.mid(comma1 + 1, close1 - comma1 - 1), p.Y) ||
      !Field(line.mid(open2 + 1, comma2 - open2 - 1), p.Column) ||
      !Field(line.mid(comma2 + 1, close2 - comma2 - 1), p.Row))
    return false;
  point = p;
  return true;
}

// The text in double quotes after the line's keyword ("File", "Units").
QString QuotedValue(const QString& line) {
  const qsizetype open = line.indexOf(QLatin1Char('"'));
  const qsizetype close = line.lastIndexOf(QLatin1Char('"'));
  return open >= 0 && close > open ? line.mid(open + 1, close - open - 1) : QString();
}

bool StartsWithWord(const QString& line, const char* word) {
  const QLatin1String w(word);
  return line.startsWith(w, Qt::CaseInsensitive) && (line.size() == w.size() || line[w.size()].isSpace());
}

}  // namespace

void WriteRasterTable(const QString& tabFile, const TRasterTable& table) {
  QStringList lines{QStringLiteral("!table"), QStringLiteral("!version 500"), QStringLiteral("!charset WindowsLatin1"),
                    QStringLiteral("Definition Table"), QStringLiteral("  File \"%1\"").arg(table.File),
                    QStringLiteral("  Type \"RASTER\"")};
  for (std::size_t i = 0; i < table.Points.size(); ++i) {
    const TRasterControlPoint& p = table.Points[i];
    lines << QStringLiteral("  (%1,%2) (%3,%4) Label \"\"%5")
                 .arg(Number(p.X), Number(p.Y), Number(p.Column), Number(p.Row),
                      i + 1 < table.Points.size() ? QStringLiteral(",") : QString());
  }
  lines << QStringLiteral("  ") + table.CoordSys << QStringLiteral("  Units \"%1\"").arg(table.Units);
  if (!table.RasterStyle.isEmpty()) lines << QStringLiteral("  RasterStyle ") + table.RasterStyle;
  SaveWindowsTextFile(tabFile, lines);
}

TRasterTable ReadRasterTable(const QString& tabFile) {
  // Only a regular file of a table's size: a FIFO would block the reader, a device or a file of
  // /proc (which says it is empty) feed it for ever.
  std::string why;
  QByteArray text;
  if (!ReadRegularFile(QFile::encodeName(tabFile).toStdString(), kLargestRasterTable, text, &why))
    throw EInOutError("Cannot read \"" + QDir::toNativeSeparators(tabFile).toStdString() + "\": " + why);
  TRasterTable table;
  for (const QByteArray& bytes : text.split('\n')) {
    const QString line = FromWindowsLatin1(bytes.toStdString()).trimmed();
    TRasterControlPoint point;
    if (line.size() > 10 && line.startsWith(QLatin1Char('('))) {
      if (ReadControlPoint(line, point)) table.Points.push_back(point);
    } else if (StartsWithWord(line, "File")) {
      table.File = QuotedValue(line);
    } else if (StartsWithWord(line, "CoordSys")) {
      table.CoordSys = line;
    } else if (StartsWithWord(line, "Units")) {
      table.Units = QuotedValue(line);
    }
  }
  return table;
}

}  // namespace quorvan
