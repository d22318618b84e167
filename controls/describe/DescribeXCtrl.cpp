/*
 * Exposes the Describe control's three string properties through a dispatch table. Its run method
 * hands them to a Describe operation and executes it. Resetting the control empties all three.
 */
#include "controls/describe/DescribeXCtrl.h"

#include "controls/describe/Describe.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::describe;

const DispatchTable<CDescribeXCtrl>& CDescribeXCtrl::Table() {
  using C = CDescribeXCtrl;
  static const DispatchTable<C> table(ShellMembers(
      &C::Describe, {Property<C>(ids::ReportFile, "ReportFile", &C::GetReportFile, &C::SetReportFile),
                     Property<C>(ids::DescribeMap, "DescribeMap", &C::GetDescribeMap, &C::SetDescribeMap),
                     Property<C>(ids::MapClasses, "MapClasses", &C::GetMapClasses, &C::SetMapClasses)}));
  return table;
}

SCODE CDescribeXCtrl::Describe() {
  return RunOperation<quorvan::Describe>(
      [this](quorvan::Describe& op) {
        // The && chain stops at the first setter that returns false, so no later property is
        // handed over once one is refused.
        return op.SetDescribeMap(describeMap_) && op.SetClassNames(mapClasses_) && op.SetReportFile(reportFile_);
      },
      [](quorvan::Describe& op) { return op.ExecuteDescribe(); });
}

void CDescribeXCtrl::OnResetState() {
  reportFile_.clear();
  describeMap_.clear();
  mapClasses_.clear();
}

}  // namespace quorvan
