#pragma once
// The Export control: the map, the format and its options, and the output file, handed to the
// Export operation by its run method. No result map, no property page.

#include <cstdint>
#include <string>

#include "controls/common/ControlShell.h"
#include "controls/common/NumericHelpers.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/export/Export.h"

namespace quorvan {

class CExportXCtrl final : public ControlBase<CExportXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::export_::kModule;
  static const automation::DispatchTable<CExportXCtrl>& Table();

  std::string GetExportMap() const { return exportMap_; }
  void SetExportMap(const std::string& value) { Change(exportMap_, value); }
  std::int32_t GetFormat() const { return format_; }
  void SetFormat(std::int32_t value);  // an ExportFormat; others raise 0x800A017C
  bool GetCSV() const { return csv_; }
  void SetCSV(bool value) { Change(csv_, value); }
  float GetNullValue() const { return nullValue_; }
  void SetNullValue(float value) { Change(nullValue_, value); }
  bool GetHeader() const { return header_; }
  void SetHeader(bool value) { Change(header_, value); }
  std::string GetOutFile() const { return outFile_; }
  void SetOutFile(const std::string& value) { Change(outFile_, value); }
  bool GetZeroRelative() const { return zeroRelative_; }
  void SetZeroRelative(bool value) { Change(zeroRelative_, value); }
  // A number, as the hosts hand numbers over; taken to the nearest whole number by the run.
  // Below 1: a whole map row on each line.
  float GetColumnsPerOutputLine() const { return columnsPerOutputLine_; }
  void SetColumnsPerOutputLine(float value) { Change(columnsPerOutputLine_, value); }
  bool GetOrigin() const { return origin_; }
  void SetOrigin(bool value) { Change(origin_, value); }
  std::string GetOutMapName() const { return outMapName_; }
  void SetOutMapName(const std::string& value) { Change(outMapName_, value); }

  automation::SCODE Export();

 protected:
  void OnResetState() override;

 private:
  std::string exportMap_;
  std::int32_t format_ = ExportPOINT;
  bool csv_ = false;
  float nullValue_ = static_cast<float>(NullCellValue);
  bool header_ = false;
  std::string outFile_;
  bool zeroRelative_ = false;
  float columnsPerOutputLine_ = 0;
  bool origin_ = true;
  std::string outMapName_;
};

}  // namespace quorvan
