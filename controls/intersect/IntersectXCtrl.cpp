/*
 * Exposes the Intersect control through a dispatch table and runs the Intersect operation from its
 * properties and combination table. Intersect replays the stored combinations into a fresh
 * operation and then passes the maps, Fill and Completely. OnResetState clears all of it, the
 * table included.
 */
#include "controls/intersect/IntersectXCtrl.h"

#include "platform/automation/AutomationError.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::intersect;

const DispatchTable<CIntersectXCtrl>& CIntersectXCtrl::Table() {
  using C = CIntersectXCtrl;
  static const DispatchTable<C> table(ShellMembers(
      &C::Intersect,
      {Property<C>(ids::IntersectMap, "IntersectMap", &C::GetIntersectMap, &C::SetIntersectMap),
       Property<C>(ids::WithMap, "WithMap", &C::GetWithMap, &C::SetWithMap),
       Property<C>(ids::Fill, "Fill", &C::GetFill, &C::SetFill),
       Property<C>(ids::Completely, "Completely", &C::GetCompletely, &C::SetCompletely),
       Method<C>(ids::AddCombination, "AddCombination", &C::AddCombination)}));
  return table;
}

void CIntersectXCtrl::SetFill(std::int32_t value) {
  // Checked before Change, so a refused fill leaves the stored one.
  if (value != IntersectZEROFILL && value != IntersectOLDFILL) ThrowError(kInvalidPropertyValue);
  Change(fill_, value);
}

SCODE CIntersectXCtrl::AddCombination(float newValue, float first, float second) {
  // Stored unchecked, duplicates included; MarkModified is called directly because no Change
  // applies.
  combinations_.push_back({newValue, first, second});
  MarkModified();
  return 0;
}

SCODE CIntersectXCtrl::Intersect() {
  return RunOperation<quorvan::Intersect>(
      [this](quorvan::Intersect& op) {
        // Replayed in order, so for a repeated pair the entry added last wins in the operation.
        for (const IntersectCombination& c : combinations_) op.AddCombination(c.newValue, c.first, c.second);
        // An empty path opens nothing; the execute step then names what is missing.
        return (intersectMap_.empty() || op.SetIntersectMap(intersectMap_)) &&
               (withMap_.empty() || op.SetWithMap(withMap_)) && (GetForMap().empty() || op.SetForMap(GetForMap())) &&
               op.SetFill(fill_) && op.SetCompletely(completely_);
      },
      [](quorvan::Intersect& op) { return op.ExecuteIntersect(); });
}

void CIntersectXCtrl::OnResetState() {
  intersectMap_.clear();
  withMap_.clear();
  fill_ = IntersectZEROFILL;
  completely_ = false;
  combinations_.clear();
}

}  // namespace quorvan
