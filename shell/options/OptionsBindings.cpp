#include "shell/options/OptionsBindings.h"

#include <QFont>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "mapsets/options/FontText.h"
#include "platform/text/LocaleNumbers.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

const QString kAutoClasses = QStringLiteral("<auto>");
// LegendPosComboBox's items Right, Left, Top, Bottom and the options' legend positions.
constexpr int kLegendPositions[] = {1, 2, 16, 32};

// The group of the options a field belongs to, const as the options are.
template <class O> auto& OptionGroupOf(O& o, const TGeneralOptions*) { return o.General(); }
template <class O> auto& OptionGroupOf(O& o, const TChartOptions*) { return o.Chart(); }
template <class O> auto& OptionGroupOf(O& o, const TGraphOptions*) { return o.Graph(); }
template <class O> auto& OptionGroupOf(O& o, const TReportOptions*) { return o.Report(); }
template <class O> auto& OptionGroupOf(O& o, const TAnalysisOptions*) { return o.Analysis(); }
template <class Group> constexpr const Group* kOptionGroup = nullptr;

using TOptionField = TField<TProgramOptions>;

// A field the control shows as it is.
template <class Group, class T>
TOptionField Field(T Group::*member) {
  return {[member](const TProgramOptions& o) { return QVariant::fromValue(OptionGroupOf(o, kOptionGroup<Group>).*member); },
          [member](TProgramOptions& o, const QVariant& v) { OptionGroupOf(o, kOptionGroup<Group>).*member = v.value<T>(); }};
}

// A field the control shows in its own form: Show gives the control's value, Take the field's.
template <class Group, class T, class Show, class Take>
TOptionField Field(T Group::*member, Show show, Take take) {
  return {[member, show](const TProgramOptions& o) { return QVariant::fromValue(show(OptionGroupOf(o, kOptionGroup<Group>).*member)); },
          [member, take](TProgramOptions& o, const QVariant& v) { OptionGroupOf(o, kOptionGroup<Group>).*member = take(v); }};
}

// A field the control only shows.
template <class Group, class T, class Show>
TOptionField Shown(T Group::*member, Show show) {
  return {[member, show](const TProgramOptions& o) { return QVariant::fromValue(show(OptionGroupOf(o, kOptionGroup<Group>).*member)); },
          {}};
}

// A mesh filter as typed: a number gives its whole part, anything else 1; a filter is at least 1.
TOptionField MeshFilter(int TChartOptions::*member) {
  return Field(
      member, [](int filter) { return QString::number(filter); },
      [](const QVariant& v) {
        double value = 0;
        if (!ReadLocaleNumber(v.toString(), value)) return 1;
        return int(std::clamp(std::trunc(value), 1.0, 32767.0));
      });
}

// A rotation in whole degrees.
TOptionField Degrees(double TChartOptions::*member) {
  return Field(
      member, [](double degrees) { return int(std::lround(degrees)); },
      [](const QVariant& v) { return double(v.toInt()); });
}

// The classes of a histogram: a positive whole number as typed, anything else 0, shown "<auto>".
TOptionField HistogramClasses() {
  return Field(
      &TGraphOptions::NumHistRanges, [](int classes) { return classes > 0 ? QString::number(classes) : kAutoClasses; },
      [](const QVariant& v) {
        int value = 0;
        return ParseInt(v.toString().trimmed().toStdString(), value) && value > 0 ? value : 0;
      });
}

TOptionField LegendPosition() {
  return Field(
      &TChartOptions::LegendPos,
      [](int position) {
        const int* found = std::find(std::begin(kLegendPositions), std::end(kLegendPositions), position);
        return found == std::end(kLegendPositions) ? 0 : int(found - kLegendPositions);
      },
      [](const QVariant& v) { return kLegendPositions[std::clamp(v.toInt(), 0, int(std::size(kLegendPositions)) - 1)]; });
}

// The program's units: set through the options, which work out their factors.
TOptionField Units(bool area) {
  return {[area](const TProgramOptions& o) { return QVariant(area ? o.AreaUnits() : o.DistUnits()); },
          [area](TProgramOptions& o, const QVariant& v) {
            area ? o.SetAreaUnits(v.toString()) : o.SetDistUnits(v.toString());
          }};
}

TValueCheck UnitsRefusal(bool area, const char* message) {
  return [area, message](const QVariant& v) {
    const QString name = v.toString();
    const bool taken = area ? TProgramOptions::AreaUnitsFactor(name).has_value()
                            : TProgramOptions::DistUnitsFactor(name).has_value();
    return taken ? QString() : QString::fromLatin1(message);
  };
}

QString ZLimitRefusal(const QVariant& v) {
  double value = 0;
  return ReadLocaleNumber(v.toString(), value)
             ? QString()
             : QStringLiteral("'%1' is not a valid floating point value").arg(v.toString());
}

const char* const kFontProperty = "sampleFont";
const char* const kBackgroundProperty = "background";
const char* const kColorProperty = "color";
const char* const kIndexProperty = "currentIndex";
const char* const kStyleProperty = "style";

std::vector<TOptionBinding> MakeBindings() {
  std::vector<TOptionBinding> rows = {
      // General
      {"QuickStartBox", "GeneralTab", 145},
      {"QuickStartOptions", "GeneralTab", 0, Field(&TGeneralOptions::QuickStartWith)},
      {"DispQuickStartCheckBox", "GeneralTab", 0, Field(&TGeneralOptions::DispQuickStart)},
      {"DispSplashScreenCheckBox", "GeneralTab", 0, Field(&TGeneralOptions::DispSplashScreen)},
      {"GroupBox1", "GeneralTab", 146},
      {"DistanceUnitsComboBox", "GeneralTab", 0, Units(false), nullptr,
       UnitsRefusal(false, "Invalid default distance unit")},
      {"AreaUnitsComboBox", "GeneralTab", 0, Units(true), nullptr,
       UnitsRefusal(true, "Invalid default area unit")},

      // Map
      {"ApplyToChartsButton", "MapTab", 191},
      {"UseAsChartDefaultsButton", "MapTab", 192},
      {"Disp3DCheckBox", "DisplayPage", 147, Field(&TChartOptions::Disp3d)},
      {"SurfaceContouredCheckBox", "DisplayPage", 148, Field(&TChartOptions::SurfaceContoured)},
      {"SurfaceLinesCheckBox", "DisplayPage", 148, Field(&TChartOptions::SurfaceLines)},
      {"IsMeshedCheckBox", "DisplayPage", 149, Field(&TChartOptions::IsMeshed)},
      {"FloorContouredCheckBox", "DisplayPage", 150, Field(&TChartOptions::FloorContoured)},
      {"FloorLinesCheckBox", "DisplayPage", 150, Field(&TChartOptions::FloorLines)},
      {"CeilingContouredCheckBox", "DisplayPage", 150, Field(&TChartOptions::CeilingContoured)},
      {"CeilingLinesCheckBox", "DisplayPage", 150, Field(&TChartOptions::CeilingLines)},
      {"UseCellsCheckBox", "DisplayPage", 151, Field(&TChartOptions::UseCells)},
      {"Xrot3dSpinEdit", "DisplayPage", 152,
       {Degrees(&TChartOptions::Xrot3d).show,
        [](TProgramOptions& o, const QVariant& v) {
          o.Chart().Xrot3d = v.toInt();
          o.Chart().Yrot3d = 0;
        }}},
      {"Zrot3dSpinEdit", "DisplayPage", 152, Degrees(&TChartOptions::Zrot3d)},
      // The mesh group follows the options as they are, not the rules of a click.
      {"MeshGroupBox", "DisplayPage", 199, Shown(&TChartOptions::UseCells, [](bool cells) { return !cells; }),
       "enabled"},
      {"ChkRowMeshShowing", "DisplayPage", 0, Field(&TChartOptions::IsRowMeshed)},
      {"chkColMeshShowing", "DisplayPage", 0, Field(&TChartOptions::IsColMeshed)},
      {"txtRowMeshFilter", "DisplayPage", 0, MeshFilter(&TChartOptions::RowMeshFilter)},
      {"txtColMeshFilter", "DisplayPage", 0, MeshFilter(&TChartOptions::ColMeshFilter)},

      {"TitleEdit", "TitlePage", 153, Field(&TChartOptions::TitleFont), kFontProperty},
      {"TitleEdit", "TitlePage", 0, Field(&TChartOptions::TitleBackground), kBackgroundProperty},
      {"TitleButton", "TitlePage", 155},
      {"TitleColorButton", "TitlePage", 156},
      {"TitleCheckBox", "TitlePage", 154, Field(&TChartOptions::ShowTitle)},
      {"TitleLayerCheckBox", "TitlePage", 195, Field(&TChartOptions::TitleLayer)},
      {"GroupBox2", "TitlePage", 157},
      {"TitleComboBox", "TitlePage", 0, Field(&TChartOptions::TitleBorder), kIndexProperty},
      {"TitleSpinEdit", "TitlePage", 0, Field(&TChartOptions::TitleBorderWidth)},

      {"LegendEdit", "LegendPage", 0, Field(&TChartOptions::LegendFont), kFontProperty},
      {"LegendEdit", "LegendPage", 0, Field(&TChartOptions::LegendBackground), kBackgroundProperty},
      {"LegendFontButton", "LegendPage", 158},
      {"LegendColorButton", "LegendPage", 159},
      {"LegendCheckBox", "LegendPage", 160, Field(&TChartOptions::ShowLegend)},
      {"UnitsCheckBox", "LegendPage", 162, Field(&TChartOptions::LegendUnits)},
      {"LegendPosComboBox", "LegendPage", 161, LegendPosition(), kIndexProperty},
      {"LegendComboBox", "LegendPage", 0, Field(&TChartOptions::LegendBorder), kIndexProperty},
      {"LegendSpinEdit", "LegendPage", 0, Field(&TChartOptions::LegendBorderWidth)},

      {"GroupBox5", "PlotCubePage", 163},
      {"ZMinEdit", "PlotCubePage", 0, {}, nullptr, ZLimitRefusal},
      {"ZMaxEdit", "PlotCubePage", 0, {}, nullptr, ZLimitRefusal},
      {"ZColorButton", "PlotCubePage", 166, Field(&TChartOptions::ZColor), kColorProperty},
      {"ZIntColorButton", "PlotCubePage", 166, Field(&TChartOptions::ZIntColor), kColorProperty},
      {"ChartBackgroundButton", "PlotCubePage", 166, Field(&TChartOptions::ChartBackground), kColorProperty},
      {"ZSizeSpinEdit", "PlotCubePage", 167, Field(&TChartOptions::ZSize)},
      {"ZGridCheckBox", "PlotCubePage", 164, Field(&TChartOptions::ZGrid)},
      {"ZUnitsCheckBox", "PlotCubePage", 165, Field(&TChartOptions::ZUnits)},

      {"ConvertButton", "UnitsPage", 197},

      // Graph
      {"ApplyToGraphsButton", "GraphTab", 193},
      {"UseAsGraphDefaultsButton", "GraphTab", 196},
      {"SymbolStylesBox", "ScatterPage", 168},
      {"SymbolColorButton", "ScatterPage", 0, Field(&TGraphOptions::SymbolColor), kColorProperty},
      {"SymbolStyleSelector", "ScatterPage", 0, Field(&TGraphOptions::SymbolType), kStyleProperty},
      {"SymbolSizeBox", "ScatterPage", 0, Field(&TGraphOptions::SymbolSize)},
      {"LineGroupBox", "ScatterPage", 169},
      {"LineColorButton", "ScatterPage", 0, Field(&TGraphOptions::LineColor), kColorProperty},
      {"LineSizeBox", "ScatterPage", 0, Field(&TGraphOptions::LineSize)},
      {"LineStyleSelector", "ScatterPage", 0,
       Field(
           &TGraphOptions::LineStyle, [](int style) { return style - 1; },
           [](const QVariant& v) { return v.toInt() + 1; }),
       kIndexProperty},
      {"RegressionCheckBox", "ScatterPage", 170, Field(&TGraphOptions::ShowRegression)},

      {"PatternStylesBox", "HistogramPage", 171},
      {"PatternColorButton", "HistogramPage", 0, Field(&TGraphOptions::PatternColor), kColorProperty},
      {"PatternStyleSelector", "HistogramPage", 0, Field(&TGraphOptions::PatternType), kStyleProperty},
      {"HistogramGroupBox", "HistogramPage", 172},
      {"HBarsBtn", "HistogramPage", 0, Field(&TGraphOptions::UseBarsForHist)},
      {"HAreaBtn", "HistogramPage", 0, Shown(&TGraphOptions::UseBarsForHist, [](bool bars) { return !bars; })},
      {"NumRangeSelector", "HistogramPage", 0, HistogramClasses()},
      {"chkStdDev", "HistogramPage", 0, Field(&TGraphOptions::StdDevLines)},

      {"GraphTitleEdit", "GraphTitlePage", 173, Field(&TGraphOptions::TitleFont), kFontProperty},
      {"GraphTitleEdit", "GraphTitlePage", 0, Field(&TGraphOptions::TitleBackground), kBackgroundProperty},
      {"GraphTitleButton", "GraphTitlePage", 175},
      {"GraphTitleColorButton", "GraphTitlePage", 176},
      {"GraphTitleCheckBox", "GraphTitlePage", 174, Field(&TGraphOptions::ShowTitle)},
      {"GraphTitleDefaultCheckBox", "GraphTitlePage", 0, Field(&TGraphOptions::TitleDefault)},
      {"GraphTitleComboBox", "GraphTitlePage", 0, Field(&TGraphOptions::TitleBorder), kIndexProperty},
      {"GraphTitleSpinEdit", "GraphTitlePage", 0, Field(&TGraphOptions::TitleBorderWidth)},

      {"GraphFooterEdit", "GraphFooterPage", 177, Field(&TGraphOptions::FooterFont), kFontProperty},
      {"GraphFooterEdit", "GraphFooterPage", 0, Field(&TGraphOptions::FooterBackground), kBackgroundProperty},
      {"GraphFooterButton", "GraphFooterPage", 179},
      {"GraphFooterColorButton", "GraphFooterPage", 180},
      {"GraphFooterCheckBox", "GraphFooterPage", 178, Field(&TGraphOptions::ShowFooter)},
      {"GraphFooterDefaultCheckBox", "GraphFooterPage", 0, Field(&TGraphOptions::FooterDefault)},
      {"GraphFooterComboBox", "GraphFooterPage", 0, Field(&TGraphOptions::FooterBorder), kIndexProperty},
      {"GraphFooterSpinEdit", "GraphFooterPage", 0, Field(&TGraphOptions::FooterBorderWidth)},

      {"GroupBox7", "AxesPage", 181},
      {"GraphColorButton", "AxesPage", 0, Field(&TGraphOptions::AxisColor), kColorProperty},
      {"GraphColorIntButton", "AxesPage", 0, Field(&TGraphOptions::GraphColor), kColorProperty},
      {"GraphBackgroundButton", "AxesPage", 0, Field(&TGraphOptions::GraphBackground), kColorProperty},
      {"GraphGridCheckBox", "AxesPage", 183, Field(&TGraphOptions::GraphGrid)},
      {"GraphUnitsCheckBox", "AxesPage", 0, Field(&TGraphOptions::GraphUnits)},
      // The axis text has no colour of its own.
      {"GraphAxisEdit", "AxesPage", 0,
       Field(
           &TGraphOptions::AxisFont, [](const TFont& font) { return font; },
           [](const QVariant& v) {
             TFont font = v.value<TFont>();
             font.color = 0;
             return font;
           }),
       kFontProperty},
      {"Button1", "AxesPage", 182},

      // Report: the header fonts are set by their buttons only, the logo by Load and Clear.
      {"HeaderTextLeft", "ReportTab", 184, Field(&TReportOptions::HeaderLeft)},
      {"HeaderTextLeft", "ReportTab", 0,
       Shown(&TReportOptions::HeaderLeftFont, [](const TFont& font) { return font.font; }), "font"},
      {"HeaderTextRight", "ReportTab", 184, Field(&TReportOptions::HeaderRight)},
      {"HeaderTextRight", "ReportTab", 0,
       Shown(&TReportOptions::HeaderRightFont, [](const TFont& font) { return font.font; }), "font"},
      {"HeaderLeftFontButton", "ReportTab", 185},
      {"HeaderRightFontButton", "ReportTab", 185},
      {"btnLoad", "ReportTab", 186},
      {"btnClear", "ReportTab", 186},
      {"HeaderCheckBox", "ReportTab", 184, Field(&TReportOptions::ShowHeader)},
      {"FooterCheckBox", "ReportTab", 187, Field(&TReportOptions::ShowFooter)},
      {"DateCheckBox", "ReportTab", 187, Field(&TReportOptions::ShowDate)},
      {"GridSetCheckBox", "ReportTab", 187, Field(&TReportOptions::ShowGridSet)},
      {"PageNumCheckBox", "ReportTab", 187, Field(&TReportOptions::ShowPageNum)},

      // Analysis
      {"CheckBoxQE", "AnalysisTab", 188, Field(&TAnalysisOptions::QuickExecute)},
      {"CheckBoxWksp", "AnalysisTab", 189, Field(&TAnalysisOptions::UseWorkspace)},
      {"CheckBoxMacro", "AnalysisTab", 190, Field(&TAnalysisOptions::EnableMacro)},
  };
  return rows;
}

struct TPageTopic {
  const char* page;
  int topic;
  int chartTopic;
};

constexpr TPageTopic kPageTopics[] = {
    {"GeneralTab", 19, 19},     {"DisplayPage", 21, 12},   {"TitlePage", 22, 13},      {"PlotCubePage", 23, 15},
    {"LegendPage", 14, 14},     {"UnitsPage", 16, 16},     {"DataPage", 17, 17},       {"StatisticsPage", 18, 18},
    {"EquationPage", 18, 18},   {"SourcePage", 18, 18},    {"ScatterPage", 24, 24},    {"HistogramPage", 25, 25},
    {"GraphTitlePage", 26, 26}, {"GraphFooterPage", 27, 27}, {"AxesPage", 28, 28},     {"ReportTab", 29, 29},
    // Topics of the program's own, so no page's Help button is left without an answer.
    {"ValuesPage", 11, 11},     {"AnalysisTab", 20, 20},
};

}  // namespace

const std::vector<TOptionBinding>& OptionsFormBindings() {
  static const std::vector<TOptionBinding> rows = MakeBindings();
  return rows;
}

int OptionsPageTopic(const QString& page, bool chart) {
  for (const TPageTopic& t : kPageTopics)
    if (page == QLatin1String(t.page)) return chart ? t.chartTopic : t.topic;
  return 0;
}

}  // namespace quorvan
