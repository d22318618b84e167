#pragma once
// A bare dBase file (".dbf"): the attributes of every object, without geometry. Written only.

#include "mapsets/io/vector/DBaseTable.h"
#include "mapsets/io/vector/VectorFormat.h"

namespace quorvan {

class TDBaseFormat : public TVectorFormat {
 public:
  TDBaseFormat(const TVectorFileSet& files, TVectorFields& fields) : TVectorFormat(files, fields), dbf_(fields) {}

  QStringList FileExtensions() const override { return {".dbf"}; }
  void Create(const QString& description, const QDateTime& created) override;
  void WriteField(int index, const QVariant& value, bool last) override { dbf_.WriteField(index, value, last); }
  void Close() override;

 private:
  TDBaseTable dbf_;
};

}  // namespace quorvan
