// The formats by kind: a new format is its class and one row here.
#include <stdexcept>

#include "mapsets/io/vector/AgLeaderTargetFormat.h"
#include "mapsets/io/vector/CommaSeparatedFormat.h"
#include "mapsets/io/vector/DBaseFormat.h"
#include "mapsets/io/vector/MapInfoInterchangeFormat.h"
#include "mapsets/io/vector/MapInfoTableFormat.h"
#include "mapsets/io/vector/ShapefileFormat.h"
#include "mapsets/io/vector/VectorFormat.h"
#include "mapsets/model/VectorFileKind.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

// A kind no format has (a damaged map-set file can name any): nothing to read, no files to make.
class TUnknownFormat : public TVectorFormat {
 public:
  // The kind is kept only to name it in the refusal.
  TUnknownFormat(const TVectorFileSet& files, TVectorFields& fields, std::uint8_t kind)
      : TVectorFormat(files, fields), kind_(kind) {}
  QStringList FileExtensions() const override { return {}; }
  void Create(const QString&, const QDateTime&) override {
    // The folder is made and Created() reads true before the refusal, so a caller sees the set as
    // created even though no file is written.
    StartCreating();
    throw std::runtime_error("TMapFile: unknown file kind " + FormatInt(kind_));
  }
  // Writing and closing do nothing, so a caller that goes on after the failed Create meets no
  // further errors.
  void WriteField(int, const QVariant&, bool) override {}
  void Close() override {}

 private:
  std::uint8_t kind_;
};

// One instantiation per format gives a plain function pointer the table can hold.
template <class Format>
std::unique_ptr<TVectorFormat> Make(const TVectorFileSet& files, TVectorFields& fields) {
  return std::make_unique<Format>(files, fields);
}

// The table is searched in order, so if a kind were listed twice the first row would win.
const struct {
  TVectorFileKind kind;
  std::unique_ptr<TVectorFormat> (*make)(const TVectorFileSet&, TVectorFields&);
} kFormats[] = {
    {kMapInfoTable, Make<TMapInfoTableFormat>},
    {kShapefile, Make<TShapefileFormat>},
    {kDBase, Make<TDBaseFormat>},
    {kCommaSeparated, Make<TCommaSeparatedFormat>},
    {kAgLeaderTarget, Make<TAgLeaderTargetFormat>},
    {kMapInfoInterchange, Make<TMapInfoInterchangeFormat>},
};

}  // namespace

std::unique_ptr<TVectorFormat> MakeVectorFormat(std::uint8_t kind, const TVectorFileSet& files, TVectorFields& fields) {
  // Each call makes a new format object that the caller owns.
  for (const auto& format : kFormats)
    if (format.kind == kind) return format.make(files, fields);
  // A kind that matches no row still yields a format: it reads nothing and throws on Create.
  return std::make_unique<TUnknownFormat>(files, fields, kind);
}

}  // namespace quorvan
