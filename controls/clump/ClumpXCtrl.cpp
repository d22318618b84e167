/*
 * Exposes the Clump control's OldMap, At and Mode properties and its run method to automation
 * hosts; a run hands them, with ForMap, to a new Clump operation and executes it.
 */
#include "controls/clump/ClumpXCtrl.h"

#include "platform/automation/AutomationError.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::clump;

const DispatchTable<CClumpXCtrl>& CClumpXCtrl::Table() {
  using C = CClumpXCtrl;
  static const DispatchTable<C> table(
      ShellMembers(&C::Clump, {Property<C>(ids::OldMap, "OldMap", &C::GetOldMap, &C::SetOldMap),
                               Property<C>(ids::At, "At", &C::GetAt, &C::SetAt),
                               Property<C>(ids::Mode, "Mode", &C::GetMode, &C::SetMode)}));
  return table;
}

void CClumpXCtrl::SetMode(std::int32_t value) {
  // A mode outside ClumpMode raises the invalid-property-value error before Change, so the stored
  // mode stays valid.
  if (value != ClumpDIAGONALLY && value != ClumpORTHOGONALLY) ThrowError(kInvalidPropertyValue);
  Change(mode_, value);
}

SCODE CClumpXCtrl::Clump() {
  // Setters run in order and stop at the first refusal; execution follows only when all succeed.
  return RunOperation<quorvan::Clump>(
      [this](quorvan::Clump& op) {
        // An empty path opens nothing; the execute step then names what is missing.
        return (oldMap_.empty() || op.SetOldMap(oldMap_)) && (GetForMap().empty() || op.SetForMap(GetForMap())) &&
               op.SetAt(at_) && op.SetMode(mode_);
      },
      [](quorvan::Clump& op) { return op.ExecuteClump(); });
}

// Restores the defaults the members are declared with.
void CClumpXCtrl::OnResetState() {
  oldMap_.clear();
  at_ = 1.0f;
  mode_ = ClumpDIAGONALLY;
}

}  // namespace quorvan
