/*
 * Keeps the program's option groups in the settings store and gives them defaults and copies. Each
 * group lists its stored values in a table that pairs a value name with a member pointer.
 * LoadFields and SaveFields walk that table, and std::visit picks the Read or Write overload for
 * the member's type; these call the typed helpers of RegistryValues.h under the group's own
 * sub-key. TProgramOptions holds the five groups and the display units, whose name and factor
 * change together through SetDistUnits and SetAreaUnits. MainOptions hands out the installed
 * options, or else an object that StandInOptions builds from the store on first use.
 */
#include "mapsets/options/ProgramOptions.h"

#include <memory>
#include <stdexcept>
#include <variant>

#include "mapsets/options/RegistryValues.h"
#include "mapsets/options/Unicalc.h"
#include "platform/text/LocaleNumbers.h"

namespace quorvan {
namespace {

// The unit values sit directly under kDefaultsKey, and each group's values sit in a sub-key below
// it; all of these keys are relative to the program's settings key.
const QString kDefaultsKey = QStringLiteral("Options\\Defaults");
const QString kGeneralKey = QStringLiteral("Options\\Defaults\\General");
const QString kAnalysisKey = QStringLiteral("Options\\Defaults\\Analysis");
const QString kReportKey = QStringLiteral("Options\\Defaults\\Report");
const QString kChartKey = QStringLiteral("Options\\Defaults\\Chart");
const QString kGraphKey = QStringLiteral("Options\\Defaults\\Graph");

// One stored value of a group: its value name and the field it holds. The field's type
// decides the stored form; colours are integers.
template <class Options>
struct StoredField {
  // Plain Latin-1 text, which LoadFields and SaveFields turn into a QString on each access.
  const char* name;
  // Inside std::visit, the alternative held decides at compile time which Read and Write overloads
  // handle the field. A member whose pointer fits none of these alternatives cannot be put in a
  // table.
  std::variant<bool Options::*, int Options::*, double Options::*, QString Options::*, TFont Options::*> field;
};

// Each Read passes the field's current value as the default, so a value that is missing or
// unreadable leaves the field as SetDefaults or an earlier load left it. The font overload changes
// the font in place to the same effect.
void Read(const QString& key, const QString& name, bool& value) { value = ReadRegBool(key, name, value); }
void Read(const QString& key, const QString& name, int& value) { value = ReadRegInteger(key, name, value); }
void Read(const QString& key, const QString& name, double& value) { value = ReadRegFloat(key, name, value); }
void Read(const QString& key, const QString& name, QString& value) { value = ReadRegString(key, name, value); }
void Read(const QString& key, const QString& name, TFont& value) { ReadRegFont(key, name, value); }

// Booleans, integers, doubles and strings go to their typed writers, and fonts are written as font
// text.
void Write(const QString& key, const QString& name, bool value) { WriteRegBool(key, name, value); }
void Write(const QString& key, const QString& name, int value) { WriteRegInteger(key, name, value); }
void Write(const QString& key, const QString& name, double value) { WriteRegFloat(key, name, value); }
void Write(const QString& key, const QString& name, const QString& value) { WriteRegString(key, name, value); }
void Write(const QString& key, const QString& name, const TFont& value) { WriteRegFont(key, name, value); }

// N is deduced from the table's array type, so adding a row needs no count. Values are read one at
// a time in table order, and each read is its own store access.
template <class Options, std::size_t N>
void LoadFields(Options& options, const QString& key, const StoredField<Options> (&fields)[N]) {
  // member is the pointer-to-member held by the variant, so options.*member is a reference to the
  // field and overload resolution picks the matching Read.
  for (const StoredField<Options>& f : fields)
    std::visit([&](auto member) { Read(key, QString::fromLatin1(f.name), options.*member); }, f.field);
}

// Options is const here, so options.*member is a const reference and the Write overloads taking a
// value or a const reference apply.
template <class Options, std::size_t N>
void SaveFields(const Options& options, const QString& key, const StoredField<Options> (&fields)[N]) {
  for (const StoredField<Options>& f : fields)
    std::visit([&](auto member) { Write(key, QString::fromLatin1(f.name), options.*member); }, f.field);
}

using G = TGeneralOptions;
// Every field of TGeneralOptions is stored under kGeneralKey, with the field's own name as the
// value name.
const StoredField<G> kGeneralFields[] = {
    {"QuickStartWith", &G::QuickStartWith},
    {"DispQuickStart", &G::DispQuickStart},
    {"DispSplashScreen", &G::DispSplashScreen},
};

using A = TAnalysisOptions;
// All three fields of TAnalysisOptions are stored under kAnalysisKey.
const StoredField<A> kAnalysisFields[] = {
    {"QuickExecute", &A::QuickExecute},
    {"UseWorkspace", &A::UseWorkspace},
    {"EnableMacro", &A::EnableMacro},
};

using R = TReportOptions;
// Every field of TReportOptions is listed, the two header fonts included. SetDefaults leaves those
// fonts alone, so on load only a stored font text changes them.
const StoredField<R> kReportFields[] = {
    {"LogoFileName", &R::LogoFileName},   {"HeaderLeft", &R::HeaderLeft},
    {"HeaderRight", &R::HeaderRight},     {"HeaderRightFont", &R::HeaderRightFont},
    {"HeaderLeftFont", &R::HeaderLeftFont}, {"ShowHeader", &R::ShowHeader},
    {"ShowFooter", &R::ShowFooter},       {"ShowDate", &R::ShowDate},
    {"ShowGridSet", &R::ShowGridSet},     {"ShowPageNum", &R::ShowPageNum},
};

using C = TChartOptions;
// The four fields marked map-set file only (FWindowOpen, FScaleFactor, FHorizontalShift and
// FVerticalShift) are left out, so they never reach the store and a load leaves them as they were.
// Every other field is listed.
const StoredField<C> kChartFields[] = {
    {"Disp3d", &C::Disp3d},
    {"SurfaceContoured", &C::SurfaceContoured},
    {"SurfaceLines", &C::SurfaceLines},
    {"FloorContoured", &C::FloorContoured},
    {"FloorLines", &C::FloorLines},
    {"CeilingContoured", &C::CeilingContoured},
    {"CeilingLines", &C::CeilingLines},
    {"NorthArrow", &C::NorthArrow},
    {"ScaleBar", &C::ScaleBar},
    {"IsMeshed", &C::IsMeshed},
    {"IsRowMeshed", &C::IsRowMeshed},
    {"IsColMeshed", &C::IsColMeshed},
    {"RowMeshFilter", &C::RowMeshFilter},
    {"ColMeshFilter", &C::ColMeshFilter},
    {"UseCells", &C::UseCells},
    {"ShowFieldBoundary", &C::ShowFieldBoundary},
    {"ShowLegend", &C::ShowLegend},
    {"LegendPos", &C::LegendPos},
    {"Xrot3d", &C::Xrot3d},
    {"Yrot3d", &C::Yrot3d},
    {"Zrot3d", &C::Zrot3d},
    {"ShowTitle", &C::ShowTitle},
    {"TitleLayer", &C::TitleLayer},
    {"TitleBorder", &C::TitleBorder},
    {"TitleBorderWidth", &C::TitleBorderWidth},
    {"LegendBorder", &C::LegendBorder},
    {"LegendUnits", &C::LegendUnits},
    {"LegendBorderWidth", &C::LegendBorderWidth},
    {"LegendBackground", &C::LegendBackground},
    {"TitleBackground", &C::TitleBackground},
    {"ZSize", &C::ZSize},
    {"ZUnits", &C::ZUnits},
    {"ZGrid", &C::ZGrid},
    {"ZColor", &C::ZColor},
    {"ZIntColor", &C::ZIntColor},
    {"ChartBackground", &C::ChartBackground},
    {"TitleFont", &C::TitleFont},
    {"LegendFont", &C::LegendFont},
};

using P = TGraphOptions;
// Every field of TGraphOptions is listed. Names such as ShowTitle and TitleBorder also occur in
// kChartFields without clashing, because the two tables use different keys.
const StoredField<P> kGraphFields[] = {
    {"UseBarsForHist", &P::UseBarsForHist},
    {"PatternColor", &P::PatternColor},
    {"SymbolColor", &P::SymbolColor},
    {"PatternType", &P::PatternType},
    {"SymbolType", &P::SymbolType},
    {"SymbolSize", &P::SymbolSize},
    {"NumHistRanges", &P::NumHistRanges},
    {"ShowRegression", &P::ShowRegression},
    {"ShowTitle", &P::ShowTitle},
    {"TitleDefault", &P::TitleDefault},
    {"TitleBorder", &P::TitleBorder},
    {"TitleBorderWidth", &P::TitleBorderWidth},
    {"TitleBackground", &P::TitleBackground},
    {"ShowFooter", &P::ShowFooter},
    {"FooterDefault", &P::FooterDefault},
    {"FooterBorder", &P::FooterBorder},
    {"FooterBorderWidth", &P::FooterBorderWidth},
    {"FooterBackground", &P::FooterBackground},
    {"AxisColor", &P::AxisColor},
    {"GraphColor", &P::GraphColor},
    {"GraphBackground", &P::GraphBackground},
    {"LineColor", &P::LineColor},
    {"LineStyle", &P::LineStyle},
    {"LineSize", &P::LineSize},
    {"GraphUnits", &P::GraphUnits},
    {"GraphGrid", &P::GraphGrid},
    {"TitleFont", &P::TitleFont},
    {"FooterFont", &P::FooterFont},
    {"AxisFont", &P::AxisFont},
    {"StdDevLines", &P::StdDevLines},
};

// The chart and graph fonts start as seven-point Arial.
void SetDefaultFont(TFont& font) {
  // Only the family and point size are set. The TFont's colour, pitch and charset, and the QFont's
  // other attributes such as weight, keep their current values.
  font.font.setFamily(QStringLiteral("Arial"));
  font.font.setPointSize(7);
}

// A function-local static, so it exists before any caller uses it. It points at options the main
// window owns and is never deleted here; returning a reference lets SetMainOptions assign it.
TProgramOptions*& InstalledOptions() {
  static TProgramOptions* installed = nullptr;
  return installed;
}

}  // namespace

// Every options class is final, so a successful dynamic_cast means the source is exactly of class
// Options. The message names the source first: assigning a TGraphOptions to a TChartOptions reads
// "You cannot assign a TGraphOptions to a TChartOptions."
template <class Options>
const Options* TOptionsBase::SourceOf(const TOptionsBase* source) const {
  if (!source) return nullptr;
  if (const auto* same = dynamic_cast<const Options*>(source)) return same;
  throw std::invalid_argument(
      QStringLiteral("You cannot assign a %1 to a %2.").arg(source->ClassName(), ClassName()).toStdString());
}

// --- TGeneralOptions

TGeneralOptions::TGeneralOptions() {
  // Defaults come first, then the store. Each Read uses the field's current value as its default,
  // so this order lets stored values win while missing ones keep the default. Every constructor
  // below keeps the same order.
  SetDefaults();
  LoadFromRegistry();
}

// A null source is ignored; otherwise the implicit copy assignment copies the whole object.
void TGeneralOptions::Assign(const TOptionsBase* source) {
  if (const auto* from = SourceOf<TGeneralOptions>(source)) *this = *from;
}

void TGeneralOptions::SetDefaults() {
  QuickStartWith = 3;
  DispQuickStart = true;
  DispSplashScreen = true;
}

void TGeneralOptions::LoadFromRegistry() { LoadFields(*this, kGeneralKey, kGeneralFields); }
void TGeneralOptions::SaveToRegistry() const { SaveFields(*this, kGeneralKey, kGeneralFields); }

// --- TAnalysisOptions

TAnalysisOptions::TAnalysisOptions() {
  SetDefaults();
  LoadFromRegistry();
}

void TAnalysisOptions::Assign(const TOptionsBase* source) {
  if (const auto* from = SourceOf<TAnalysisOptions>(source)) *this = *from;
}

void TAnalysisOptions::SetDefaults() {
  QuickExecute = true;
  UseWorkspace = false;
  EnableMacro = true;
}

void TAnalysisOptions::LoadFromRegistry() { LoadFields(*this, kAnalysisKey, kAnalysisFields); }
void TAnalysisOptions::SaveToRegistry() const { SaveFields(*this, kAnalysisKey, kAnalysisFields); }

// --- TReportOptions

TReportOptions::TReportOptions() {
  SetDefaults();
  LoadFromRegistry();
}

void TReportOptions::Assign(const TOptionsBase* source) {
  if (const auto* from = SourceOf<TReportOptions>(source)) *this = *from;
}

void TReportOptions::SetDefaults() {
  // Only the strings and flags get defaults here; the header fonts are not touched.
  LogoFileName.clear();
  HeaderLeft.clear();
  HeaderRight.clear();
  ShowFooter = true;
  ShowDate = true;
  ShowGridSet = true;
  ShowPageNum = true;
  ShowHeader = false;
}

void TReportOptions::LoadFromRegistry() { LoadFields(*this, kReportKey, kReportFields); }
void TReportOptions::SaveToRegistry() const { SaveFields(*this, kReportKey, kReportFields); }

// --- TChartOptions

TChartOptions::TChartOptions() {
  SetDefaults();
  LoadFromRegistry();
}

// SourceOf throws for a source of another class before FWindowOpen is read, so a failed Assign
// changes nothing.
void TChartOptions::Assign(const TOptionsBase* source) {
  const auto* from = SourceOf<TChartOptions>(source);
  if (!from) return;
  const bool windowOpen = FWindowOpen;  // whether this layer's window is open is its own affair
  *this = *from;
  // FWindowOpen is restored after the copy. Because operator== compares it, two chart options can
  // still differ in it after an Assign.
  FWindowOpen = windowOpen;
}

// FWindowOpen is not set here, so it keeps its initial false or whatever value it last held.
void TChartOptions::SetDefaults() {
  ShowTitle = true;
  TitleBorder = 6;
  LegendBorderWidth = 2;
  TitleBorderWidth = 2;
  LegendBorder = 6;
  TitleBackground = 0xFFFFFF;
  LegendBackground = 0xFFFFFF;
  ZUnits = true;
  ZGrid = false;
  ZSize = 70;
  LegendUnits = true;
  ZIntColor = 0xFFFFFF;
  ZColor = 0;
  ChartBackground = 0xFFFFFF;
  TitleLayer = true;
  Xrot3d = 30;
  Yrot3d = 0;
  Zrot3d = 30;
  // The map-set file only fields get their values here, because the store never supplies them.
  FScaleFactor = 1.0;
  FHorizontalShift = 0;
  FVerticalShift = 0;
  Disp3d = true;
  NorthArrow = true;
  ScaleBar = true;
  SurfaceContoured = true;
  SurfaceLines = true;
  FloorContoured = true;
  FloorLines = true;
  CeilingContoured = false;
  CeilingLines = false;
  IsMeshed = true;
  IsRowMeshed = true;
  IsColMeshed = true;
  // A filter of 1 keeps every row and every column of the mesh.
  RowMeshFilter = 1;
  ColMeshFilter = 1;
  ShowLegend = true;
  ShowFieldBoundary = false;
  UseCells = true;
  LegendPos = 1;
  SetDefaultFont(TitleFont);
  SetDefaultFont(LegendFont);
}

void TChartOptions::LoadFromRegistry() { LoadFields(*this, kChartKey, kChartFields); }
void TChartOptions::SaveToRegistry() const { SaveFields(*this, kChartKey, kChartFields); }

// --- TGraphOptions

TGraphOptions::TGraphOptions() {
  SetDefaults();
  LoadFromRegistry();
}

void TGraphOptions::Assign(const TOptionsBase* source) {
  if (const auto* from = SourceOf<TGraphOptions>(source)) *this = *from;
}

void TGraphOptions::SetDefaults() {
  ShowTitle = true;
  FooterDefault = true;
  ShowFooter = true;
  ShowRegression = true;
  TitleDefault = true;
  TitleBorderWidth = 2;
  TitleBorder = 6;
  FooterBorder = 6;
  FooterBorderWidth = 2;
  GraphColor = 0xFFFFFF;
  AxisColor = 0;
  GraphBackground = 0xFFFFFF;
  TitleBackground = 0xFFFFFF;
  FooterBackground = 0xFFFFFF;
  GraphUnits = true;
  GraphGrid = false;
  LineSize = 3;
  LineColor = 0xFF0000;
  LineStyle = 2;
  StdDevLines = false;
  PatternColor = 0x800000;
  SymbolColor = 0x800000;
  PatternType = 2;
  SymbolType = 2;
  SymbolSize = 2;
  UseBarsForHist = true;
  NumHistRanges = 0;
  SetDefaultFont(TitleFont);
  SetDefaultFont(FooterFont);
  SetDefaultFont(AxisFont);
}

void TGraphOptions::LoadFromRegistry() { LoadFields(*this, kGraphKey, kGraphFields); }
void TGraphOptions::SaveToRegistry() const { SaveFields(*this, kGraphKey, kGraphFields); }

// --- TProgramOptions

TProgramOptions::TProgramOptions() {
  SetDefaults();
  LoadFromRegistry();
}

// The units go through the setters, so this object recomputes its factors from the source's names;
// a name without a factor leaves this object's units as they were. Each group copies through its
// own Assign, so FChart keeps its own FWindowOpen.
void TProgramOptions::Assign(const TOptionsBase* source) {
  const auto* from = SourceOf<TProgramOptions>(source);
  if (!from) return;
  SetDistUnits(from->FDistUnits);
  SetAreaUnits(from->FAreaUnits);
  // Each source here is of the matching class, so none of these Assign calls throws.
  FGeneral.Assign(&from->FGeneral);
  FChart.Assign(&from->FChart);
  FGraph.Assign(&from->FGraph);
  FReport.Assign(&from->FReport);
  FAnalysis.Assign(&from->FAnalysis);
}

// Groups are set first, then the units. If the locale's unit names give no factor, the units stay
// as they were.
void TProgramOptions::SetDefaults() {
  FGeneral.SetDefaults();
  FChart.SetDefaults();
  FGraph.SetDefaults();
  FReport.SetDefaults();
  FAnalysis.SetDefaults();
  // QLocale() is the application's default locale at the time of the call.
  const TStartUnits units = StartUnitsFor(QLocale());
  SetDistUnits(units.Distance);
  SetAreaUnits(units.Area);
}

// Only the United States measurement system gives feet and acres. en_US gives ft and acres, while
// en_GB reports ImperialUKSystem and so gets m and ha.
TStartUnits StartUnitsFor(const QLocale& locale) {
  // Britain measures land in hectares and metres; the C locale is no user's choice.
  if (locale.language() != QLocale::C && locale.measurementSystem() == QLocale::ImperialUSSystem)
    return {QStringLiteral("ft"), QStringLiteral("acres")};
  return {QStringLiteral("m"), QStringLiteral("ha")};
}

// The units are read with the current names as defaults and passed through the setters, so a
// stored name that gives no factor is dropped and the current units stay.
void TProgramOptions::LoadFromRegistry() {
  FGeneral.LoadFromRegistry();
  FChart.LoadFromRegistry();
  FGraph.LoadFromRegistry();
  FReport.LoadFromRegistry();
  FAnalysis.LoadFromRegistry();
  SetDistUnits(ReadRegString(kDefaultsKey, QStringLiteral("DistUnits"), FDistUnits));
  SetAreaUnits(ReadRegString(kDefaultsKey, QStringLiteral("AreaUnits"), FAreaUnits));
}

// Writes every group under its own key, then both unit names. The factors are never stored; a load
// recomputes them from the names.
void TProgramOptions::SaveToRegistry() const {
  FGeneral.SaveToRegistry();
  FChart.SaveToRegistry();
  FGraph.SaveToRegistry();
  FReport.SaveToRegistry();
  FAnalysis.SaveToRegistry();
  WriteRegString(kDefaultsKey, QStringLiteral("DistUnits"), FDistUnits);
  WriteRegString(kDefaultsKey, QStringLiteral("AreaUnits"), FAreaUnits);
}

// Both factors come from QuantityInUnits against a fixed base, the metre here and the square metre
// below. An empty optional means the name is refused.
std::optional<double> TProgramOptions::DistUnitsFactor(const QString& name) {
  return QuantityInUnits(QStringLiteral("m"), name);
}

std::optional<double> TProgramOptions::AreaUnitsFactor(const QString& name) {
  return QuantityInUnits(QStringLiteral("m^2"), name);
}

// The name and the factor are written together, and only after the factor is found, so the two
// always match.
bool TProgramOptions::SetDistUnits(const QString& name) {
  const std::optional<double> factor = DistUnitsFactor(name);
  if (!factor) return false;
  FDistUnits = name;
  FDistFactor = *factor;
  return true;
}

bool TProgramOptions::SetAreaUnits(const QString& name) {
  const std::optional<double> factor = AreaUnitsFactor(name);
  if (!factor) return false;
  FAreaUnits = name;
  FAreaFactor = *factor;
  return true;
}

// --- The main window's options

namespace {

// Owns the object that MainOptions builds when no options are installed. The static lives until
// program exit unless SetMainOptions resets it.
std::unique_ptr<TProgramOptions>& StandInOptions() {
  static std::unique_ptr<TProgramOptions> standIn;
  return standIn;
}

}  // namespace

// The pointer is not owned. Passing null sends MainOptions back to building a fresh object from
// the store.
void SetMainOptions(TProgramOptions* options) {
  InstalledOptions() = options;
  // A stand-in made earlier holds the store as it was then, and whatever its users changed.
  StandInOptions().reset();
}

// Installed options win. Otherwise the object held by StandInOptions is made once and reused, and
// any reference to it becomes invalid at the next SetMainOptions.
TProgramOptions& MainOptions() {
  if (TProgramOptions* installed = InstalledOptions()) return *installed;
  std::unique_ptr<TProgramOptions>& standIn = StandInOptions();
  if (!standIn) standIn = std::make_unique<TProgramOptions>();
  return *standIn;
}

// These wrappers look up MainOptions on every call, so they follow whichever options are installed
// at that moment.
QString GetDistUnitsName() { return MainOptions().DistUnits(); }
QString GetAreaUnitsName() { return MainOptions().AreaUnits(); }
double MetresToDistUnits(double metres) { return MainOptions().MetresToDistUnits(metres); }
double SquareMetresToAreaUnits(double squareMetres) { return MainOptions().SquareMetresToAreaUnits(squareMetres); }

// With display units m at factor 1 and precision 3, 12.345 metres gives "12.3 m", or "12,3 m"
// where the locale's decimal mark is a comma.
QString DistanceText(double metres, int precision) {
  return LocaleGeneral(MetresToDistUnits(metres), precision) + QLatin1Char(' ') + GetDistUnitsName();
}

}  // namespace quorvan
