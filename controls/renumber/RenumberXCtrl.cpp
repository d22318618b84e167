/*
 * Exposes the Renumber control's map, tolerance and assignment methods to automation, and keeps
 * the assignments in the order given. On a run it replays them into a new Renumber operation, then
 * opens the maps and passes the tolerance.
 */
#include "controls/renumber/RenumberXCtrl.h"

#include "platform/automation/AutomationError.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::renumber;

const DispatchTable<CRenumberXCtrl>& CRenumberXCtrl::Table() {
  using C = CRenumberXCtrl;
  static const DispatchTable<C> table(ShellMembers(
      &C::Renumber,
      {Property<C>(ids::RenumberMap, "RenumberMap", &C::GetRenumberMap, &C::SetRenumberMap),
       Property<C>(ids::ComparisonTolerance, "ComparisonTolerance", &C::GetComparisonTolerance,
                   &C::SetComparisonTolerance),
       Method<C>(ids::AddAssignment, "AddAssignment", &C::AddAssignment),
       Method<C>(ids::AddRangeAssignment, "AddRangeAssignment", &C::AddRangeAssignment)}));
  return table;
}

void CRenumberXCtrl::SetComparisonTolerance(float value) {
  // Refuses negative and NaN values with an automation error before the stored value changes.
  if (!(value >= 0)) ThrowError(kInvalidPropertyValue);
  Change(tolerance_, value);
}

SCODE CRenumberXCtrl::AddAssignment(float newValue, float oldValue) {
  assignments_.push_back({newValue, oldValue, oldValue, false});
  MarkModified();
  return 0;
}

SCODE CRenumberXCtrl::AddRangeAssignment(float newValue, float low, float high) {
  // Stored as given; the operation's AddRangeAssignment puts low and high in order when the table
  // is replayed.
  assignments_.push_back({newValue, low, high, true});
  MarkModified();
  return 0;
}

SCODE CRenumberXCtrl::Renumber() {
  return RunOperation<quorvan::Renumber>(
      [this](quorvan::Renumber& op) {
        // Replayed in insertion order, which keeps the operation's rule that the last added
        // assignment wins.
        for (const RenumberAssignment& a : assignments_) {
          if (a.range)
            op.AddRangeAssignment(a.newValue, a.low, a.high);
          else
            op.AddAssignment(a.newValue, a.low);
        }
        // An empty path opens nothing; the execute step then names what is missing.
        return (renumberMap_.empty() || op.SetRenumberMap(renumberMap_)) &&
               (GetForMap().empty() || op.SetForMap(GetForMap())) && op.SetComparisonTolerance(tolerance_);
      },
      [](quorvan::Renumber& op) { return op.ExecuteRenumber(); });
}

void CRenumberXCtrl::OnResetState() {
  renumberMap_.clear();
  tolerance_ = 0.0f;
  assignments_.clear();
}

}  // namespace quorvan
