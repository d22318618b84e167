#include "controls/compute/ComputeXCtrl.h"

#include <string>
#include <utility>

#include "controls/common/ComputeOperators.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::compute;

const DispatchTable<CComputeXCtrl>& CComputeXCtrl::Table() {
  using C = CComputeXCtrl;
  static const DispatchTable<C> table(ShellMembers(
      &C::Compute,
      {Property<C>(ids::DatabasePath, "DatabasePath", &C::GetDatabasePath, &C::SetDatabasePath),
       Property<C>(ids::Operation, "Operation", &C::GetOperation, &C::SetOperation),
       Property<C>(ids::OperandMap, "OperandMap", &C::GetOperandMap, &C::SetOperandMap),
       Property<C>(ids::Constant, "Constant", &C::GetConstant, &C::SetConstant),
       Method<C>(ids::ResetOperationStack, "ResetOperationStack", &C::ResetOperationStack)}));
  return table;
}

std::vector<PageField> CComputeXCtrl::PageFields() {
  using Kind = PageField::Kind;
  PageField operators{Kind::DropList, "Operation", "Operation", {}, {}, {}, {}, {}};
  for (const ComputeOperatorInfo& op : kComputeOperators)
    operators.choices.emplace_back(std::string(op.pageName), static_cast<int>(op.code));
  return {
      PageField{Kind::Edit, "Rows", "Rows", 1, 32767, {}, {}, {}},
      PageField{Kind::Edit, "Columns", "Columns", 1, 32767, {}, {}, {}},
      PageField{Kind::Edit, "Work Dir.", "DatabasePath", {}, {}, {}, {}, {}},
      PageField{Kind::Edit, "For Map", "ForMap", {}, {}, {}, {}, {}},
      operators,
      PageField{Kind::Edit, "Constant", "Constant", {}, {}, {}, {}, {}},
      PageField{Kind::Edit, "Map", "OperandMap", {}, {}, {}, {}, {}},
      PageField{Kind::Button, "Push Operation", {}, {}, {}, {}, "Operation", {}},
      PageField{Kind::Button, "Push Map", {}, {}, {}, {}, "Map", {}},
      PageField{Kind::Button, "Push Constant", {}, {}, {}, {}, "Constant", {}},
  };
}

void CComputeXCtrl::Append(ComputeInput item) {
  items_.push_back(std::move(item));
  MarkModified();
}

void CComputeXCtrl::SetOperation(std::int32_t code) { Append(ComputeInput::Operation(code)); }

void CComputeXCtrl::SetOperandMap(const std::optional<std::string>& path) {
  Append(ComputeInput::OperandMap(path));
}

void CComputeXCtrl::SetConstant(float value) { Append(ComputeInput::Value(value)); }

SCODE CComputeXCtrl::ResetOperationStack() {
  items_.clear();
  return 0;
}

SCODE CComputeXCtrl::Compute() {
  return RunOperation<quorvan::Compute>(
      [this](quorvan::Compute& op) {
        if (!op.SetDatabasePath(databasePath_) || !op.SetForMap(GetForMap())) return false;
        for (const ComputeInput& item : items_)
          if (!op.PushItem(item)) return false;
        return true;
      },
      [](quorvan::Compute& op) { return op.ExecuteCompute(); });
}

void CComputeXCtrl::OnResetState() {
  databasePath_.clear();
  items_.clear();
}

}  // namespace quorvan
