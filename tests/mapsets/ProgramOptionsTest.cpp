/*
 * Exercises TProgramOptions and its General, Analysis, Report, Chart and Graph groups against the
 * Registry store below "Options\\Defaults": defaults, the exact stored text, round trips and the
 * fallback for values that do not read. Display units start from the default QLocale until units
 * are saved, and SetDistUnits and SetAreaUnits refuse names of the wrong kind without changing
 * anything. Constructing TProgramOptions or TChartOptions reads the store, so the fixture empties
 * it and pins a US locale before each test, and TearDown resets settings and locale after it. The
 * free unit functions and the typed ReadReg/WriteReg helpers are checked last.
 */
#include "mapsets/options/ProgramOptions.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QMap>
#include <QStandardPaths>
#include <clocale>
#include <stdexcept>

#include "mapsets/options/RegistryValues.h"
#include "platform/settings/Registry.h"
#include "tests/support/FreshSettings.h"
#include "tests/support/QtPrinters.h"

namespace quorvan {
namespace {

using Stored = QMap<QString, QString>;

// Reads each value name directly under key as text; values of its subkeys are not included, as the
// two-entry map read from "Options\\Defaults" shows.
Stored StoredValues(const QString& key) {
  Registry registry;
  Stored values;
  for (const QString& name : registry.ValueNames(key)) values[name] = registry.ReadString(key, name, QString());
  return values;
}

const QString kChart = "Options\\Defaults\\Chart";
const QString kGraph = "Options\\Defaults\\Graph";

class ProgramOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt's test mode points the standard locations at test-only folders.
    QStandardPaths::setTestModeEnabled(true);
    // Clearing from the empty key name empties the whole store, so the constructors below read
    // only built-in defaults.
    Registry().DeleteKey(QString());
    // With no main options, the free unit functions fall back to stored values or defaults.
    SetMainOptions(nullptr);
    // The start units follow the locale: these tests start in an imperial one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void TearDown() override {
    // What these tests stored must not become the next test's options.
    test::FreshSettings();
    // Undoes the process-wide default locale set by SetUp or by a test.
    QLocale::setDefault(QLocale::system());
  }
};

TEST_F(ProgramOptionsTest, UnitsStartAsTheLocaleMeasuresUntilSomeAreSaved) {
  // Metric locales, the C locale among them, give metres and hectares; both US locales give feet
  // and acres, whatever the language.
  const struct {
    QLocale locale;
    const char* distance;
    const char* area;
    double areaFactor;  // per square metre
  } cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), "m", "ha", 1e-4},
      {QLocale(QLocale::French, QLocale::Canada), "m", "ha", 1e-4},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), "m", "ha", 1e-4},
      {QLocale::c(), "m", "ha", 1e-4},
      {QLocale(QLocale::English, QLocale::UnitedStates), "ft", "acres", 1 / 4046.8564224},
      {QLocale(QLocale::Spanish, QLocale::UnitedStates), "ft", "acres", 1 / 4046.8564224},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    QLocale::setDefault(c.locale);
    // Cleared in every round: otherwise the km and acres saved by the previous case would win over
    // this case's locale.
    Registry().DeleteKey(QString());
    // The constructor already reads the empty store, so the locale alone decides the units.
    TProgramOptions fresh;
    EXPECT_EQ(fresh.DistUnits(), c.distance);
    EXPECT_EQ(fresh.AreaUnits(), c.area);
    // The tolerance is one billionth of the expected factor.
    EXPECT_NEAR(fresh.AreaFactor(), c.areaFactor, c.areaFactor * 1e-9);
    // Saved units win over the locale's.
    fresh.SetDistUnits(QStringLiteral("km"));
    fresh.SetAreaUnits(QStringLiteral("acres"));
    fresh.SaveToRegistry();
    TProgramOptions loaded;
    // Reads the saved names back; the locale set for this case no longer matters.
    loaded.LoadFromRegistry();
    EXPECT_EQ(loaded.DistUnits(), "km");
    EXPECT_EQ(loaded.AreaUnits(), "acres");
  }
}

// Display units are plain lengths and areas: every distance and area shown (cell sizes,
// report areas, variogram lags) is multiplied by their factor.
TEST_F(ProgramOptionsTest, DisplayUnitsArePlainLengthsAndAreas) {
  // A factor of 0 marks a name the setter must refuse.
  const struct {
    const char* name;
    bool area;
    double factor;  // per metre or square metre; 0 when refused
  } cases[] = {
      {"km", false, 0.001},         {"ft", false, 1 / 0.3048},  {"ha", true, 1e-4},
      {"acres", true, 1 / 4046.8564224},
      // One dimension, another quantity: a yield or a rate of water is no distance, a volume
      // per length no area.
      {"bu/ac", false, 0},          {"L/ha", false, 0},          {"L/m", true, 0},
      {"ft", true, 0},              {"", false, 0},              {"", true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.area ? " as area" : " as distance"));
    TProgramOptions options;
    // Starts from metres and square metres, both with factor 1, so a refused name can be seen to
    // leave them in place.
    ASSERT_TRUE(options.SetDistUnits("m") && options.SetAreaUnits("m^2"));
    // The setter returns whether it took the name; empty names and names of the wrong kind, such
    // as ft as an area, give false.
    EXPECT_EQ(c.area ? options.SetAreaUnits(c.name) : options.SetDistUnits(c.name), c.factor != 0);
    // For example, "bu/ac" as a distance is refused: DistUnits stays "m" and DistFactor stays 1.
    EXPECT_EQ(c.area ? options.AreaUnits() : options.DistUnits(), c.factor != 0 ? c.name : c.area ? "m^2" : "m");
    EXPECT_NEAR(c.area ? options.AreaFactor() : options.DistFactor(), c.factor != 0 ? c.factor : 1, 1e-12);
  }
  // Units stored by an earlier build that took them are not taken back.
  Registry().WriteString("Options\\Defaults", "DistUnits", "bu/ac");
  // A refused name now sits in the store, written there without going through SetDistUnits.
  TProgramOptions loaded;
  loaded.LoadFromRegistry();
  // Loading drops the refused name and falls back to feet, the units of the US locale set in
  // SetUp.
  EXPECT_EQ(loaded.DistUnits(), "ft");
  EXPECT_NEAR(loaded.DistFactor(), 1 / 0.3048, 1e-12);
}

TEST_F(ProgramOptionsTest, AnEmptyStoreGivesEveryDefault) {
  // Constructed on the store that SetUp emptied.
  const TProgramOptions options;
  EXPECT_EQ(options.General().QuickStartWith, 3);
  EXPECT_TRUE(options.General().DispQuickStart && options.General().DispSplashScreen);
  EXPECT_TRUE(options.Analysis().QuickExecute && options.Analysis().EnableMacro);
  EXPECT_FALSE(options.Analysis().UseWorkspace);
  EXPECT_FALSE(options.Report().ShowHeader);
  EXPECT_TRUE(options.Report().ShowFooter && options.Report().ShowDate && options.Report().ShowGridSet &&
              options.Report().ShowPageNum);
  EXPECT_EQ(options.Report().LogoFileName, "");

  EXPECT_EQ(options.DistUnits(), "ft");
  // Checked twice: loosely against the familiar rounded value and tightly against the exact
  // reciprocal of 0.3048 metres per foot.
  EXPECT_NEAR(options.DistFactor(), 3.28084, 1e-5);
  EXPECT_NEAR(options.DistFactor(), 1 / 0.3048, 1e-13);
  EXPECT_EQ(options.AreaUnits(), "acres");
  EXPECT_NEAR(options.AreaFactor(), 1 / 4046.8564224, 1e-18);
  // 0.3048 m is one foot, so the conversion gives exactly 1.
  EXPECT_DOUBLE_EQ(options.MetresToDistUnits(0.3048), 1.0);

  // Every stored value's default, in its stored form.
  options.Chart().SaveToRegistry();
  options.Graph().SaveToRegistry();
  // Saving a group writes all of its stored values, so these maps list every default: booleans as
  // 1 or 0, numbers and colours as decimal integers, and fonts as ten comma-separated items.
  const Stored chart{
      {"Disp3d", "1"}, {"SurfaceContoured", "1"}, {"SurfaceLines", "1"}, {"FloorContoured", "1"},
      {"FloorLines", "1"}, {"CeilingContoured", "0"}, {"CeilingLines", "0"}, {"NorthArrow", "1"},
      {"ScaleBar", "1"}, {"IsMeshed", "1"}, {"IsRowMeshed", "1"}, {"IsColMeshed", "1"},
      {"RowMeshFilter", "1"}, {"ColMeshFilter", "1"}, {"UseCells", "1"}, {"ShowFieldBoundary", "0"},
      {"ShowLegend", "1"}, {"LegendPos", "1"}, {"Xrot3d", "30"}, {"Yrot3d", "0"}, {"Zrot3d", "30"},
      {"ShowTitle", "1"}, {"TitleLayer", "1"}, {"TitleBorder", "6"}, {"TitleBorderWidth", "2"},
      {"LegendBorder", "6"}, {"LegendUnits", "1"}, {"LegendBorderWidth", "2"},
      {"LegendBackground", "16777215"}, {"TitleBackground", "16777215"}, {"ZSize", "70"}, {"ZUnits", "1"},
      {"ZGrid", "0"}, {"ZColor", "0"}, {"ZIntColor", "16777215"}, {"ChartBackground", "16777215"},
      {"TitleFont", "Arial,7,-9,0,0,1,0,0,0,0"}, {"LegendFont", "Arial,7,-9,0,0,1,0,0,0,0"}};
  // Compares whole maps, so an extra or a missing name fails as well as a different text.
  EXPECT_EQ(StoredValues(kChart), chart);
  const Stored graph{
      {"UseBarsForHist", "1"}, {"PatternColor", "8388608"}, {"SymbolColor", "8388608"}, {"PatternType", "2"},
      {"SymbolType", "2"}, {"SymbolSize", "2"}, {"NumHistRanges", "0"}, {"ShowRegression", "1"},
      {"ShowTitle", "1"}, {"TitleDefault", "1"}, {"TitleBorder", "6"}, {"TitleBorderWidth", "2"},
      {"TitleBackground", "16777215"}, {"ShowFooter", "1"}, {"FooterDefault", "1"}, {"FooterBorder", "6"},
      {"FooterBorderWidth", "2"}, {"FooterBackground", "16777215"}, {"AxisColor", "0"},
      {"GraphColor", "16777215"}, {"GraphBackground", "16777215"}, {"LineColor", "16711680"},
      {"LineStyle", "2"}, {"LineSize", "3"}, {"GraphUnits", "1"}, {"GraphGrid", "0"},
      {"TitleFont", "Arial,7,-9,0,0,1,0,0,0,0"}, {"FooterFont", "Arial,7,-9,0,0,1,0,0,0,0"},
      {"AxisFont", "Arial,7,-9,0,0,1,0,0,0,0"}, {"StdDevLines", "0"}};
  EXPECT_EQ(StoredValues(kGraph), graph);
  // FScaleFactor and FWindowOpen are not among the stored values above, yet they still have
  // defaults.
  EXPECT_EQ(options.Chart().FScaleFactor, 1.0);
  EXPECT_FALSE(options.Chart().FWindowOpen);
}

TEST_F(ProgramOptionsTest, EveryGroupRoundTripsThroughTheStore) {
  TProgramOptions options;
  // Each group gets at least one value away from its default.
  options.General().QuickStartWith = 1;
  options.General().DispSplashScreen = false;
  options.Analysis().UseWorkspace = true;
  options.Analysis().EnableMacro = false;
  options.Report().LogoFileName = "/home/u/My Logo.png";
  options.Report().HeaderLeft = "Farm, field 7\nSpring";
  options.Report().ShowHeader = true;
  options.Report().ShowDate = false;
  // Parses a ten-item font text. The family is quoted because it holds spaces, and the fifth item,
  // 255, becomes the colour that is read back below.
  StringToFont("\"Times New Roman\",12,-16,2,255,0,1,1,0,0", options.Report().HeaderLeftFont);
  options.Chart().Xrot3d = 12.5;
  options.Chart().Zrot3d = -0.1;
  options.Chart().ZColor = 0x0000FF;
  // 0x80000005 does not fit a signed 32-bit int, so it is stored as 2147483653 - 2^32 =
  // -2147483643.
  options.Chart().ChartBackground = static_cast<TColor>(0x80000005);  // a system colour: negative
  options.Chart().LegendPos = 32;
  options.Chart().ShowFieldBoundary = true;
  // Bold turns the seventh font item to 1, as the stored TitleFont text shows.
  options.Chart().TitleFont.font.setBold(true);
  options.Chart().FScaleFactor = 2;  // not stored
  options.Graph().NumHistRanges = 12;
  options.Graph().LineColor = 0x00FF00;
  options.Graph().UseBarsForHist = false;
  // Italic turns the eighth item to 1 instead, as the stored AxisFont shows.
  options.Graph().AxisFont.font.setItalic(true);
  ASSERT_TRUE(options.SetDistUnits("m"));
  ASSERT_TRUE(options.SetAreaUnits("ha"));
  options.SaveToRegistry();

  // General and Analysis each hold exactly three values.
  EXPECT_EQ(StoredValues("Options\\Defaults\\General"),
            (Stored{{"QuickStartWith", "1"}, {"DispQuickStart", "1"}, {"DispSplashScreen", "0"}}));
  EXPECT_EQ(StoredValues("Options\\Defaults\\Analysis"),
            (Stored{{"QuickExecute", "1"}, {"UseWorkspace", "1"}, {"EnableMacro", "0"}}));
  const Stored report = StoredValues("Options\\Defaults\\Report");
  EXPECT_EQ(report.value("LogoFileName"), "/home/u/My Logo.png");
  EXPECT_EQ(report.value("HeaderLeft"), "Farm, field 7\nSpring");
  EXPECT_EQ(report.value("HeaderRight"), "");
  EXPECT_EQ(report.value("HeaderLeftFont"), "\"Times New Roman\",12,-16,2,255,0,1,1,0,0");
  EXPECT_EQ(report.value("ShowHeader"), "1");
  EXPECT_EQ(report.value("ShowDate"), "0");
  // There are ten report values, the empty HeaderRight among them. The chart's 38 and the graph's
  // 30 match the default lists, so FScaleFactor added no name.
  EXPECT_EQ(report.size(), 10);
  const Stored chart = StoredValues(kChart);
  // Doubles are written in their shortest form, and negatives keep their sign.
  EXPECT_EQ(chart.value("Xrot3d"), "12.5");
  EXPECT_EQ(chart.value("Zrot3d"), "-0.1");
  // Colours are written as plain decimal integers: 0x0000FF is 255, and 0x00FF00 below is 65280.
  EXPECT_EQ(chart.value("ZColor"), "255");
  EXPECT_EQ(chart.value("ChartBackground"), "-2147483643");
  EXPECT_EQ(chart.value("LegendPos"), "32");
  EXPECT_EQ(chart.value("ShowFieldBoundary"), "1");
  EXPECT_EQ(chart.value("TitleFont"), "Arial,7,-9,0,0,1,1,0,0,0");
  EXPECT_EQ(chart.size(), 38);
  const Stored graph = StoredValues(kGraph);
  EXPECT_EQ(graph.value("NumHistRanges"), "12");
  EXPECT_EQ(graph.value("LineColor"), "65280");
  EXPECT_EQ(graph.value("UseBarsForHist"), "0");
  EXPECT_EQ(graph.value("AxisFont"), "Arial,7,-9,0,0,1,0,1,0,0");
  EXPECT_EQ(graph.size(), 30);
  // The units sit directly under "Options\\Defaults", beside the group subkeys.
  EXPECT_EQ(StoredValues("Options\\Defaults"), (Stored{{"DistUnits", "m"}, {"AreaUnits", "ha"}}));

  // A new object reads the store in its constructor, without a call to LoadFromRegistry.
  const TProgramOptions loaded;
  EXPECT_EQ(loaded.General().QuickStartWith, 1);
  EXPECT_FALSE(loaded.General().DispSplashScreen);
  EXPECT_TRUE(loaded.Analysis().UseWorkspace);
  EXPECT_EQ(loaded.Report().HeaderLeft, "Farm, field 7\nSpring");
  EXPECT_EQ(loaded.Report().HeaderLeftFont.font.family(), "Times New Roman");
  EXPECT_EQ(loaded.Report().HeaderLeftFont.font.pointSize(), 12);
  EXPECT_EQ(loaded.Report().HeaderLeftFont.color, 255);
  EXPECT_EQ(loaded.Chart().Xrot3d, 12.5);
  // The negative text reads back to the same TColor bits.
  EXPECT_EQ(loaded.Chart().ChartBackground, static_cast<TColor>(0x80000005));
  EXPECT_TRUE(loaded.Chart().TitleFont.font.bold());
  EXPECT_EQ(loaded.Chart().FScaleFactor, 1.0) << "not a stored value";
  EXPECT_EQ(loaded.Graph().LineColor, 0x00FF00);
  EXPECT_TRUE(loaded.Graph().AxisFont.font.italic());
  EXPECT_EQ(loaded.DistUnits(), "m");
  EXPECT_EQ(loaded.DistFactor(), 1.0);
  EXPECT_EQ(loaded.AreaUnits(), "ha");
  // Hectares give 1e-4 per square metre.
  EXPECT_DOUBLE_EQ(loaded.AreaFactor(), 1e-4);

  // Saving what was loaded writes the same texts: nothing was lost on the way.
  const Stored chartBefore = chart, graphBefore = graph;
  // The copies taken just before are compared once this save has overwritten the same names.
  loaded.SaveToRegistry();
  EXPECT_EQ(StoredValues(kChart), chartBefore);
  EXPECT_EQ(StoredValues(kGraph), graphBefore);
  EXPECT_EQ(StoredValues("Options\\Defaults\\Report"), report);
}

// Each value that does not parse falls back on its own, while the valid ShowFieldBoundary beside
// them still reads.
TEST_F(ProgramOptionsTest, StoredValuesThatDoNotReadGiveTheirDefaults) {
  Registry registry;
  registry.WriteString(kChart, "RowMeshFilter", "abc");
  // A decimal comma is not read as a number, so Xrot3d keeps its default of 30.
  registry.WriteString(kChart, "Xrot3d", "12,5");
  // The non-numeric "yes" gives Disp3d its default, true, while the numeric 2 on IsMeshed reads as
  // false.
  registry.WriteString(kChart, "Disp3d", "yes");
  registry.WriteString(kChart, "ShowFieldBoundary", "1");
  registry.WriteString(kChart, "IsMeshed", "2");
  registry.WriteString(kChart, "ZColor", "");
  // A font text must have all ten items. With nine it is ignored whole, so neither Courier nor the
  // bold item is taken.
  registry.WriteString(kChart, "TitleFont", "Courier,9,-12,0,0,1,1,0,0");  // nine items
  // A size that is not a number also rejects the whole font.
  registry.WriteString(kChart, "LegendFont", "Courier,nine,-12,0,0,1,1,0,0,0");
  registry.WriteString(kGraph, "LineSize", "3.5");
  registry.WriteString("Options\\Defaults", "DistUnits", "furlongz");
  // Both unit names are refused, so the units fall back to the US locale's feet and acres.
  registry.WriteString("Options\\Defaults", "AreaUnits", "ft");  // not an area

  const TProgramOptions options;
  EXPECT_EQ(options.Chart().RowMeshFilter, 1);
  EXPECT_EQ(options.Chart().Xrot3d, 30);
  EXPECT_TRUE(options.Chart().Disp3d);
  EXPECT_TRUE(options.Chart().ShowFieldBoundary);
  EXPECT_FALSE(options.Chart().IsMeshed) << "a stored 2 is no 1";
  EXPECT_EQ(options.Chart().ZColor, 0);
  EXPECT_EQ(options.Chart().TitleFont.font.family(), "Arial");
  EXPECT_FALSE(options.Chart().TitleFont.font.bold());
  EXPECT_EQ(options.Chart().LegendFont.font.family(), "Arial");
  EXPECT_EQ(options.Graph().LineSize, 3);
  EXPECT_EQ(options.DistUnits(), "ft");
  EXPECT_NEAR(options.DistFactor(), 1 / 0.3048, 1e-13);
  EXPECT_EQ(options.AreaUnits(), "acres");
}

// A refused setter call leaves both the name and its factor as they were, so DistUnits and
// DistFactor stay in step.
TEST_F(ProgramOptionsTest, FailedUnitsKeepTheUnitsAndTheirFactorTogether) {
  TProgramOptions options;
  ASSERT_TRUE(options.SetDistUnits("km"));
  EXPECT_DOUBLE_EQ(options.DistFactor(), 0.001);
  // An area name is no distance, and degC is no length.
  EXPECT_FALSE(options.SetDistUnits("acres"));
  EXPECT_FALSE(options.SetDistUnits("degC"));
  EXPECT_FALSE(options.SetAreaUnits("nonsense"));
  EXPECT_EQ(options.DistUnits(), "km");
  EXPECT_DOUBLE_EQ(options.DistFactor(), 0.001);
  // The area units are still the acres of the locale read at construction.
  EXPECT_EQ(options.AreaUnits(), "acres");
}

TEST_F(ProgramOptionsTest, FloatsAreStoredWithAFullStopWhateverTheLocale) {
  // Kept so that the process's C locale can be restored; setlocale with null only queries it.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // Skipped where the German locale is not installed; nothing has been changed at that point.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale";
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TChartOptions chart;
  chart.Yrot3d = 0.25;
  chart.SaveToRegistry();
  const QString stored = Registry().ReadString(kChart, "Yrot3d", QString());
  // Constructing reads the stored text back while the German locale is still in force.
  EXPECT_EQ(TChartOptions().Yrot3d, 0.25);
  std::setlocale(LC_ALL, previous.c_str());
  // The Qt default goes to C here; TearDown later sets it to the system locale.
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(stored, "0.25");
}

// Assign throws for another options class, ignores null, and also copies the fields that are not
// stored, except the window-open flag.
TEST_F(ProgramOptionsTest, AssignCopiesOnlyFromItsOwnClass) {
  TChartOptions chart;
  const TGraphOptions graph;
  try {
    chart.Assign(&graph);
    FAIL() << "assigned a graph to a chart";
  } catch (const std::invalid_argument& e) {
    // The message names the source class first and then the target.
    EXPECT_STREQ(e.what(), "You cannot assign a TGraphOptions to a TChartOptions.");
  }
  chart.Xrot3d = 5;
  // Null is no error and changes nothing.
  chart.Assign(nullptr);
  EXPECT_EQ(chart.Xrot3d, 5);

  TChartOptions source;
  source.Xrot3d = 45;
  source.FScaleFactor = 3;
  source.FWindowOpen = true;
  source.LegendFont.font.setUnderline(true);
  chart.FWindowOpen = false;
  chart.Assign(&source);
  EXPECT_EQ(chart.Xrot3d, 45);
  // FScaleFactor is copied even though it is never stored.
  EXPECT_EQ(chart.FScaleFactor, 3);
  EXPECT_TRUE(chart.LegendFont.font.underline());
  EXPECT_FALSE(chart.FWindowOpen) << "the window state stays the layer's own";

  TProgramOptions program, other;
  other.General().QuickStartWith = 0;
  other.Graph().SymbolSize = 9;
  ASSERT_TRUE(other.SetDistUnits("mi"));
  // Copies every group and the units together with their factor, as the 1/1609.344 for miles
  // shows.
  program.Assign(&other);
  EXPECT_EQ(program.General().QuickStartWith, 0);
  EXPECT_EQ(program.Graph().SymbolSize, 9);
  EXPECT_EQ(program.DistUnits(), "mi");
  EXPECT_DOUBLE_EQ(program.DistFactor(), 1 / 1609.344);
  // Chart options cannot be assigned to program options either.
  EXPECT_THROW(program.Assign(&chart), std::invalid_argument);
}

// GetDistUnitsName, GetAreaUnitsName and the conversions read the options passed to
// SetMainOptions.
TEST_F(ProgramOptionsTest, DisplayUnitsComeFromTheMainWindowsOptions) {
  TProgramOptions options;
  ASSERT_TRUE(options.SetDistUnits("km"));
  ASSERT_TRUE(options.SetAreaUnits("ha"));
  SetMainOptions(&options);
  EXPECT_EQ(GetDistUnitsName(), "km");
  EXPECT_EQ(GetAreaUnitsName(), "ha");
  // 2500 m at 0.001 per metre is 2.5 km, and 25000 square metres at 1e-4 is 2.5 ha.
  EXPECT_DOUBLE_EQ(MetresToDistUnits(2500), 2.5);
  EXPECT_DOUBLE_EQ(SquareMetresToAreaUnits(25000), 2.5);
  SetMainOptions(nullptr);
  // With no main options, an empty store and the US locale, the name is feet.
  EXPECT_EQ(GetDistUnitsName(), "ft") << "stored defaults stand in";
}

TEST_F(ProgramOptionsTest, TypedValuesOfTheStore) {
  WriteRegInteger("Options\\Test", "Int", -42);
  // 3.4e38 is written in exponent form, "3.4e+38", and reads back equal.
  WriteRegFloat("Options\\Test", "Float", 3.4e38);
  WriteRegBool("Options\\Test", "Bool", true);
  EXPECT_EQ(Registry().ReadString("Options\\Test", "Float", QString()), "3.4e+38");
  EXPECT_EQ(ReadRegInteger("Options\\Test", "Int", 0), -42);
  EXPECT_EQ(ReadRegFloat("Options\\Test", "Float", 0), 3.4e38);
  EXPECT_TRUE(ReadRegBool("Options\\Test", "Bool", false));
  // A missing value gives the default passed in, for integers and booleans alike.
  EXPECT_EQ(ReadRegInteger("Options\\Test", "Missing", 7), 7);
  EXPECT_TRUE(ReadRegBool("Options\\Test", "Missing", true));

  TFont font;
  font.font.setFamily("Courier");
  // A missing font leaves the given font as it was.
  ReadRegFont("Options\\Test", "Missing", font);
  EXPECT_EQ(font.font.family(), "Courier");

  // App-level strings sit directly at the root, under the empty key name.
  WriteAppRegString("GridSetDataPath", "/data/maps");
  EXPECT_EQ(Registry().ReadString(QString(), "GridSetDataPath", QString()), "/data/maps");
  EXPECT_EQ(ReadAppRegString("GridSetDataPath", ""), "/data/maps");
  EXPECT_EQ(ReadAppRegString("ExportDataPath", "none"), "none");
}

}  // namespace
}  // namespace quorvan
