/*
 * Writes each object's fields as one comma-separated line. Create starts the .csv with a line of
 * field names. WriteField appends one field followed by a comma, or by CR LF after the object's
 * last field. Close closes the file.
 */
#include "mapsets/io/vector/CommaSeparatedFormat.h"

#include <QFile>

#include "mapsets/io/WindowsLatin1.h"

namespace quorvan {

void TCommaSeparatedFormat::Create(const QString&, const QDateTime&) {
  StartCreating();
  // Removes a file of the same name with the upper-case extension too, then creates the .csv.
  QFile::remove(files_.Path(".CSV"));
  csv_.Create(files_.Path(".csv"));
  std::string line;
  for (int i = 0; i < fields_.Count(); ++i) {
    if (i > 0) line += ',';
    line += ToWindowsLatin1(MakeFieldName(fields_.Names()[i]));
  }
  csv_.Append(line + "\r\n");
}

void TCommaSeparatedFormat::WriteField(int index, const QVariant& value, bool last) {
  std::string text = Trimmed(fields_.Text(index, value, TDateText::AsGiven));
  if (text.find_first_of(",\"\r\n") != std::string::npos) text = Quoted(text);
  text += last ? "\r\n" : ",";
  csv_.Append(text);
}

void TCommaSeparatedFormat::Close() {
  TCloseSteps close;
  close([&] { csv_.Close(); });
  close.Finish();
}

}  // namespace quorvan
