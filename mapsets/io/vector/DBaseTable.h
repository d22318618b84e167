#pragma once
// The dBase file of a shapefile or of a bare dBase export, written and read: a 32-byte header,
// one 32-byte descriptor per field, 0x0D, fixed-length records each behind a blank deletion
// flag, and 0x1A at the end. The record count is patched in when the file is completed.
// Failures of the file throw EInOutError.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mapsets/io/BinaryFile.h"
#include "mapsets/io/vector/VectorFields.h"

namespace quorvan {

class TCloseSteps;

class TDBaseTable {
 public:
  explicit TDBaseTable(TVectorFields& fields) : fields_(fields) {}

  // Writes the header (dated Created), the descriptors of the fields and 0x0D into a new file.
  void Create(const QString& path, const QDate& created);
  // Takes the text of field Index; the record goes to the file after the last field. A value
  // longer than its field widens the field (std::runtime_error beyond 255 characters).
  void WriteField(int index, const QVariant& value, bool last);
  // Closes the file as steps of Close; a file written gets its pending record, 0x1A and its
  // record count first. Nothing when the file is not open.
  void Close(TCloseSteps& close);

  // Opens Path for reading; ReadStructure then reads its header and descriptors into the
  // fields and gives the record count.
  void OpenRead(const QString& path);
  int ReadStructure();
  // The field texts of record RecNo (from 1), without their trailing blanks; the record ends
  // at its first NUL byte.
  void ReadRecord(int recNo, QStringList& values);
  const QString& Path() const { return file_.Path(); }

 private:
  void WriteRecord();
  void WidenFields(const std::vector<std::size_t>& needed);

  TVectorFields& fields_;
  BinaryFile file_;
  std::array<std::uint8_t, 32> header_{};
  std::vector<std::string> recordTexts_;  // the record being written, one text per field
  std::string recordBuffer_;
  bool recordOpen_ = false;
  std::int64_t records_ = 0;
  bool writing_ = false;
};

}  // namespace quorvan
