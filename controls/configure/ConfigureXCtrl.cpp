#include "controls/configure/ConfigureXCtrl.h"

#include <memory>
#include <optional>

#include "platform/automation/AutomationError.h"
#include "platform/text/NumberText.h"

namespace quorvan {

using namespace automation;
namespace ids = controls::configure;

const DispatchTable<CConfigureXCtrl>& CConfigureXCtrl::Table() {
  using C = CConfigureXCtrl;
  static const DispatchTable<C> table(ShellMembers(
      &C::Configure,
      {Property<C>(ids::ConfigureMap, "ConfigureMap", &C::GetConfigureMap, &C::SetConfigureMap),
       Property<C>(ids::Mode, "Mode", &C::GetMode, &C::SetMode),
       Property<C>(ids::Scale, "Scale", &C::GetScale, &C::SetScale),
       Property<C>(ids::ReportMode, "ReportMode", &C::GetReportMode, &C::SetReportMode),
       Property<C>(ids::ToFile, "ToFile", &C::GetToFile, &C::SetToFile)}));
  return table;
}

std::vector<PageField> CConfigureXCtrl::PageFields() {
  using Kind = PageField::Kind;
  // Sorted by text; the octagonal measure is not offered.
  PageField modes{Kind::DropList, "Mode", "Mode", {}, {}, {}, {}, {}};
  modes.choices = {{"Convexity", ConfigureCONVEXITY}, {"Edges", ConfigureEDGES},
                   {"Euler", ConfigureEULER},         {"Fragments", ConfigureFRAGMENTS},
                   {"Holes", ConfigureHOLES},         {"Sides", ConfigureSIDES}};
  PageField reportModes{Kind::OptionGroup, "Report Mode", "ReportMode", {}, {}, {}, {}, {}};
  reportModes.choices = {{"Simply", ConfigureMAPONLY},
                         {"Report Only", ConfigureREPORTONLY},
                         {"Report To ...", ConfigureBOTH}};
  return {
      PageField{Kind::Edit, "Rows", "Rows", 1, 32767, {}, {}, {}},
      PageField{Kind::Edit, "Columns", "Columns", 1, 32767, {}, {}, {}},
      PageField{Kind::Edit, "Scale", "Scale", {}, {}, {}, {}, {}},
      PageField{Kind::Edit, "Configure Map", "ConfigureMap", {}, {}, {}, {}, {}},
      PageField{Kind::Edit, "For Map", "ForMap", {}, {}, {}, {}, {}},
      PageField{Kind::Edit, "To File", "ToFile", {}, {}, {}, {}, {}},
      reportModes,
      modes,
  };
}

void CConfigureXCtrl::SetMode(std::int32_t value) {
  if (value < ConfigureEDGES || value > ConfigureEULER) ThrowError(kInvalidPropertyValue);
  Change(mode_, value);
}

void CConfigureXCtrl::SetReportMode(std::int32_t value) {
  if (value < ConfigureMAPONLY || value > ConfigureBOTH) ThrowError(kInvalidPropertyValue);
  Change(reportMode_, value);
}

SCODE CConfigureXCtrl::Configure() {
  // The cell size is checked between the dimensions and the making of the operation.
  ClearModuleErrors();
  if (!DimensionsValid()) return controls::scode_IllegalMapDimension;
  if (!(scale_ > 0)) {
    ReportErrorText("CConfigureXCtrl::Configure", 1, "Scale must be greater than 0", FormatShortest(scale_));
    return controls::scode_NoStarters;
  }
  std::unique_ptr<quorvan::Configure> op;
  return RunOperationWith(
      op, false,
      [this] { return std::make_unique<quorvan::Configure>(GetRows(), GetColumns(), scale_); },
      [this](quorvan::Configure& configure) {
        std::optional<std::string_view> report;
        if (reportMode_ != ConfigureMAPONLY) report = toFile_;
        if (!configure.SetReport(reportMode_, report)) return false;
        const std::string forMap = GetForMap();
        if (!forMap.empty() && !configure.SetForMap(forMap)) return false;
        return configure.SetConfigureMap(configureMap_) && configure.SetMode(mode_);
      },
      [](quorvan::Configure& configure) { return configure.ExecuteConfigure(); });
}

void CConfigureXCtrl::OnResetState() {
  configureMap_.clear();
  toFile_.clear();
  mode_ = ConfigureEDGES;
  scale_ = 0;
  reportMode_ = ConfigureMAPONLY;
}

}  // namespace quorvan
