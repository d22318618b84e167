#include "controls/stream/StreamXCtrl.h"

#include <cmath>
#include <new>

#include "controls/stream/Stream.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::stream;

const DispatchTable<CStreamXCtrl>& CStreamXCtrl::Table() {
  using C = CStreamXCtrl;
  static const DispatchTable<C> table(ShellMembers(
      &C::Stream, {Property<C>(ids::Scale, "Scale", &C::GetScale, &C::SetScale),
                   Property<C>(ids::StarterMap, "StarterMap", &C::GetStarterMap, &C::SetStarterMap),
                   Property<C>(ids::SurfaceMap, "SurfaceMap", &C::GetSurfaceMap, &C::SetSurfaceMap),
                   Property<C>(ids::Type, "Type", &C::GetType, &C::SetType),
                   Property<C>(ids::Mode, "Mode", &C::GetMode, &C::SetMode),
                   Property<C>(ids::Hill, "Hill", &C::GetHill, &C::SetHill),
                   Property<C>(ids::Across, "Across", &C::GetAcross, &C::SetAcross),
                   Property<C>(ids::Completely, "Completely", &C::GetCompletely, &C::SetCompletely),
                   Method<C>(ids::AddStarterCell, "AddStarterCell", &C::AddStarterCell),
                   Method<C>(ids::ResetStarterCells, "ResetStarterCells", &C::ResetStarterCells)}));
  return table;
}

std::vector<PageField> CStreamXCtrl::PageFields() {
  using Kind = PageField::Kind;
  return {
      PageField{Kind::Edit, "&Rows", "Rows", 1, 32767, {}, {}, {}},
      PageField{Kind::Edit, "&Columns", "Columns", 1, 32767, {}, {}, {}},
      PageField{Kind::Edit, "&Scale", "Scale", {}, {}, {}, {}, {}},
      PageField{Kind::Edit, "S&tarter Map", "StarterMap", {}, {}, {}, {}, {}},
      PageField{Kind::Edit, "S&urface Map", "SurfaceMap", {}, {}, {}, {}, {}},
      PageField{Kind::Edit, "&For Map", "ForMap", {}, {}, {}, {}, {}},
      PageField{Kind::CheckBox, "Across", "Across", {}, {}, {}, {}, {}},
      PageField{Kind::CheckBox, "Completely", "Completely", {}, {}, {}, {}, {}},
      PageField{Kind::OptionGroup, "Type", "Type", {}, {}, {{"Simply", 0}, {"Incrementally", 1}}, {}, {}},
      PageField{Kind::OptionGroup,
                "Mode",
                "Mode",
                {},
                {},
                {{"Steepest", 0}, {"Absolutely", 1}, {"Thinned", 2}},
                {},
                {}},
      PageField{Kind::OptionGroup, "Direction", "Hill", {}, {}, {{"Downhill", 0}, {"Uphill", 1}}, {}, {}},
  };
}

void CStreamXCtrl::SetScale(float value) {
  // A slope over no distance, or over an endless one, means nothing.
  if (!(value > 0) || !std::isfinite(value)) ThrowError(kInvalidPropertyValue);
  Change(scale_, value);
}

void CStreamXCtrl::SetStarterMap(const std::string& value) {
  starterMapMode_ = true;
  Change(starterMap_, value);
}

void CStreamXCtrl::SetType(std::int32_t value) {
  if (value < StreamSIMPLY || value > StreamINCREMENTALLY) ThrowError(kInvalidPropertyValue);
  Change(type_, value);
}

void CStreamXCtrl::SetMode(std::int32_t value) {
  if (value < StreamSTEEPEST || value > StreamTHINNED) ThrowError(kInvalidPropertyValue);
  Change(mode_, value);
}

void CStreamXCtrl::SetHill(std::int32_t value) {
  if (value < 0 || value > 1) ThrowError(kInvalidPropertyValue);
  Change(hill_, value);
}

SCODE CStreamXCtrl::AddStarterCell(std::int16_t row, std::int16_t column, float value) {
  // Its answer speaks of this call only, not of records an earlier run left.
  ClearModuleErrors();
  if (!starters_) {
    starters_.reset(new (std::nothrow) Estack(static_cast<int>(sizeof(StarterCell))));
    if (!starters_) return 1;
  }
  const StarterCell cell{row, column, value};
  starters_->PushBlock(&cell, sizeof cell);  // a failure is on the error stack
  return HasErrors() ? 1 : 0;
}

SCODE CStreamXCtrl::ResetStarterCells() {
  starters_.reset();
  return 0;
}

SCODE CStreamXCtrl::Stream() {
  ClearModuleErrors();
  if (!DimensionsValid()) return controls::scode_IllegalMapDimension;
  // An emptied list starts nothing either.
  const bool fromList = HasStarterList();
  if (!fromList && !starterMapMode_) return controls::scode_NoStarters;

  bool startOutside = false;
  std::unique_ptr<quorvan::Stream> op;
  const SCODE result = RunOperationWith(
      op, false, [this] { return std::make_unique<quorvan::Stream>(GetRows(), GetColumns(), scale_); },
      [&](quorvan::Stream& stream) {
        if (!stream.SetSurfaceMap(surfaceMap_) || !stream.SetForMap(GetForMap()) || !stream.SetType(type_) ||
            !stream.SetMode(mode_) || !stream.SetHill(hill_) || !stream.SetAcross(across_) ||
            !stream.SetCompletely(completely_))
          return false;
        if (!fromList) return stream.SetStarterMap(starterMap_);
        // Newest first, so the first cell added is on top of the operation's start stack.
        StarterCell cell{};
        starters_->ResetRead();
        while (starters_->ReadBlock(&cell, sizeof cell)) {
          if (stream.PushStartCell(cell.row, cell.column, cell.value)) continue;
          startOutside =
              cell.row < 0 || cell.column < 0 || cell.row >= GetRows() || cell.column >= GetColumns();
          return false;
        }
        return true;
      },
      [](quorvan::Stream& stream) { return stream.ExecuteStream(); });
  if (startOutside) return controls::scode_IllegalMapDimension;
  if (result == 1 && Site()) Site()->ShowMessage("FALSE");
  return result;
}

void CStreamXCtrl::OnResetState() {
  scale_ = 0;
  starterMap_.clear();
  surfaceMap_.clear();
  type_ = mode_ = hill_ = across_ = completely_ = 0;
  starterMapMode_ = false;
  starters_.reset();
}

}  // namespace quorvan
