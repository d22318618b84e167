#pragma once
// What the map-set file's reader and writer share: the option fields of the window sections
// in line order, and the limits both keep. Lines of whole numbers name their fields here once,
// so the two sides cannot drift apart.

#include <array>
#include <type_traits>
#include <variant>

#include "mapsets/model/MapSetWindows.h"
#include "mapsets/options/ProgramOptions.h"

namespace quorvan::mapsetfile {

// A whole-number field of an options object: an integer, a colour or a switch (0 or 1).
template <class Options>
using IntField = std::variant<int Options::*, bool Options::*>;

template <class Options>
int GetField(const Options& options, IntField<Options> field) {
  return std::visit([&](auto member) { return static_cast<int>(options.*member); }, field);
}

template <class Options>
void SetField(Options& options, IntField<Options> field, int value) {
  std::visit(
      [&](auto member) {
        using T = std::remove_reference_t<decltype(options.*member)>;
        if constexpr (std::is_same_v<T, bool>)
          options.*member = value != 0;
        else
          options.*member = value;
      },
      field);
}

using C = TChartOptions;
using G = TGraphOptions;

// "Surface" section. The view line (S2) holds the rotations and viewport as decimals, then
// LegendPos and the two mesh filters; the z-axis line (S8) mixes in the window's z range.
inline const std::array<IntField<C>, 9> kSurfaceSwitches = {  // S3, then the window-open flag
    &C::Disp3d,           &C::NorthArrow,    &C::ScaleBar,         &C::SurfaceContoured, &C::SurfaceLines,
    &C::FloorContoured,   &C::FloorLines,    &C::CeilingContoured, &C::CeilingLines};
inline const std::array<IntField<C>, 4> kSurfaceMesh = {  // S4, then IsRowMeshed IsColMeshed
    &C::IsMeshed, &C::ShowLegend, &C::ShowFieldBoundary, &C::UseCells};
inline const std::array<IntField<C>, 5> kSurfaceTitle = {  // S6
    &C::ShowTitle, &C::TitleLayer, &C::TitleBorder, &C::TitleBorderWidth, &C::LegendUnits};
inline const std::array<IntField<C>, 4> kSurfaceLegend = {  // S7
    &C::LegendBorder, &C::LegendBorderWidth, &C::LegendBackground, &C::TitleBackground};
inline const std::array<IntField<C>, 3> kSurfaceZAxis = {&C::ZSize, &C::ZUnits, &C::ZGrid};  // S8 after ZMin ZMax
inline const std::array<IntField<C>, 3> kSurfaceZColors = {  // S8 after ZDefaultScale
    &C::ZColor, &C::ZIntColor, &C::ChartBackground};

// "Graph" section.
inline const std::array<IntField<G>, 7> kGraphSymbols = {  // G2
    &G::UseBarsForHist, &G::PatternColor, &G::SymbolColor, &G::PatternType,
    &G::SymbolType,     &G::SymbolSize,   &G::NumHistRanges};
inline const std::array<IntField<G>, 5> kGraphTitle = {  // G5
    &G::ShowTitle, &G::TitleDefault, &G::TitleBorder, &G::TitleBorderWidth, &G::TitleBackground};
inline const std::array<IntField<G>, 5> kGraphFooter = {  // G7
    &G::ShowFooter, &G::FooterDefault, &G::FooterBorder, &G::FooterBorderWidth, &G::FooterBackground};
inline const std::array<IntField<G>, 4> kGraphColors = {  // G8
    &G::ShowRegression, &G::AxisColor, &G::GraphColor, &G::GraphBackground};
inline const std::array<IntField<G>, 5> kGraphLine = {  // G9
    &G::LineColor, &G::LineStyle, &G::LineSize, &G::GraphUnits, &G::GraphGrid};

// What a layer's categories mean travels after the four numbers of its counts line, where
// readers of earlier builds skip it: "categorical" marks a categorical layer, "by-value" and
// one number per label the values its labels name (Categories.h). A layer whose labels name
// values is written with the kind 1, so that earlier builds, which took every categorical cell
// as the index of its label, show its cells as the numbers they hold. A kind-0 layer without
// the marker comes from an earlier build: its cells index its labels.
inline constexpr char kCategoricalMarker[] = "categorical";
inline constexpr char kByValueMarker[] = "by-value";

// Sections of files up to this version have no keyword line and no title, legend, z-axis or
// font lines; files below the oldest version are refused.
inline constexpr double kLastShortSectionVersion = 1.15;
inline constexpr double kOldestVersion = 1.09;

// The section a layer with a theme but no open window is written as: minimised, at 0, 0, of a
// layer window's size.
inline constexpr int kLayerSectionWidth = LayerWindowWidth;
inline constexpr int kLayerSectionHeight = LayerWindowHeight;

}  // namespace quorvan::mapsetfile
