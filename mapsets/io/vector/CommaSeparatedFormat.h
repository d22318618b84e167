#pragma once
// Comma-separated text (".csv"): a line of field names, then one line per object with its field
// texts, trimmed; a text holding a comma, a quote or a line break is quoted (RFC 4180). No
// geometry beyond the fields the caller gives. Written only.

#include "mapsets/io/BinaryFile.h"
#include "mapsets/io/vector/VectorFormat.h"

namespace quorvan {

class TCommaSeparatedFormat : public TVectorFormat {
 public:
  using TVectorFormat::TVectorFormat;

  QStringList FileExtensions() const override { return {".csv"}; }
  void Create(const QString& description, const QDateTime& created) override;
  void WriteField(int index, const QVariant& value, bool last) override;
  void Close() override;

 private:
  BinaryFile csv_;
};

}  // namespace quorvan
