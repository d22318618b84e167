#include "controls/spread/SpreadXCtrl.h"

#include <new>

namespace quorvan {

using namespace automation;
namespace ids = controls::spread;

CSpreadXCtrl::CSpreadXCtrl() = default;
CSpreadXCtrl::~CSpreadXCtrl() = default;

const DispatchTable<CSpreadXCtrl>& CSpreadXCtrl::Table() {
  using C = CSpreadXCtrl;
  static const DispatchTable<C> table(ShellMembers(
      &C::Spread,
      {Property<C>(ids::StarterMap, "StarterMap", &C::GetStarterMap, &C::SetStarterMap),
       Property<C>(ids::FrictionMap, "FrictionMap", &C::GetFrictionMap, &C::SetFrictionMap),
       Property<C>(ids::SurfaceMap, "SurfaceMap", &C::GetSurfaceMap, &C::SetSurfaceMap),
       Property<C>(ids::StarterList, "StarterList", &C::GetStarterList, &C::SetStarterList),
       Property<C>(ids::Hill, "Hill", &C::GetHill, &C::SetHill),
       Property<C>(ids::How, "How", &C::GetHow, &C::SetHow),
       Property<C>(ids::Mode, "Mode", &C::GetMode, &C::SetMode),
       Property<C>(ids::To, "To", &C::GetTo, &C::SetTo),
       Property<C>(ids::Scale, "Scale", &C::GetScale, &C::SetScale),
       Property<C>(ids::ControlMap, "ControlMap", &C::GetControlMap, &C::SetControlMap),
       Property<C>(ids::MapName, "MapName", &C::GetMapName, &C::SetMapName),
       Property<C>(ids::Extend, "Extend", &C::GetExtend, &C::SetExtend),
       Method<C>(ids::AddStartPoint, "AddStartPoint", &C::AddStartPoint),
       Method<C>(ids::AddStopPoint, "AddStopPoint", &C::AddStopPoint),
       Property<C>(ids::Label, "Label", &C::GetLabel, &C::SetLabel)}));
  return table;
}

std::vector<PageField> CSpreadXCtrl::PageFields() {
  using Kind = PageField::Kind;
  return {
      PageField{Kind::Edit, "Rows", "Rows", 1, 32767, {}, {}, {}},
      PageField{Kind::Edit, "Columns", "Columns", 1, 32767, {}, {}, {}},
      PageField{Kind::Edit, "Starter Map", "StarterMap", {}, {}, {}, {}, {}},
      PageField{Kind::Edit, "Friction Map", "FrictionMap", {}, {}, {}, {}, {}},
      PageField{Kind::Edit, "Surface Map", "SurfaceMap", {}, {}, {}, {}, {}},
      PageField{Kind::Edit, "For Map", "ForMap", {}, {}, {}, {}, {}},
      PageField{Kind::Edit, "To", "To", 1, 32767, {}, {}, {}},
      PageField{Kind::Edit, "Scale", "Scale", {}, {}, {}, {}, {}},
      PageField{Kind::OptionGroup, "Hill", "Hill", {}, {}, {{"Uphill", SpreadUPHILL}, {"Downhill", SpreadDOWNHILL}}, {}, {}},
      PageField{Kind::OptionGroup, "How", "How", {}, {}, {{"Only", SpreadONLY}, {"Across", SpreadACROSS}}, {}, {}},
      PageField{Kind::OptionGroup,
                "Mode",
                "Mode",
                {},
                {},
                {{"Simply", SpreadSIMPLY}, {"Explicitly", SpreadEXPLICITLY}, {"Weighted", SpreadWEIGHTED}},
                {},
                {}},
      PageField{Kind::CheckBox, "Add starter points from code", "StarterList", {}, {}, {}, {}, "Starter Map"},
  };
}

void CSpreadXCtrl::SetHill(std::int32_t value) {
  if (value < SpreadUPHILL || value > SpreadDOWNHILL) ThrowError(kInvalidPropertyValue);
  Change(hill_, value);
}

void CSpreadXCtrl::SetHow(std::int32_t value) {
  if (value < SpreadONLY || value > SpreadACROSS) ThrowError(kInvalidPropertyValue);
  Change(how_, value);
}

void CSpreadXCtrl::SetMode(std::int32_t value) {
  if (value < SpreadSIMPLY || value > SpreadWEIGHTED) ThrowError(kInvalidPropertyValue);
  Change(mode_, value);
}

void CSpreadXCtrl::SetTo(std::int16_t value) {
  if (value <= 0) ThrowError(kInvalidPropertyValue);
  Change(to_, value);
}

void CSpreadXCtrl::SetScale(float value) {
  if (!(value >= kMinimumScale)) ThrowError(kInvalidPropertyValue);  // NaN too
  Change(scale_, value);
}

SCODE CSpreadXCtrl::Append(std::vector<SpreadPoint>& list, std::int16_t row, std::int16_t column, float value) {
  try {
    list.push_back({row, column, value, 0.0});
  } catch (const std::bad_alloc&) {
    return controls::scode_DataEntryFailure;
  }
  MarkModified();
  return 0;
}

SCODE CSpreadXCtrl::AddStartPoint(std::int16_t row, std::int16_t column, float value) {
  const SCODE result = Append(startPoints_, row, column, value);
  if (result == 0) Change(starterList_, true);
  return result;
}

SCODE CSpreadXCtrl::AddStopPoint(std::int16_t row, std::int16_t column, float value) {
  return Append(stopPoints_, row, column, value);
}

std::optional<std::string> CSpreadXCtrl::GetLabel(std::int16_t index) const {
  // A run that failed before its labels were made leaves none, as no run does.
  if (!operation_ || !operation_->HasLabels())
    ThrowError(kPropertyNotFound, "\"Spread\" must be called before retrieving labels.");
  return operation_->Label(index);
}

void CSpreadXCtrl::SetLabel(std::int16_t, const Variant&) { ThrowError(kSetNotPermitted); }

SCODE CSpreadXCtrl::Spread() {
  // A kept object would hold the last run's maps, and refuse this run's as duplicates.
  operation_.reset();
  return RunOperationWith(
      operation_, true, [this] { return std::make_unique<quorvan::Spread>(GetRows(), GetColumns()); },
      [this](quorvan::Spread& op) {
        if (!op.SetForFile(GetForMap()) || !op.SetMode(mode_) || !op.SetScale(scale_) || !op.SetExtend(extend_) ||
            !op.SetMapName(mapName_) || !op.SetSpreadTo(to_))
          return false;
        // What follows may fail without ending the hand-over; failures are on the stack.
        op.SetDownhill(hill_ == SpreadDOWNHILL);
        op.SetAcross(how_ == SpreadACROSS);
        if (!starterList_) op.SetStartFile(starterMap_);
        if (!startPoints_.empty()) op.SetStartList(&startPoints_);
        if (!stopPoints_.empty()) op.SetStopList(&stopPoints_);
        if (!frictionMap_.empty()) op.SetThruFile(frictionMap_);
        if (!surfaceMap_.empty()) op.SetOverFile(surfaceMap_);
        if (!controlMap_.empty()) op.SetControlFile(controlMap_);
        return true;
      },
      [](quorvan::Spread& op) { return op.ExecuteSpread(); });
}

void CSpreadXCtrl::OnResetState() {
  starterMap_.clear();
  frictionMap_.clear();
  surfaceMap_.clear();
  controlMap_.clear();
  mapName_.clear();
  starterList_ = false;
  extend_ = false;
  hill_ = SpreadUPHILL;
  how_ = SpreadONLY;
  mode_ = SpreadSIMPLY;
  to_ = 5;
  scale_ = 1;
  startPoints_.clear();
  stopPoints_.clear();
  operation_.reset();
}

}  // namespace quorvan
