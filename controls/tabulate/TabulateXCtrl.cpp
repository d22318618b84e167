#include "controls/tabulate/TabulateXCtrl.h"

#include "platform/automation/AutomationError.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::tabulate;

const DispatchTable<CTabulateXCtrl>& CTabulateXCtrl::Table() {
  using C = CTabulateXCtrl;
  static const DispatchTable<C> table(ShellMembers(
      &C::Tabulate,
      {Property<C>(ids::OutputFile, "OutputFile", &C::GetOutputFile, &C::SetOutputFile),
       Property<C>(ids::Mode, "Mode", &C::GetMode, &C::SetMode),
       Property<C>(ids::WithHeaders, "WithHeaders", &C::GetWithHeaders, &C::SetWithHeaders),
       Property<C>(ids::NumberOfArrayRows, "NumberOfArrayRows", &C::GetNumberOfArrayRows, &C::SetNumberOfArrayRows),
       Property<C>(ids::NumberOfArrayColumns, "NumberOfArrayColumns", &C::GetNumberOfArrayColumns,
                   &C::SetNumberOfArrayColumns),
       Property<C>(ids::TabulateMap, "TabulateMap", &C::GetTabulateMap, &C::SetTabulateMap)}));
  return table;
}

void CTabulateXCtrl::SetMode(std::int32_t value) {
  if (value < TabulateAVERAGE || value > TabulateMAXIMUM) ThrowError(kInvalidPropertyValue);
  Change(mode_, value);
}

void CTabulateXCtrl::SetNumberOfArrayRows(std::int32_t value) {
  if (value < 1) ThrowError(kInvalidPropertyValue);
  Change(arrayRows_, value);
}

void CTabulateXCtrl::SetNumberOfArrayColumns(std::int32_t value) {
  if (value < 1) ThrowError(kInvalidPropertyValue);
  Change(arrayColumns_, value);
}

SCODE CTabulateXCtrl::Tabulate() {
  return RunOperation<quorvan::Tabulate>(
      [this](quorvan::Tabulate& op) {
        return op.SetTabulateMap(tabulateMap_) && op.SetOutputFile(outputFile_) && op.SetMode(mode_) &&
               op.SetWithHeaders(withHeaders_) && op.SetTable(arrayRows_, arrayColumns_);
      },
      [](quorvan::Tabulate& op) { return op.ExecuteTabulate(); });
}

void CTabulateXCtrl::OnResetState() {
  outputFile_.clear();
  mode_ = TabulateAVERAGE;
  withHeaders_ = false;
  arrayRows_ = 10;
  arrayColumns_ = 10;
  tabulateMap_.clear();
}

}  // namespace quorvan
