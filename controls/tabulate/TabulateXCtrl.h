#pragma once
// The Tabulate control: the map to tabulate (TabulateMap, the control's own member), the
// table's shape, statistic and headers, and the result map (OutputFile), handed to the
// Tabulate operation by its run method. No property page.

#include <cstdint>
#include <string>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/tabulate/Tabulate.h"

namespace quorvan {

class CTabulateXCtrl final : public ControlBase<CTabulateXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::tabulate::kModule;
  static const automation::DispatchTable<CTabulateXCtrl>& Table();

  std::string GetOutputFile() const { return outputFile_; }
  void SetOutputFile(const std::string& value) { Change(outputFile_, value); }
  std::int32_t GetMode() const { return mode_; }
  void SetMode(std::int32_t value);  // a TabulateMode; others raise 0x800A017C
  bool GetWithHeaders() const { return withHeaders_; }
  void SetWithHeaders(bool value) { Change(withHeaders_, value); }
  // The table's shape; a value below 1 raises 0x800A017C.
  std::int32_t GetNumberOfArrayRows() const { return arrayRows_; }
  void SetNumberOfArrayRows(std::int32_t value);
  std::int32_t GetNumberOfArrayColumns() const { return arrayColumns_; }
  void SetNumberOfArrayColumns(std::int32_t value);
  std::string GetTabulateMap() const { return tabulateMap_; }
  void SetTabulateMap(const std::string& value) { Change(tabulateMap_, value); }

  automation::SCODE Tabulate();

 protected:
  void OnResetState() override;

 private:
  std::string outputFile_;
  std::int32_t mode_ = TabulateAVERAGE;
  bool withHeaders_ = false;
  std::int32_t arrayRows_ = 10;
  std::int32_t arrayColumns_ = 10;
  std::string tabulateMap_;
};

}  // namespace quorvan
