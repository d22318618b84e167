// What cells mean and which units they carry, step after step through qv-eval and the
// controls the build registers: class numbers survive SLICE, RENUMBER, CROSSTAB and EXPORT;
// ORIENT and PROFILE name their classes by code; reports name a layer's categories; surfaces
// keep their heights' units through COMPUTE and an export and import.

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <cmath>
#include <functional>
#include <set>

#include "controls/common/ControlIds.h"
#include "controls/common/OutsideControlIds.h"
#include "mapsets/model/Categories.h"
#include "platform/automation/ClassRegistry.h"
#include "tests/engine/dispatch/EndToEndFixture.h"

namespace quorvan {
namespace {

namespace c = controls;

// A control missing from the build's registry is a fault of the build.
bool ControlInTheBuild(const c::ControlModuleIds& ids) {
  return automation::ClassRegistry(QUORVAN_BUILD_DIR "/classes").FindClass(ids.control).has_value();
}

#define REQUIRE_CONTROLS(...)                                                                      \
  for (const c::ControlModuleIds* ids : {__VA_ARGS__})                                            \
    ASSERT_TRUE(ControlInTheBuild(*ids)) << "the " << ids->deliverable << " module is not in the build";

QString ReadText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The distinct non-null values of a layer.
std::set<double> ValuesOf(const TGrid& layer) {
  std::set<double> values;
  for (int col = 1; col < layer.Cells().Length(); ++col)
    for (int row = 1; row < layer.Cells().ColumnLength(); ++row)
      if (!IsNullCellValue(layer.Cells()[col][row])) values.insert(layer.Cells()[col][row]);
  return values;
}

// The first column of a report table's rows: the lines after the rule of dashes under its
// headings, up to its "Total" row.
QStringList FirstColumn(const QString& report, const QString& heading) {
  QStringList items;
  const QStringList lines = report.mid(report.indexOf(heading)).split('\n');
  bool body = false;
  for (const QString& line : lines) {
    if (!body) {
      body = line.startsWith("--");
      continue;
    }
    if (line.isEmpty() || line.startsWith("Total")) break;
    items << line.section(QRegularExpression("  +"), 0, 0).trimmed();
  }
  return items;
}

class CategoriesAndUnits : public EndToEnd {
 protected:
  QString Dir() const { return QString::fromStdString(folder.Path().string()); }

  void Run(const QString& equation, const std::string& set = {}) {
    const auto r = Eval(equation.toStdString(), set);
    ASSERT_EQ(r.exitCode, 0) << equation.toStdString() << "\n" << r.err;
    lastErr = r.err;
  }

  // A map set of 8 x 6 cells of 10 m holding the layers Make gives, saved as Name.
  std::string SaveSet(const std::string& name, const std::function<void(TGridSet&)>& make) {
    TGridSet set;
    set.FFileName = QString::fromStdString((folder / name).string());
    set.SetGeometry(41.5, -96.2, 8, 6, 10);
    make(set);
    EXPECT_TRUE(SaveMapSet(set));
    return set.FFileName.toStdString();
  }
  static TGrid& AddSurface(TGridSet& set, const QString& name, const QString& units,
                           const std::function<double(int, int)>& z) {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(name);
    layer.SetUnits(units);
    for (int col = 1; col <= set.Columns(); ++col)
      for (int row = 1; row <= set.Rows(); ++row) layer.Cells()[col][row] = z(col, row);
    layer.CalculateStatistics();
    return layer;
  }

  std::string lastErr;
};

// Every cell of the layer away from the edge holds Value.
void ExpectInside(const TGrid& layer, double value, const char* what) {
  for (int col = 2; col < layer.Cells().Length() - 1; ++col)
    for (int row = 2; row < layer.Cells().ColumnLength() - 1; ++row)
      ASSERT_NEAR(layer.Cells()[col][row], value, 1e-3) << what << " at " << col << "," << row;
}

TEST_F(CategoriesAndUnits, SliceThenRenumberKeepTheClassNumbersThroughCrosstabAndExport) {
  REQUIRE_CONTROLS(&c::slice::kModule, &c::renumber::kModule, &c::crosstab::kModule, &c::export_::kModule);
  Run("SLICE(Elevation,4,,,,Sl)");
  Run("RENUMBER(Sl,100~1,O)");
  const QString crosstab = Dir() + "/crosstab.txt", exported = Dir() + "/Sl.txt";
  Run("CROSSTAB(Sl,,," + crosstab + ")");
  Run("EXPORT(Sl,,BARE,,,-9999,," + exported + ")");

  TGridSet set;
  Load(set);
  const TGrid& sl = LayerNamed(set, "Sl");
  const TGrid& o = LayerNamed(set, "O");
  EXPECT_EQ(ValuesOf(sl), (std::set<double>{1, 2, 3, 4}));
  EXPECT_EQ(sl.Labels(), (QStringList{"1", "2", "3", "4"}));
  // Level 1 became 100; the other levels kept their numbers.
  EXPECT_EQ(ValuesOf(o), (std::set<double>{2, 3, 4, 100}));
  for (int col = 1; col <= 40; ++col)
    for (int row = 1; row <= 30; ++row) {
      const double level = sl.Cells()[col][row];
      if (IsNullCellValue(level)) continue;
      ASSERT_EQ(o.Cells()[col][row], level == 1 ? 100 : level) << col << "," << row;
      ASSERT_EQ(CategoryName(CategoriesOf(o), o.Cells()[col][row]), QString::number(o.Cells()[col][row]));
    }

  EXPECT_EQ(FirstColumn(ReadText(crosstab), "Sl  "), (QStringList{"1", "2", "3", "4"})) << ReadText(crosstab).toStdString();
  std::set<QString> words;
  for (const QString& word : ReadText(exported).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
    if (word != "-9999") words.insert(word);
  EXPECT_EQ(words, (std::set<QString>{"1", "2", "3", "4"}));
}

TEST_F(CategoriesAndUnits, ReportsNameTheCategoriesOfANameLabelledLayer) {
  REQUIRE_CONTROLS(&c::crosstab::kModule, &c::compare::kModule, &c::describe::kModule);
  const QString crosstab = Dir() + "/crosstab.txt", compare = Dir() + "/compare.txt", describe = Dir() + "/describe.txt";
  Run("CROSSTAB(Soil Type,,," + crosstab + ")");
  Run("COMPARE(Soil Type,Soil Type," + compare + ")");
  Run("DESCRIBE(Soil Type," + describe + ")");
  const QStringList names{"Silty Clay Loam", "Silt Loam", "Loamy Sand"};
  EXPECT_EQ(FirstColumn(ReadText(crosstab), "Soil Type  "), names) << ReadText(crosstab).toStdString();
  EXPECT_EQ(FirstColumn(ReadText(compare), "Agreement table"), names) << ReadText(compare).toStdString();
  EXPECT_EQ(FirstColumn(ReadText(describe), "Cells of each class"), names) << ReadText(describe).toStdString();
}

TEST_F(CategoriesAndUnits, ClustersAreNumberedNotNamedAfterTheFirstMap) {
  REQUIRE_CONTROLS(&c::cluster::kModule);
  Run("CLUSTER(Soil Type,~Elevation,3,Cl)");
  TGridSet set;
  Load(set);
  const TGrid& clusters = LayerNamed(set, "Cl");
  ASSERT_FALSE(clusters.Numeric());
  ASSERT_EQ(clusters.Labels().size(), int(ValuesOf(clusters).size()));
  for (double v : ValuesOf(clusters))
    EXPECT_EQ(CategoryName(CategoriesOf(clusters), v), ShortestText(v)) << "cluster " << v;
}

TEST_F(CategoriesAndUnits, OrientAndProfileNameTheirClassesByCode) {
  REQUIRE_CONTROLS(&c::orient::kModule, &c::profile::kModule, &c::compute::kModule);
  // A peak between the four middle cells: every direction but flat; and a ramp falling to the
  // north by 0.5 m a cell of 10 m, a 5 % slope.
  const std::string path = SaveSet("Shapes.ogs", [](TGridSet& set) {
    AddSurface(set, "Peak", "m", [](int col, int row) { return 100 - 10 * std::hypot(col - 4.5, row - 3.5); });
    AddSurface(set, "Ramp", "m", [](int, int row) { return 100 - 0.5 * row; });
  });
  Run("ORIENT(Peak,OCTANTS,Octants)", path);
  Run("ORIENT(Peak,PRECISELY,Aspect)", path);
  Run("ORIENT(Ramp,PRECISELY,RampAspect)", path);
  Run("COMPUTE(Aspect,1,PLUS,Turned)", path);
  Run("PROFILE(Ramp,NORTH,4.0%,Steep)", path);
  Run("PROFILE(Ramp,NORTH,6.0%,Gentle)", path);

  TGridSet set;
  Load(set, path);
  const TGrid& octants = LayerNamed(set, "Octants");
  ASSERT_FALSE(octants.Numeric());
  EXPECT_EQ(octants.Labels(), (QStringList{"Flat", "North", "Northeast", "East", "Southeast", "South", "Southwest",
                                           "West", "Northwest"}));
  EXPECT_EQ(ValuesOf(octants), (std::set<double>{1, 2, 3, 4, 5, 6, 7, 8})) << "no flat cell";
  auto name = [&](int col, int row) { return CategoryName(CategoriesOf(octants), octants.Cells()[col][row]); };
  EXPECT_EQ(name(2, 5), "Northwest");
  EXPECT_EQ(name(7, 5), "Northeast");
  EXPECT_EQ(name(4, 5), "North");
  EXPECT_EQ(name(2, 2), "Southwest");

  // Degrees are numbers, and stay so in equations.
  const TGrid& aspect = LayerNamed(set, "Aspect");
  const TGrid& turned = LayerNamed(set, "Turned");
  EXPECT_TRUE(aspect.Numeric());
  EXPECT_EQ(aspect.Units(), "degrees");
  EXPECT_GT(ValuesOf(aspect).size(), 8u);
  for (int col = 2; col <= 7; ++col)
    for (int row = 2; row <= 5; ++row)
      EXPECT_NEAR(turned.Cells()[col][row], aspect.Cells()[col][row] + 1, 1e-3) << col << "," << row;
  // The ramp falls due north: 0, not -0.
  const TGrid& north = LayerNamed(set, "RampAspect");
  ExpectInside(north, 0, "north");
  EXPECT_FALSE(std::signbit(north.Cells()[4][3]));

  // At is a slope in percent: the 5 % ramp rises above 4 % and not above 6 %.
  const TGrid& steep = LayerNamed(set, "Steep");
  const TGrid& gentle = LayerNamed(set, "Gentle");
  EXPECT_EQ(steep.Labels(), (QStringList{"Flat", "Peak", "Valley", "Shoulder", "Foot", "Rising", "Falling"}));
  ExpectInside(steep, 5, "5 % against 4 %");
  EXPECT_EQ(CategoryName(CategoriesOf(steep), steep.Cells()[4][3]), "Rising");
  ExpectInside(gentle, 0, "5 % against 6 %");
  EXPECT_EQ(CategoryName(CategoriesOf(gentle), gentle.Cells()[4][3]), "Flat");
}

TEST_F(CategoriesAndUnits, TheSlopeOfAMetreSurfaceIsTheSameDirectlyAfterComputeAndAfterExportAndImport) {
  REQUIRE_CONTROLS(&c::slope::kModule, &c::compute::kModule, &c::export_::kModule, &c::import::kModule);
  // 5 m up a cell of 10 m to the east: 50 %.
  const std::string path = SaveSet("Plane.ogs", [](TGridSet& set) {
    AddSurface(set, "Plane", "m", [](int col, int) { return 100 + 5 * col; });
    AddSurface(set, "Bare", "", [](int col, int) { return 100 + 5 * col; });
  });
  const QString grid = Dir() + "/Plane.asc";
  Run("SLOPE(Plane,FITTED,Direct)", path);
  Run("COMPUTE(Plane,1,TIMES,Times1)", path);
  Run("SLOPE(Times1,FITTED,AfterCompute)", path);
  Run("EXPORT(Plane,,GRID,,,-9999,," + grid + ")", path);
  Run("IMPORT(" + grid + ",GRIDASCII,-9999,,m,Imported)", path);
  Run("SLOPE(Imported,FITTED,AfterImport)", path);
  Run("IMPORT(" + grid + ",RASTER,-9999,NEAREST,m,Resampled)", path);
  Run("SLOPE(Bare,FITTED,FromBare)", path);
  EXPECT_NE(lastErr.find("Bare has no units: its heights are taken in metres"), std::string::npos) << lastErr;

  TGridSet set;
  Load(set, path);
  EXPECT_EQ(LayerNamed(set, "Times1").Units(), "m");
  EXPECT_EQ(LayerNamed(set, "Imported").Units(), "m");
  EXPECT_EQ(LayerNamed(set, "Resampled").Units(), "m");
  for (const char* slope : {"Direct", "AfterCompute", "AfterImport", "FromBare"}) {
    const TGrid& layer = LayerNamed(set, slope);
    EXPECT_EQ(layer.Units(), "%") << slope;
    ExpectInside(layer, 50, slope);
  }
}

TEST_F(CategoriesAndUnits, ResultsCarryTheUnitsTheirOperationDefines) {
  REQUIRE_CONTROLS(&c::scan::kModule, &c::span::kModule, &c::compute::kModule, &c::cover::kModule,
                   &c::interpolate::kModule, &c::import::kModule);
  Run("SCAN(Elevation,AVERAGE,0.0,1,CIRCLE,,Smooth)");
  Run("SCAN(Elevation,COFFVAR,0.0,1,CIRCLE,,Spread)");
  Run("SPAN(Soil Type,3,,,Reach)");
  Run("COMPUTE(Elevation,Elevation,TIMES,Squared)");
  Run("COMPUTE(Elevation,Yield,PLUS,Mixed)");
  Run("COVER(Elevation,Yield,Covered)");
  Run("INTERPOLATE(Elevation,,2,4,,,,,Filled)");
  TGridSet set;
  Load(set);
  const struct {
    const char* layer;
    const char* units;
  } cases[] = {{"Smooth", "m"},     {"Spread", "%"},  {"Reach", "m"}, {"Squared", "(m)^2"},
               {"Mixed", ""},       {"Covered", "m"}, {"Filled", "m"}};
  for (const auto& c : cases) EXPECT_EQ(LayerNamed(set, c.layer).Units(), c.units) << c.layer;
  // Distances in metres: a neighbour of a soil cell lies one cell of 10 m away.
  const TGrid& reach = LayerNamed(set, "Reach");
  EXPECT_EQ(ValuesOf(reach).count(10), 1u);
}

}  // namespace
}  // namespace quorvan
