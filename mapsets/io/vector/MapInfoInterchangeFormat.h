#pragma once
// MapInfo interchange files: ".MIF" (a text header describing the columns, then the objects:
// points with their symbol, cell squares as regions) and ".MID" (one line of field texts per
// object; texts of 'C' fields quoted, so a comma inside cannot split the row). Written only.

#include "mapsets/io/BinaryFile.h"
#include "mapsets/io/vector/VectorFormat.h"

namespace quorvan {

class TMapInfoInterchangeFormat : public TVectorFormat {
 public:
  using TVectorFormat::TVectorFormat;

  QStringList FileExtensions() const override { return {".mif", ".mid"}; }
  void Create(const QString& description, const QDateTime& created) override;
  void WriteField(int index, const QVariant& value, bool last) override;
  void WritePoint(double lat, double lon, int symbolSize, int symbolShape, int symbolColor) override;
  void WriteRegion(const TCorners& corners) override;
  void Close() override;

 private:
  BinaryFile mif_, mid_;
};

}  // namespace quorvan
