#pragma once
// The script file (".scr"): the script window's grid as text, lines ended by CR LF, numbers in
// decimal whatever the locale.
//   "<columns>,<rows>"        columns with the hidden equation column (5); rows with the header,
//                             up to the last row that writes a cell
//   "cw <column>,<width>"     one line per column, in pixels
//   "<column>,<row>,<text>"   every cell that is not empty, row by row from the header row 0;
//                             a line break is written as TAB, backspace (8) (a lone backspace
//                             reads as LF); a TAB not followed by a backspace is a TAB
// A ticked Clean Up box is the text "Y" of cell 3; any other text reads as clear. Text is
// written as UTF-8; a line that is not UTF-8 (a file of the earlier program) reads as Windows
// Latin 1; a UTF-8 byte-order mark at the start is skipped.
//
// Reading fills a new document and never touches the open one. It fails with
// EScriptFileError: "File <name> not found" when the file cannot be opened, "File contains no
// data or corrupt file <name>" when the first line gives no columns or no rows, and a message
// naming the line when a later line is not a width or a cell, or that the file is cut short when
// its last line has no line end, its last row is before the count of its first line (a count
// of one blank row excepted) or its last step has a command but no equation. Cells outside the counts of the
// first line are ignored, and so are trailing rows that hold nothing (the writer leaves them
// out). Writing goes through a temporary file renamed over the target, so a
// failed save leaves the old file whole.

#include <QByteArray>
#include <QString>
#include <stdexcept>

#include "scripting/core/Script.h"

namespace quorvan {

class EScriptFileError : public std::runtime_error {
 public:
  explicit EScriptFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// A script of more steps is refused on reading.
inline constexpr int MaxScriptRows = 100000;

// The script in FileName; its Name is the file part up to the first ".", its FileName the
// name given.
TScript ReadScriptFile(const QString& fileName);
// The script in Bytes; FileName only names the file in messages.
TScript ParseScriptText(const QByteArray& bytes, const QString& fileName);

QByteArray FormatScriptText(const TScript& script);
// Throws EScriptFileError naming the file and the reason when it cannot be written.
void WriteScriptFile(const QString& fileName, const TScript& script);

}  // namespace quorvan
