#pragma once
// The Span control: the properties of one distance run, handed to the Span operation when its
// run method is called.

#include <cstdint>
#include <string>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"

namespace quorvan {

class CSpanXCtrl final : public ControlBase<CSpanXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::span::kModule;
  static const automation::DispatchTable<CSpanXCtrl>& Table();

  std::string GetSpanMap() const { return spanMap_; }
  void SetSpanMap(const std::string& value) { Change(spanMap_, value); }
  float GetWithin() const { return within_; }
  void SetWithin(float value);  // cells, rounded: refused below 1
  bool GetPrecisely() const { return precisely_; }
  void SetPrecisely(bool value) { Change(precisely_, value); }
  float GetScale() const { return scale_; }
  void SetScale(float value);  // refused unless above 0 and finite

  automation::SCODE Span();

 protected:
  void OnResetState() override;

 private:
  std::string spanMap_;
  float within_ = 3;
  bool precisely_ = false;
  float scale_ = 1.0f;
};

}  // namespace quorvan
