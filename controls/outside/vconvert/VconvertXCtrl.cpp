#include "controls/outside/vconvert/VconvertXCtrl.h"

#include "controls/common/ModuleErrors.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::vconvert;

const DispatchTable<CVconvertXCtrl>& CVconvertXCtrl::Table() {
  using C = CVconvertXCtrl;
  static const DispatchTable<C> table(ShellMembers(
      &C::Vconvert,
      {Property<C>(ids::ForFile, "ForFile", &C::GetForFile, &C::SetForFile),
       Property<C>(ids::Mode, "Mode", &C::GetMode, &C::SetMode),
       Property<C>(ids::LLXCoordinate, "LLXCoordinate", &C::GetLLXCoordinate, &C::SetLLXCoordinate),
       Property<C>(ids::LLYCoordinate, "LLYCoordinate", &C::GetLLYCoordinate, &C::SetLLYCoordinate),
       Property<C>(ids::URXCoordinate, "URXCoordinate", &C::GetURXCoordinate, &C::SetURXCoordinate),
       Property<C>(ids::URYCoordinate, "URYCoordinate", &C::GetURYCoordinate, &C::SetURYCoordinate),
       Property<C>(ids::NullValue, "NullValue", &C::GetNullValue, &C::SetNullValue),
       Property<C>(ids::Projection, "Projection", &C::GetProjection, &C::SetProjection),
       Property<C>(ids::FromFile, "FromFile", &C::GetFromFile, &C::SetFromFile),
       Property<C>(ids::CellSize, "CellSize", &C::GetCellSize, &C::SetCellSize),
       Property<C>(ids::DLLPath, "DLLPath", &C::GetDLLPath, &C::SetDLLPath),
       Method<C>(ids::AddColorBreak, "AddColorBreak", &C::AddColorBreak)}));
  return table;
}

void CVconvertXCtrl::SetMode(std::int32_t value) {
  if (value != 0 && value != 1) ThrowError(kInvalidPropertyValue);
  Change(mode_, value);
}

SCODE CVconvertXCtrl::AddColorBreak(std::uint8_t red, std::uint8_t green, std::uint8_t blue, float value) {
  breaks_.push_back({red, green, blue, value});
  MarkModified();
  return 0;
}

SCODE CVconvertXCtrl::Vconvert() {
  ClearModuleErrors();
  // The file the run would have read: the .v file, or the MapInfo grid.
  ReportErrorText("Vconvert::Vconvert", 1, kNotSupported, mode_ == 0 ? forFile_ : fromFile_);
  return controls::scode_ExecutionFailure;
}

void CVconvertXCtrl::OnResetState() {
  forFile_.clear();
  mode_ = 0;
  llx_ = lly_ = urx_ = ury_ = 0;
  nullValue_ = 0;
  projection_.clear();
  fromFile_.clear();
  cellSize_ = 0;
  dllPath_.clear();
  breaks_.clear();
}

}  // namespace quorvan
