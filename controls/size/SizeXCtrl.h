#pragma once
// The Size control: the map whose groups are measured, handed to the Size operation when its
// run method is called.

#include <string>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/size/Size.h"

namespace quorvan {

class CSizeXCtrl final : public ControlBase<CSizeXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::size::kModule;
  static const automation::DispatchTable<CSizeXCtrl>& Table();

  std::string GetOldMap() const { return oldMap_; }
  void SetOldMap(const std::string& value) { Change(oldMap_, value); }

  automation::SCODE Size();

 protected:
  void OnResetState() override { oldMap_.clear(); }

 private:
  std::string oldMap_;
};

}  // namespace quorvan
