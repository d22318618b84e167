#pragma once
// The MapInfo grid converter: turns a .v file into a MapInfo grid (Mode 0) or a MapInfo grid
// into a .v file (Mode 1). The MapInfo grid format has no open description and no library
// for it exists here, so every run fails: the converter keeps every property the hosts set
// (and the colour breaks of AddColorBreak), writes nothing, and its run method returns
// scode_ExecutionFailure with one fatal record saying that the format is not supported.

#include <cstdint>
#include <string>
#include <vector>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"

namespace quorvan {

class CVconvertXCtrl final : public ControlBase<CVconvertXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::vconvert::kModule;
  static const automation::DispatchTable<CVconvertXCtrl>& Table();

  inline static const char kNotSupported[] = "The MapInfo grid format is not supported";

  struct ColorBreak {
    std::uint8_t red, green, blue;
    float value;
  };

  std::string GetForFile() const { return forFile_; }
  void SetForFile(const std::string& value) { Change(forFile_, value); }
  std::int32_t GetMode() const { return mode_; }
  void SetMode(std::int32_t value);  // 0 or 1; else 0x800A017C
  double GetLLXCoordinate() const { return llx_; }
  void SetLLXCoordinate(double value) { Change(llx_, value); }
  double GetLLYCoordinate() const { return lly_; }
  void SetLLYCoordinate(double value) { Change(lly_, value); }
  double GetURXCoordinate() const { return urx_; }
  void SetURXCoordinate(double value) { Change(urx_, value); }
  double GetURYCoordinate() const { return ury_; }
  void SetURYCoordinate(double value) { Change(ury_, value); }
  float GetNullValue() const { return nullValue_; }
  void SetNullValue(float value) { Change(nullValue_, value); }
  std::string GetProjection() const { return projection_; }
  void SetProjection(const std::string& value) { Change(projection_, value); }
  std::string GetFromFile() const { return fromFile_; }
  void SetFromFile(const std::string& value) { Change(fromFile_, value); }
  double GetCellSize() const { return cellSize_; }
  void SetCellSize(double value) { Change(cellSize_, value); }
  std::string GetDLLPath() const { return dllPath_; }
  void SetDLLPath(const std::string& value) { Change(dllPath_, value); }

  automation::SCODE Vconvert();
  automation::SCODE AddColorBreak(std::uint8_t red, std::uint8_t green, std::uint8_t blue, float value);
  const std::vector<ColorBreak>& ColorBreaks() const { return breaks_; }

 protected:
  void OnResetState() override;

 private:
  std::string forFile_;
  std::int32_t mode_ = 0;
  double llx_ = 0, lly_ = 0, urx_ = 0, ury_ = 0;
  float nullValue_ = 0;
  std::string projection_;
  std::string fromFile_;
  double cellSize_ = 0;
  std::string dllPath_;
  std::vector<ColorBreak> breaks_;
};

}  // namespace quorvan
