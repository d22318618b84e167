#pragma once
// The Intersect control: the two maps, the table of combinations that AddCombination builds
// in the order it comes, and what pairs outside the table receive (Completely, Fill), handed
// to the Intersect operation when its run method is called.

#include <cstdint>
#include <string>
#include <vector>

#include "controls/common/ControlShell.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/intersect/Intersect.h"

namespace quorvan {

class CIntersectXCtrl final : public ControlBase<CIntersectXCtrl> {
 public:
  static constexpr const controls::ControlModuleIds& kIds = controls::intersect::kModule;
  static const automation::DispatchTable<CIntersectXCtrl>& Table();

  std::string GetIntersectMap() const { return intersectMap_; }
  void SetIntersectMap(const std::string& value) { Change(intersectMap_, value); }
  std::string GetWithMap() const { return withMap_; }
  void SetWithMap(const std::string& value) { Change(withMap_, value); }
  std::int32_t GetFill() const { return fill_; }
  void SetFill(std::int32_t value);  // an IntersectFill; others raise 0x800A017C
  bool GetCompletely() const { return completely_; }
  void SetCompletely(bool value) { Change(completely_, value); }

  automation::SCODE AddCombination(float newValue, float first, float second);
  automation::SCODE Intersect();

  const std::vector<IntersectCombination>& Combinations() const { return combinations_; }

 protected:
  void OnResetState() override;

 private:
  std::string intersectMap_;
  std::string withMap_;
  std::int32_t fill_ = IntersectZEROFILL;
  bool completely_ = false;
  std::vector<IntersectCombination> combinations_;
};

}  // namespace quorvan
