/*
 * Writes a MapInfo interchange pair: Create puts the column header into the .MIF, then WriteField
 * adds one comma-delimited row of values to the .MID per object, and WritePoint or WriteRegion
 * appends that object's geometry to the .MIF. Close ends both files, each in its own step.
 */
#include "mapsets/io/vector/MapInfoInterchangeFormat.h"

#include <QFile>

#include "mapsets/io/WindowsLatin1.h"
#include "platform/text/NumberText.h"

namespace quorvan {

void TMapInfoInterchangeFormat::Create(const QString&, const QDateTime&) {
  StartCreating();
  QFile::remove(files_.Path(".mid"));
  QFile::remove(files_.Path(".mif"));
  mid_.Create(files_.Path(".MID"));
  mif_.Create(files_.Path(".MIF"));
  std::string header =
      "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\nCoordSys Earth Projection 1, 104\r\n"
      "Columns " +
      FormatInt(fields_.Count()) + "\r\n";
  QStringList taken;
  for (int i = 0; i < fields_.Count(); ++i) {
    // Names are cut to 31 characters and made unique ignoring case: fields "a b" and "A_B" become
    // "a_b" and then "A_B_1".
    const QString name = LegalUniqueName(MakeFieldName(fields_.Names()[i]), 31, taken);
    taken << name;
    header += "    " + ToWindowsLatin1(name) + " " +
              ToWindowsLatin1(QString(fields_.Types()[i]).remove(QLatin1Char(';'))) + "\r\n";
  }
  header += "Data\r\n";
  mif_.Append(header);
}

void TMapInfoInterchangeFormat::WriteField(int index, const QVariant& value, bool last) {
  std::string text = Trimmed(fields_.Text(index, value, TDateText::YearMonthDay));
  if (fields_.Descriptor(index).Type == 'C') text = Quoted(text);
  text += last ? "\r\n" : ",";
  mid_.Append(text);
}

void TMapInfoInterchangeFormat::WritePoint(double lat, double lon, int symbolSize, int symbolShape, int symbolColor) {
  std::string x = FormatFixed(lon, 7), y = FormatFixed(lat, 7);
  // Fixed widths fit the widest values: "-180.0000000" is 12 characters, "-90.0000000" is 11.
  Justify(x, 12, false);
  Justify(y, 11, false);
  mif_.Append("Point " + x + " " + y + "\r\n    Symbol (" + FormatInt(symbolShape) + "," + FormatInt(symbolColor) +
              "," + FormatInt(symbolSize) + ")\r\n");
}

void TMapInfoInterchangeFormat::WriteRegion(const TCorners& corners) {
  std::string lines = "Region 1\r\n5\r\n";
  // At i == 4, i % 4 is 0, so the fifth vertex repeats the first and closes the ring that the "5"
  // announces.
  for (int i = 0; i < 5; ++i)
    lines += FormatFixed(corners[i % 4].x(), 9) + " " + FormatFixed(corners[i % 4].y(), 9) + "\r\n";
  mif_.Append(lines);
}

void TMapInfoInterchangeFormat::Close() {
  TCloseSteps close;
  close([&] { mif_.Close(); });
  close([&] { mid_.Close(); });
  close.Finish();
}

}  // namespace quorvan
