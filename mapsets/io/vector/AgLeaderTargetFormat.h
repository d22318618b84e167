#pragma once
// Ag Leader target rasters (".TGT"): a 144-byte text header, a 128-byte setup block of the
// grid and the rate range, then one rate code byte per cell, row by row from the south-west.
// The setup block comes from fourteen named settings ("LogInterval", "FldName", "ProdName",
// "Units", "MinRate", "MaxRate", "DefRate", "Conversion", "GridMinLat", "GridMinLon",
// "GridSizeX", "GridSizeY", "CellSizeX", "CellSizeY"; names compared ignoring case), all of
// which Create needs. The first field gives each cell's rate; the others are not written.
// A 16-bit checksum of the setup block and the cells is patched in when the file is closed.

#include <QVariant>

#include <array>
#include <vector>

#include "mapsets/io/BinaryFile.h"
#include "mapsets/io/vector/VectorFormat.h"

namespace quorvan {

// A target-raster setting, looked up by name without regard to case.
struct TGTSetupRec {
  QString Name;
  QVariant Value;
};

class TAgLeaderTargetFormat : public TVectorFormat {
 public:
  using TVectorFormat::TVectorFormat;

  QStringList FileExtensions() const override { return {".tgt"}; }
  void AddSetting(const QString& name, const QVariant& value) override;
  // Refuses (std::runtime_error) a first field that is not numeric, a missing setting or one
  // that is no number or does not fit its place in the setup block, and a rate range too
  // narrow for its codes.
  void Create(const QString& description, const QDateTime& created) override;
  void WriteField(int index, const QVariant& value, bool last) override;
  void Close() override;

  // The code of an application rate: 0 for no application, else 1 to 255 across the rate
  // range. std::logic_error before Create has built the setup block.
  int RateToCode(double rate) const;

 private:
  QVariant SetupValue(const char* name) const;
  void BuildHeader(const QString& description, const QDateTime& now);
  void FillSetupBlock();

  BinaryFile tgt_;
  std::vector<TGTSetupRec> setupValues_;
  std::array<char, 144> header_{};
  std::array<std::uint8_t, 128> setupBlock_{};
  std::int64_t checksumPosition_ = 144;
  std::int64_t rateBytes_ = 0;
  std::uint16_t checksum_ = 0;
  std::int64_t gridCells_ = 0;
  double minRate_ = 0, maxRate_ = 0, conversion_ = 1;
  std::int64_t scale_ = 0, offset_ = 0;
};

}  // namespace quorvan
