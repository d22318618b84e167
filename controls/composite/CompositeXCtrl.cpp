#include "controls/composite/CompositeXCtrl.h"

#include <algorithm>

namespace quorvan {

using namespace automation;
namespace ids = controls::composite;

const DispatchTable<CCompositeXCtrl>& CCompositeXCtrl::Table() {
  using C = CCompositeXCtrl;
  static const DispatchTable<C> table(ShellMembers(
      &C::Composite,
      {Property<C>(ids::TemplateMap, "TemplateMap", &C::GetTemplateMap, &C::SetTemplateMap),
       Property<C>(ids::DataMap, "DataMap", &C::GetDataMap, &C::SetDataMap),
       Property<C>(ids::Command, "Command", &C::GetCommand, &C::SetCommand),
       Property<C>(ids::Ignoring, "Ignoring", &C::GetIgnoring, &C::SetIgnoring),
       Property<C>(ids::Label, "Label", &C::GetLabel, &C::SetLabel),
       Property<C>(ids::DataIgnoring, "DataIgnoring", &C::GetDataIgnoring, &C::SetDataIgnoring)}));
  return table;
}

std::vector<PageField> CCompositeXCtrl::PageFields() {
  using Kind = PageField::Kind;
  PageField commands{Kind::DropList, "Command", "Command", {}, {}, {}, {}, {}};
  for (std::int32_t command = 0; command < kCompositeCommandCount; ++command)
    commands.choices.emplace_back(CompositeCommandText(command), command);
  std::sort(commands.choices.begin(), commands.choices.end());
  return {
      PageField{Kind::Edit, "Rows", "Rows", 1, 32767, {}, {}, {}},
      PageField{Kind::Edit, "Columns", "Columns", 1, 32767, {}, {}, {}},
      PageField{Kind::Edit, "Template Map", "TemplateMap", {}, {}, {}, {}, {}},
      PageField{Kind::Edit, "Data Map", "DataMap", {}, {}, {}, {}, {}},
      PageField{Kind::Edit, "For Map", "ForMap", {}, {}, {}, {}, {}},
      commands,
      PageField{Kind::Edit, "Ignoring", "Ignoring", {}, {}, {}, {}, {}},
  };
}

void CCompositeXCtrl::SetCommand(std::int32_t value) {
  if (value < 0 || value >= kCompositeCommandCount) ThrowError(kInvalidPropertyValue);
  Change(command_, value);
}

std::optional<std::string> CCompositeXCtrl::GetLabel(std::int16_t index) const {
  if (!operation_) ThrowError(kPropertyNotFound, kLabelsBeforeRun);
  return operation_->GetLabel(index);
}

void CCompositeXCtrl::SetLabel(std::int16_t, const Variant&) { ThrowError(kSetNotPermitted); }

SCODE CCompositeXCtrl::Composite() {
  // A kept operation reads and writes maps of its own dimensions; after Rows or Columns
  // changed it would refuse every map of the new ones.
  if (operation_ && DimensionsValid() &&
      (operation_->Rows() != GetRows() || operation_->Columns() != GetColumns()))
    operation_.reset();
  const SCODE result = RunOperationWith(
      operation_, true, [this] { return std::make_unique<quorvan::Composite>(GetRows(), GetColumns()); },
      [this](quorvan::Composite& op) {
        return op.SetForMap(GetForMap()) && op.SetTemplateMap(templateMap_) && op.SetDataMap(dataMap_) &&
               op.SetCommand(command_) && op.SetIgnoring(ignoring_) && op.SetDataIgnoring(GetDataIgnoring());
      },
      [](quorvan::Composite& op) { return op.ExecuteComposite(); });
  // A run that failed frees the operation; one that ran keeps it for Label.
  if (result == controls::scode_InitializationFailure || result == controls::scode_ExecutionFailure)
    operation_.reset();
  return result;
}

void CCompositeXCtrl::OnResetState() {
  templateMap_.clear();
  dataMap_.clear();
  command_ = CompositeAVERAGE;
  ignoring_ = static_cast<float>(NullCellValue);
  dataIgnoring_.reset();
  operation_.reset();
}

}  // namespace quorvan
