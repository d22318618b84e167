#pragma once
// The Composite control: template, data and result paths, the statistic and the ignoring
// values (the template's and, unless set apart, the data's), handed to a Composite operation
// when its run method is called. The operation is kept after a successful run so that Label
// can be read, and used again by the next run.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/common/ControlShell.h"
#include "controls/composite/Composite.h"

namespace quorvan {

class CCompositeXCtrl final : public ControlBase<CCompositeXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::composite::kModule;
  static const automation::DispatchTable<CCompositeXCtrl>& Table();
  static std::vector<automation::PageField> PageFields();

  // The text of resource 213, the description of a Label read before any successful run.
  static constexpr const char* kLabelsBeforeRun =
      "\"Composite\" command must be executed before getting labels.";

  std::string GetTemplateMap() const { return templateMap_; }
  void SetTemplateMap(const std::string& value) { Change(templateMap_, value); }
  std::string GetDataMap() const { return dataMap_; }
  void SetDataMap(const std::string& value) { Change(dataMap_, value); }
  std::int32_t GetCommand() const { return command_; }
  void SetCommand(std::int32_t value);  // outside the enumeration: 0x800A017C
  float GetIgnoring() const { return ignoring_; }
  void SetIgnoring(float value) { Change(ignoring_, value); }
  // The data map's own ignoring value; Ignoring until it is set.
  float GetDataIgnoring() const { return dataIgnoring_.value_or(ignoring_); }
  void SetDataIgnoring(float value) { Change(dataIgnoring_, std::optional<float>(value)); }

  automation::SCODE Composite();

  // Read-only: before a successful run 0x800A01A6; an index outside 0..99 gives a null text.
  std::optional<std::string> GetLabel(std::int16_t index) const;
  void SetLabel(std::int16_t index, const automation::Variant& value);  // always 0x800A0183

  bool HoldsOperation() const { return operation_ != nullptr; }

 protected:
  void OnResetState() override;

 private:
  std::string templateMap_;
  std::string dataMap_;
  std::int32_t command_ = CompositeAVERAGE;
  float ignoring_ = static_cast<float>(NullCellValue);  // only null cells are ignored
  std::optional<float> dataIgnoring_;
  std::unique_ptr<quorvan::Composite> operation_;
};

}  // namespace quorvan
