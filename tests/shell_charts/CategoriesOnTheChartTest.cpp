// Categorical layers in the chart window drawn offscreen: one band per class, each cell in its
// class's colour and the legend naming the class, wherever the classes' values lie; and, after
// the sample script, the legend, the data page, a report and an export agreeing on every class
// of every categorical layer of the sample set.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <set>

#include "engine/GridMath.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/io/TextHelpers.h"
#include "mapsets/model/Categories.h"
#include "mapsets/io/MapFile.h"
#include "platform/charts/Chart3DRenderer.h"
#include "platform/charts/ViewProjection.h"
#include "platform/text/NumberText.h"
#include "scripting/core/ScrFile.h"
#include "scripting/core/ScriptLayers.h"
#include "scripting/core/ScriptRunner.h"
#include "shell/charts/ChartCommands.h"
#include "shell/charts/SurfaceChartForm.h"
#include "shell/options/LayerDataModel.h"
#include "tests/mapsets/FakeMapSetWindows.h"
#include "tests/scripting/FakeScriptHost.h"
#include "tests/shell_charts/ChartsFixture.h"
#include "tests/shell_charts/FakeChartHost.h"
#include "tests/support/QtFiles.h"

namespace quorvan {
namespace {

const QStringList kOctants{"Flat", "North", "Northeast", "East", "Southeast",
                           "South", "Southwest", "West", "Northwest"};
const QStringList kProfiles{"Flat", "Peak", "Valley", "Shoulder", "Foot", "Rising", "Falling"};

class CategoriesOnTheChart : public test::ChartsFixture {
 protected:
  // A window on Layer, bound as the callers bind it, drawn as a map.
  std::unique_ptr<TSurfaceChartForm> OpenMap(int layer) {
    auto window = std::make_unique<TSurfaceChartForm>();
    window->resize(640, 480);
    window->show();
    window->SetGridSet(&set);
    window->ShowLayer(set.LayerIdAt(layer));
    window->RefreshChart();
    window->ShowChart();
    ApplyChartSwitch(*window, TChartCommand::Chart3d, false);
    return window;
  }

  // Where the centre of cell (Column, Row), from 1, is drawn.
  static QPoint CellPoint(const TSurfaceChartForm& window, int column, int row) {
    const charts::Chart3D& chart = *window.Chart();
    const charts::Chart3DLayout layout = charts::LayoutChart3D(chart.GetModel(), QRectF(chart.rect()), &chart);
    const charts::ViewProjection view = charts::PlotProjection(chart.GetModel(), layout);
    return view.ProjectData(column - 1, row - 1, chart.GetModel().elevation.At(column - 1, row - 1)).toPoint();
  }

  // Every cell is drawn in the colour of its class's band, whose legend text names the class;
  // each class has a band of its own. The colours drawn, by class value.
  std::map<double, QRgb> ExpectEachClassDrawnInItsBand(const TSurfaceChartForm& window, const TGrid& layer) {
    const charts::Chart3DModel& m = window.Chart()->GetModel();
    EXPECT_EQ(window.Theme().GetRangeCount(), layer.Labels().size()) << "one range per class";
    EXPECT_EQ(m.BandCount(), layer.Labels().size()) << "one band per class";
    const QImage image = window.Chart()->grab().toImage();
    std::map<double, QRgb> drawn;
    std::map<int, double> classOfBand;
    for (int c = 1; c <= set.Columns(); ++c)
      for (int r = 1; r <= set.Rows(); ++r) {
        const double v = layer.Cells()[c][r];
        if (IsNullCellValue(v)) continue;
        const int band = m.BandOf(v);
        const QString name = CategoryName(CategoriesOf(layer), v);
        EXPECT_TRUE(m.legend.texts.at(band).contains(IsFloat(name) ? ShortestText(v) : name))
            << "cell " << c << "," << r << " of class " << v << " (" << name.toStdString() << "), band " << band
            << " reads " << m.legend.texts.at(band).toStdString();
        if (const auto [it, fresh] = classOfBand.emplace(band, v); !fresh)
          EXPECT_EQ(it->second, v) << "classes " << it->second << " and " << v << " share band " << band;
        const QPoint at = CellPoint(window, c, r);
        const QRgb pixel = image.pixel(at);
        EXPECT_EQ(QColor(pixel), m.BandColor(band)) << "cell " << c << "," << r << " at " << at.x() << "," << at.y();
        drawn[v] = pixel;
      }
    return drawn;
  }

  test::FakeChartHost chartHost;
};

TEST_F(CategoriesOnTheChart, EachClassIsABandOfItsOwnColourNamedInTheLegend) {
  const struct {
    const char* what;
    QStringList labels;
    std::vector<double> values;  // what the labels name; empty: their indexes
    std::vector<double> cells;   // one row
  } cases[] = {
      // ORIENT octants on ground with no flat cell: codes 1 to 8, named by code.
      {"octants without flat", kOctants, {}, {1, 2, 3, 4, 5, 6, 7, 8}},
      // PROFILE with most classes absent.
      {"profile classes", kProfiles, {}, {5, 6, 5, 0, 6}},
      // SLICE levels 1 to 5, labelled by value; the first level holds the most cells.
      {"slice levels", {"1", "2", "3", "4", "5"}, {1, 2, 3, 4, 5}, {1, 1, 2, 3, 4, 5, 1, 5}},
      // RENUMBER after SLICE: numbers far apart.
      {"renumbered levels", {"2", "3", "4", "100"}, {2, 3, 4, 100}, {100, 2, 3, 4, 100}},
      // Polygon sampling: names whose cells index them.
      {"soil names", {"Silty Clay Loam", "Silt Loam", "Loamy Sand"}, {}, {2, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    while (set.LayerCount() > 0) set.DeleteLayer(set.LayerCount());
    Geometry(int(c.cells.size()), 1);
    TGrid& layer = Layer("Classes", [&](int col, int) { return c.cells[std::size_t(col - 1)]; }, false, c.labels);
    layer.SetLabels(layer.Labels(), c.values);
    const auto window = OpenMap(1);
    const std::map<double, QRgb> drawn = ExpectEachClassDrawnInItsBand(*window, layer);
    std::set<QRgb> colours;
    for (const auto& [value, colour] : drawn) colours.insert(colour);
    EXPECT_EQ(colours.size(), drawn.size()) << "each class its own colour";
  }
}

TEST_F(CategoriesOnTheChart, TheSampleScriptsClassesAgreeInTheLegendTheDataPageAReportAndAnExport) {
  test::FakeMapSetWindows windows;
  LoadMapSet(set, QStringLiteral(QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs"));
  TScript script = ReadScriptFile(QStringLiteral(QUORVAN_SOURCE_DIR "/data/sample/Sample.scr"));
  QTemporaryDir dir;
  auto add = [&](const QString& command, const QString& equation) {
    TScriptRow row;
    row.Command = command;
    row.Sentence = command;
    row.Display = QStringLiteral("None");
    row.Equation = equation;
    script.PlaceNewStep(row);
  };
  // Every categorical layer of the set, and the script's result.
  struct Checked {
    QString layer, report;
  };
  std::vector<Checked> layers;
  QStringList names{"ReliefClasses"};
  for (int i = 1; i <= set.LayerCount(); ++i)
    if (!set.GetLayer(i).Numeric() && !names.contains(set.GetLayer(i).Name())) names << set.GetLayer(i).Name();
  ASSERT_GE(names.size(), 2) << "the sample set has categorical layers";
  for (const QString& name : names) {
    layers.push_back({name, dir.filePath(QStringLiteral("report%1.txt").arg(layers.size()))});
    add("CROSSTAB", "CROSSTAB(" + name + ",,," + layers.back().report + ")");
  }
  test::FakeScriptHost scriptHost;
  TScriptRunner runner(script, scriptHost);
  runner.SetGridSet(&set);
  ASSERT_EQ(runner.ExecuteScript(), TRunEnd::Completed) << host.prompts.LastMessage().toStdString();
  ASSERT_TRUE(set.ExportToMapFile(dir.filePath("Classes.csv"), TMapFile::kCommaSeparated, names, QString(), nullptr,
                                  false));
  // The writer names the file with an upper-case extension.
  const QStringList csv = QString::fromUtf8(test::ReadAll(dir.filePath("Classes.csv"))).split('\n');

  for (const auto& l : layers) {
    SCOPED_TRACE(l.layer.toStdString());
    const TGrid* found = set.FindLayer(LastLayerNamed(set, l.layer));
    ASSERT_NE(found, nullptr);
    const TGrid& layer = *found;
    ASSERT_FALSE(layer.Numeric());
    // The legend: one band and one colour per class.
    const auto window = OpenMap(set.IndexOf(layer.Id()));
    const std::map<double, QRgb> drawn = ExpectEachClassDrawnInItsBand(*window, layer);
    std::set<QRgb> colours;
    for (const auto& [value, colour] : drawn) colours.insert(colour);
    EXPECT_EQ(colours.size(), drawn.size());
    if (l.layer == "ReliefClasses") {
      EXPECT_EQ(colours.size(), 5u) << "five classes in five colours";
    }

    // The data page, the report and the export show each class as the legend names it.
    QStringList classes;
    for (const auto& [value, colour] : drawn) classes << CategoryName(CategoriesOf(layer), value);
    QStringList reported;
    const QString text = QString::fromUtf8(test::ReadAll(l.report));
    const QStringList lines = text.mid(text.indexOf(l.layer + "  ")).split('\n');
    for (int i = 2; i < lines.size() && !lines[i].startsWith("Total"); ++i)
      reported << lines[i].section(QRegularExpression("  +"), 0, 0).trimmed();
    EXPECT_EQ(reported, classes) << text.toStdString();
    std::set<QString> exported;
    // Fields in layer order, named legally.
    const int field = int(csv.value(0).trimmed().split(QLatin1Char(',')).indexOf(QString(l.layer).replace(' ', '_')));
    ASSERT_GE(field, 0) << csv.value(0).toStdString();
    for (int i = 1; i < csv.size(); ++i)
      if (const QString cell = csv[i].split(',').value(field).remove('"').trimmed(); !cell.isEmpty())
        exported.insert(cell);
    EXPECT_EQ(exported, std::set<QString>(classes.begin(), classes.end()));
    for (int c = 1; c <= set.Columns(); ++c)
      for (int r = 1; r <= set.Rows(); ++r) {
        const double v = layer.Cells()[c][r];
        if (IsNullCellValue(v)) continue;
        const QString name = CategoryName(CategoriesOf(layer), v);
        double shown = 0;
        const QString page = LayerCellText(layer, v);
        if (ParseDouble(name.toStdString(), shown))
          EXPECT_EQ(page.toDouble(), shown) << c << "," << r;
        else
          EXPECT_EQ(page, name) << c << "," << r;
      }
  }
}

}  // namespace
}  // namespace quorvan
