// The graph window: the scatter plot's regression and texts, histograms with their marker
// lines, variograms of source points, the view tools and pictures.
#include "shell/graphs/GraphForm.h"

#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cmath>

#include "scripting/core/ScriptLayers.h"
#include "shell/graphs/GraphTexts.h"
#include "shell/graphs/ScatterData.h"
#include "tests/shell_charts/ChartsFixture.h"
#include "tests/support/QtPrinters.h"

namespace quorvan {
namespace {

// Two layers of one row of cells holding Xs and Ys (NaN: a null cell), 10 m cells.
void FillPairs(TGridSet& set, const std::vector<double>& xs, const std::vector<double>& ys) {
  // One row of xs.size() columns; cells are addressed from column 1 and row 1, as the loop below
  // follows.
  set.SetGeometry(40, -90, int(xs.size()), 1, 10);
  // Layer 1 is Clay and takes the Xs; layer 2 is Yield and takes the Ys.
  const std::pair<const char*, const std::vector<double>*> layers[] = {{"Clay", &xs}, {"Yield", &ys}};
  for (const auto& [name, values] : layers) {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(QLatin1String(name));
    for (int c = 1; c <= set.Columns(); ++c) {
      const double v = (*values)[std::size_t(c - 1)];
      // A NaN in the input stands for a null cell and is stored as NullCellValue.
      layer.Edit().Cells()[c][1] = std::isnan(v) ? NullCellValue : v;
    }
  }
  // Layers are numbered from 1, so only Clay, the X layer, carries units.
  set.GetLayer(1).SetUnits(QStringLiteral("%"));
}

class GraphFormTest : public test::ChartsFixture {
 protected:
  // Metres as distance units give the variogram lag axis the title "m" unless a test changes them.
  GraphFormTest() { options->SetDistUnits(QStringLiteral("m")); }

  void Pairs(const std::vector<double>& xs, const std::vector<double>& ys) { FillPairs(set, xs, ys); }

  const charts::Chart2DModel& Model() const { return graph->Chart()->GetModel(); }

  // Each test gets a form bound to the fixture's set; with WA_DeleteOnClose off a close only hides
  // it, so the unique_ptr stays the owner and isHidden can still be asked afterwards.
  std::unique_ptr<TGraphForm> graph = [this] {
    auto form = std::make_unique<TGraphForm>();
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->SetGridSet(&set);
    return form;
  }();
};

// --- Following the set ---

// A graph holds its layers by id: removing other layers (here as a script's REMOVE step does,
// which tells no window itself) leaves it on its own layers, new cells are drawn, a renamed
// layer renames its texts, and removing one of its layers closes it.
TEST_F(GraphFormTest, AScatterPlotFollowsItsLayersWhoeverChangesTheSet) {
  // Five layers of three cells; after each AddLayer, LayerCount already counts the new layer, so A
  // holds 2c, B 3c, C 4c and so on.
  set.SetGeometry(40, -90, 3, 1, 10);
  for (const char* name : {"A", "B", "C", "D", "E"}) {
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(QLatin1String(name));
    const TGrid::TEdit edit = layer.Edit();
    for (int c = 1; c <= 3; ++c) edit.Cells()[c][1] = (set.LayerCount() + 1) * c;
  }
  // X comes from C (index 3) and Y from E (index 5), passed by id rather than by index.
  graph->BuildScatterPlot(set.LayerIdAt(3), set.LayerIdAt(5));
  graph->show();
  EXPECT_EQ(Model().header.text, "Graph of E vs C");

  // "b" removes layer B, so the name match ignores case; with B gone, C and E slide to indices 2
  // and 4 while the graph stays on them.
  EXPECT_EQ(DeleteLayersNamed(set, QStringLiteral("b")), 1);
  EXPECT_EQ(set.IndexOf(graph->Layer()), 2);
  EXPECT_EQ(set.IndexOf(graph->SecondLayer()), 4);
  graph->RefreshGraph();
  EXPECT_EQ(Model().header.text, "Graph of E vs C");

  TGrid& c = set.GetLayer(2);
  {
    const TGrid::TEdit edit = c.Edit();  // no one tells the window: the layer does
    for (int column = 1; column <= 3; ++column) edit.Cells()[column][1] = column;
  }
  // The edit reaches the model without a RefreshGraph call.
  EXPECT_EQ(Model().groups[0].series[0].x, (std::vector<double>{1, 2, 3}));
  c.SetName(QStringLiteral("Clay"));
  EXPECT_EQ(Model().header.text, "Graph of E vs Clay");

  // Removing the Y layer closes the window, which shows as hidden since the form is not deleted.
  EXPECT_EQ(DeleteLayersNamed(set, QStringLiteral("E")), 1);
  EXPECT_TRUE(graph->isHidden()) << "closed with its Y layer";
}

// --- Scatter plots ---

TEST_F(GraphFormTest, RegressionOfKnownScatters) {
  const double nan = std::nan("");
  struct Case {
    const char* name;
    std::vector<double> x, y;
    double slope, intercept, rSquared;
    const char* footer;
  };
  // For the scattered case the slope is Sxy/Sxx = 5.5/5 = 1.1 and R² is Sxy²/(Sxx·Syy) =
  // 30.25/43.75 ≈ 0.6914; with nulls, pairs missing either value drop out, leaving (1,2), (2,4),
  // (3,6) on y = 2x; a flat Y is expected to give R² of 1.
  const std::vector<Case> cases = {
      {"on a line", {1, 2, 3}, {2, 4, 6}, 2, 0, 1, "Regression Equation: y = 0 + 2 * x (R^2 = 100%)"},
      {"falling", {1, 2, 3}, {6, 4, 2}, -2, 8, 1, "Regression Equation: y = 8 - 2 * x (R^2 = 100%)"},
      // x̄ 2.5, ȳ 2.75, Sxy 5.5, Sxx 5, Syy 8.75.
      {"scattered", {1, 2, 3, 4}, {2, 4, 3, 6}, 1.1, 1, 1.1 * 5.5 / 8.75,
       "Regression Equation: y = 1 + 1.1 * x (R^2 = 69.14%)"},
      {"nulls left out", {1, nan, 2, 3, 9}, {2, 7, 4, 6, nan}, 2, 0, 1,
       "Regression Equation: y = 0 + 2 * x (R^2 = 100%)"},
      {"flat", {1, 2, 3}, {5, 5, 5}, 0, 5, 1, "Regression Equation: y = 5 + 0 * x (R^2 = 100%)"},
  };
  // Each case builds its own set and form, so no case sees another's layers.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGridSet pairs;
    FillPairs(pairs, c.x, c.y);
    TGraphForm form;
    form.SetGridSet(&pairs);
    form.BuildScatterPlot(pairs.LayerIdAt(1), pairs.LayerIdAt(2));
    EXPECT_TRUE(form.RegressionDefined());
    EXPECT_NEAR(form.Slope(), c.slope, 1e-12);
    EXPECT_NEAR(form.Intercept(), c.intercept, 1e-12);
    EXPECT_NEAR(form.RSquared(), c.rSquared, 1e-12);
    const charts::Chart2DModel& model = form.Chart()->GetModel();
    EXPECT_EQ(model.footer.text, c.footer);
    const charts::ChartGroup2D& group = model.groups[0];
    // Series 0 holds the points and series 1 the regression line.
    ASSERT_EQ(group.series.size(), 2u);
    EXPECT_EQ(group.layout, charts::DataLayout::General);
    const charts::Series2D& line = group.series[1];
    ASSERT_EQ(line.PointCount(), 2);
    const TUnivariateStatistics& x = pairs.GetLayer(1).Statistics();
    // The line runs from the X layer's minimum to its maximum, so in the nulls case it reaches 9
    // although that cell's Y is null.
    EXPECT_EQ(line.x, (std::vector<double>{x.Minimum, x.Maximum})) << "the line spans the X layer";
    EXPECT_NEAR(line.y[1], c.slope * line.x[1] + c.intercept, 1e-12);
    EXPECT_TRUE(line.visible);
    // Five cells give three pairs with both values, so three points.
    if (std::string(c.name) == "nulls left out") {
      EXPECT_EQ(model.groups[0].series[0].PointCount(), 3) << "a pair with a null value is no point";
    }
  }
}

TEST_F(GraphFormTest, TitlesCaptionAndUnitsOfAScatterPlot) {
  Pairs({1, 2, 3}, {2, 4, 6});
  graph->BuildScatterPlot(set.LayerIdAt(1), set.LayerIdAt(2));
  EXPECT_EQ(graph->windowTitle(), "Graph : Yield vs Clay");
  EXPECT_EQ(Model().header.text, "Graph of Yield vs Clay");
  EXPECT_EQ(Model().xAxis.title, "Clay (%)") << "only the X layer has units";
  EXPECT_EQ(Model().yAxis.title, "Yield");
  EXPECT_TRUE(Model().note.isEmpty()) << "three points are not thinned";

  // A header typed with the automatic title off stays; the footer follows the switch.
  graph->Options().TitleDefault = false;
  // With TitleDefault off the typed header survives RefreshGraph; with ShowRegression off the
  // footer empties and the line series remains but is hidden.
  graph->SetHeaderText(QStringLiteral("My own header"));
  graph->Options().ShowRegression = false;
  graph->RefreshGraph();
  EXPECT_EQ(Model().header.text, "My own header");
  EXPECT_EQ(Model().footer.text, "") << "no regression line, no equation";
  EXPECT_FALSE(Model().groups[0].series[1].visible);
  // A rename shows in the automatic texts at the next refresh.
  graph->Options().TitleDefault = true;
  // With TitleDefault back on, the next refresh rebuilds the header and the window caption from
  // the new name.
  set.GetLayer(2).SetName(QStringLiteral("Harvest"));
  graph->RefreshGraph();
  EXPECT_EQ(Model().header.text, "Graph of Harvest vs Clay");
  EXPECT_EQ(graph->windowTitle(), "Graph : Harvest vs Clay");
}

// Three equal Xs give Sxx of 0, so no slope is defined and the footer says why.
TEST_F(GraphFormTest, NoRegressionWithoutSpreadInX) {
  Pairs({4, 4, 4}, {1, 2, 3});
  graph->BuildScatterPlot(set.LayerIdAt(1), set.LayerIdAt(2));
  EXPECT_FALSE(graph->RegressionDefined());
  EXPECT_EQ(Model().footer.text, "No regression line: the X values do not vary.");
  EXPECT_FALSE(Model().groups[0].series[1].visible) << "no line of NaNs";

  TGridSet apart;
  const double nan = std::nan("");
  // Clay has a value only in column 1 and Yield only in column 2, so no cell pairs them and no
  // point is drawn.
  FillPairs(apart, {1, nan}, {nan, 2});
  TGraphForm form;
  form.SetGridSet(&apart);
  form.BuildScatterPlot(set.LayerIdAt(1), set.LayerIdAt(2));
  EXPECT_EQ(form.Chart()->GetModel().footer.text, "No regression line: no cell has a value in both layers.");
  EXPECT_EQ(form.Chart()->GetModel().groups[0].series[0].PointCount(), 0);
}

// Sums of raw squares lose every digit of a small spread on a large offset; the sums about
// the means keep them.
TEST(ScatterData, LargeValuesWithLittleSpreadKeepTheirRegression) {
  // Matrices are n + 1 by 2 because cells count from 1; X spreads only 0.06 on 1e8, and Y is 3x -
  // 2e8 apart from a ±0.001 wobble, so the slope must come out near 3.
  const int n = 1000;
  TMatrixDouble x(n + 1, 2), y(n + 1, 2);
  for (int c = 1; c <= n; ++c) {
    x[c][1] = 1e8 + (c % 7) * 0.01;
    y[c][1] = 3 * x[c][1] - 2e8 + (c % 2 ? 0.001 : -0.001);
  }
  // The last four arguments enclose the X values (1e8 to 1e8 + 0.06) and the Y values.
  const TScatterData d = BuildScatterData(x, y, n, 1, 1e8, 1e8 + 0.06, 1e8 - 1, 1e8 + 1);
  ASSERT_TRUE(d.Defined);
  EXPECT_NEAR(d.Slope, 3, 1e-3);
  EXPECT_GT(d.RSquared, 0.99);
}

TEST(ScatterData, BigPlotsAreThinnedButTheRegressionTakesEveryPair) {
  const int side = 500;  // 250 000 pairs, above MaxScatterPoints
  // X depends only on the column and Y = 2X + 1, so the 250 000 pairs fall on 500 distinct places;
  // drawing thins to those 500 while Count, slope and intercept use every pair.
  TMatrixDouble x(side + 1, side + 1), y(side + 1, side + 1);
  for (int c = 1; c <= side; ++c)
    for (int r = 1; r <= side; ++r) {
      x[c][r] = c;
      y[c][r] = 2 * c + 1;
    }
  // The bounds 1 to side for X and 3 to 2·side + 1 for Y are the exact extremes of the data.
  const TScatterData d = BuildScatterData(x, y, side, side, 1, side, 3, 2 * side + 1);
  EXPECT_EQ(d.Count, side * side);
  EXPECT_TRUE(d.Thinned);
  EXPECT_EQ(d.X.size(), std::size_t(side)) << "one point per distinct place";
  EXPECT_NEAR(d.Slope, 2, 1e-12);
  EXPECT_NEAR(d.Intercept, 1, 1e-9);
}

// The points at the ends of both axes are drawn whole, inside the plot.
TEST_F(GraphFormTest, TheExtremePointsOfAScatterAreDrawnWhole) {
  // Extremes X 0 and 100, Y -20 and 300; a symbol centred on each corner point must fit inside the
  // plot area.
  Pairs({0, 50, 100}, {-20, 7, 300});
  graph->resize(500, 380);
  graph->BuildScatterPlot(set.LayerIdAt(1), set.LayerIdAt(2));
  graph->show();
  QCoreApplication::processEvents();
  charts::Chart2D& chart = *graph->Chart();
  const QRectF plot = chart.PlotArea();
  // Half the symbol size is how far a symbol reaches from its centre in each direction.
  const double half = Model().groups[0].series[0].symbolSize / 2.0;
  for (const QPointF& point : {chart.DataToPixel(0, -20), chart.DataToPixel(100, 300)}) {
    EXPECT_GE(point.x() - half, plot.left()) << point.x();
    EXPECT_LE(point.x() + half, plot.right()) << point.x();
    EXPECT_GE(point.y() - half, plot.top()) << point.y();
    EXPECT_LE(point.y() + half, plot.bottom()) << point.y();
  }
  // The symbol is drawn on the outer side of each extreme point too (not cut at the edge).
  const QImage picture = chart.grab().toImage();
  const QColor interior = Model().plotInterior;
  // One pixel up and right of the top corner point, and one down and left of the lowest point,
  // must differ from the interior colour, so the symbol is painted past each point.
  const QPoint corner = chart.DataToPixel(100, 300).toPoint();
  EXPECT_NE(picture.pixelColor(corner + QPoint(1, -1)), interior);
  const QPoint low = chart.DataToPixel(0, -20).toPoint();
  EXPECT_NE(picture.pixelColor(low + QPoint(-1, 1)), interior);
}

TEST_F(GraphFormTest, AThinnedPlotSaysSo) {
  // X is the column and Y = 2X + 1 on every row, so 250 000 cells give only 500 distinct pairs.
  Geometry(500, 500);
  // Every row repeats the same 500 places.
  Layer(QStringLiteral("X"), [](int c, int) { return c; });
  Layer(QStringLiteral("Y"), [](int c, int) { return 2 * c + 1; });
  graph->BuildScatterPlot(set.LayerIdAt(1), set.LayerIdAt(2));
  const int shown = Model().groups[0].series[0].PointCount();
  EXPECT_EQ(shown, 500);
  // The note prints both counts in the locale's number format.
  EXPECT_EQ(Model().note, QStringLiteral("%1 of 250,000 points shown").arg(QLocale().toString(shown)));
}

// --- Histograms ---

TEST_F(GraphFormTest, HistogramTextsAndClassesFollowTheOptions) {
  // Graph kind 1 is the histogram, the number AutomaticGraphHeader also uses; the Y axis measures
  // area in m^2.
  Values(std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  graph->BuildHistogram(set.LayerIdAt(1));
  EXPECT_EQ(graph->GraphKind(), 1);
  EXPECT_TRUE(graph->ChartShown());
  EXPECT_EQ(graph->windowTitle(), "Histogram : Values");
  EXPECT_EQ(Model().header.text, "Histogram of Values");
  EXPECT_TRUE(Model().header.visible);
  EXPECT_EQ(Model().footer.text, "");
  EXPECT_EQ(Model().yAxis.title, "Area (m^2)");
  // Eight ranges without bars redraw as an area series of eight points.
  graph->Options().NumHistRanges = 8;
  graph->Options().UseBarsForHist = false;
  graph->RefreshGraph();
  EXPECT_EQ(Model().groups[0].series[0].PointCount(), 8);
  EXPECT_EQ(Model().groups[0].type, charts::ChartType2D::Area);
}

// Values beyond mean ± 3.1 σ fall off the axis; the chart says how many, and says nothing
// when none does.
TEST_F(GraphFormTest, AHistogramSaysHowManyValuesItLeavesOut) {
  // 200 values cycling 10 to 14, two of them set to 1000 and -900; with those the deviation is
  // about 95, so both lie beyond mean ± 3.1 σ and only they fall off the axis.
  std::vector<double> values(200, 10.0);
  for (int i = 0; i < 200; ++i) values[std::size_t(i)] = 10 + i % 5;
  values[0] = 1000;  // far beyond the rest
  values[1] = -900;
  Values(values);
  graph->BuildHistogram(set.LayerIdAt(1));
  EXPECT_EQ(Model().note, "2 cells beyond mean \u00B1 3.1 \u03C3 not shown");
  EXPECT_LT(Model().xAxis.max, 1000);
  EXPECT_GT(Model().xAxis.min, -900);
  graph->resize(600, 400);
  graph->show();
  QCoreApplication::processEvents();
  const QImage picture = graph->Chart()->grab().toImage();
  const QRectF plot = graph->Chart()->PlotArea();
  int dark = 0;  // the note's letters in the plot's top right corner
  // The box scanned is 148 by 20 pixels just inside the plot's top right; more than 20 pixels
  // darker than grey 200 count as the note's letters.
  for (int y = int(plot.top()) + 2; y < int(plot.top()) + 22; ++y)
    for (int x = int(plot.right()) - 150; x < int(plot.right()) - 2; ++x) dark += qGray(picture.pixel(x, y)) < 200;
  EXPECT_GT(dark, 20) << "the note is drawn on the chart";

  TGridSet plain;
  FillPairs(plain, {1, 2, 3, 4}, {1, 2, 3, 4});
  // The same form is pointed at another set and rebuilt; values 1 to 4 leave nothing beyond the
  // limit, so the note is empty.
  graph->SetGridSet(&plain);
  graph->BuildHistogram(plain.LayerIdAt(1));
  EXPECT_EQ(Model().note, "");
}

// Three equal values give a histogram without spread, and no chart is shown.
TEST_F(GraphFormTest, AHistogramOfOneValueSaysWhyItIsEmpty) {
  Values({4, 4, 4});
  graph->BuildHistogram(set.LayerIdAt(1));
  EXPECT_FALSE(graph->ChartShown());
  // The set has one layer, so asking for the id of layer 2 throws before any histogram is built.
  EXPECT_THROW(graph->BuildHistogram(set.LayerIdAt(2)), std::out_of_range);
}

// The mean in blue and the standard deviations in red, only where they fall in the plot.
TEST_F(GraphFormTest, StandardDeviationLinesInsideThePlot) {
  // Values 0 to 99 have mean 49.5 and a deviation near 29.0, so mean ± 2σ falls near -8.5 and
  // 107.5, outside the plot.
  std::vector<double> values;
  for (int i = 0; i < 100; ++i) values.push_back(i);
  const TGrid& layer = Values(values);
  graph->Options().StdDevLines = true;
  graph->Options().GraphGrid = false;
  graph->resize(600, 400);
  graph->BuildHistogram(set.LayerIdAt(1));
  graph->show();
  QCoreApplication::processEvents();
  const QImage picture = graph->Chart()->grab().toImage();
  const QRectF plot = graph->Chart()->PlotArea();
  const double mean = layer.Statistics().Mean, sd = layer.Statistics().StdDev;
  const int y = int(plot.top() + 3);  // above the bars
  // Checks one pixel either side of where the value maps, allowing for rounding, and returns the
  // first blue or red found, else an invalid colour.
  auto colourAt = [&](double value) {
    const int x = int(std::lround(graph->Chart()->DataToPixel(value, 0).x()));
    for (int dx = -1; dx <= 1; ++dx) {
      const QColor c = picture.pixelColor(x + dx, y);
      if (c == Qt::blue || c == Qt::red) return c;
    }
    return QColor();
  };
  EXPECT_EQ(colourAt(mean), QColor(Qt::blue));
  EXPECT_EQ(colourAt(mean - sd), QColor(Qt::red));
  EXPECT_EQ(colourAt(mean + sd), QColor(Qt::red));
  // Mean ± 2 and 3 deviations lie beyond the values 0 to 99, outside the plot: no line.
  int marked = 0;
  for (int x = int(plot.left()); x <= int(plot.right()); ++x) {
    const QColor c = picture.pixelColor(x, y);
    marked += c == Qt::blue || c == Qt::red;
  }
  // Exactly three marked pixels on the row: the mean and mean ± σ, each one pixel wide.
  EXPECT_EQ(marked, 3);
}

// --- Variograms ---

class VariogramTest : public GraphFormTest {
 protected:
  // Points on one meridian (longitude 0), at latitudes in degrees, with their values; the
  // data bounds reach from latitude 0 to 0.01, so the largest lag is half of 1111.2 m.
  void SourcePoints(const std::vector<std::pair<double, double>>& points) {
    // The 2 by 2 grid's bounds are then overwritten: longitude 0 throughout, latitudes 0 to 0.01.
    Geometry(2, 2);
    TGridGeometry g = set.Geometry();
    g.MinLat = g.MinLon = g.MaxLon = 0;
    g.MaxLat = 0.01;
    g.LonScale = 1;
    set.RestoreGeometry(g);
    // One source file covering points 0 to size - 1, whose values go to layer 1.
    auto file = std::make_unique<TFileInfo>();
    file->FFirstLayer = 1;
    file->FFirstPoint = 0;
    file->FLastPoint = int(points.size()) - 1;
    set.AppendFile(std::move(file));
    for (const auto& [latitude, value] : points) {
      TXYZRecord& p = set.FPoints.emplace_back();
      p.X = 0;
      p.Y = latitude;
      // SetValue(1, value) stores the value under layer 1, the value the variogram pairs.
      p.SetValue(1, value);
    }
    // The layer's own cells are constant; SetSourceFile(1) ties it to the file above, whose points
    // feed the variogram.
    Layer(QStringLiteral("Nitrate"), [](int, int) { return 1.0; }).SetSourceFile(1);
  }
};

TEST_F(VariogramTest, PairsFallIntoTheirLags) {
  // The first two points coincide (difference 2, square 4, lag 0); 0.0012 degrees is 133.3 m,
  // which at 22.2 m per lag lands in lag 6 with two pairs of squared difference 1; the point at
  // 0.01 is 1111.2 m off, beyond the largest lag.
  SourcePoints({{0, 1}, {0, 3}, {0.0012, 2}, {0.01, 10}});
  ASSERT_TRUE(graph->BuildVariogram(set.LayerIdAt(1)));
  // Half of 1111.2 is 555.6, read as 555; 25 lags of 555 / 25 = 22.2 m each.
  EXPECT_EQ(graph->MaxLag(), 555);
  EXPECT_DOUBLE_EQ(graph->LagWidth(), 555 / 25.0);
  const std::vector<TGraphForm::TLag>& lags = graph->Lags();
  ASSERT_EQ(lags.size(), 25u);
  EXPECT_EQ(lags[0].pairs, 1) << "a pair at distance 0 falls into lag 0";
  EXPECT_EQ(lags[0].sum, 4);
  EXPECT_EQ(lags[6].pairs, 2) << "133 m";
  EXPECT_EQ(lags[6].sum, 2);
  double pairs = 0;
  for (const auto& lag : lags) pairs += lag.pairs;
  EXPECT_EQ(pairs, 3) << "the pairs with the far point are beyond the largest lag";

  const charts::Series2D& s = Model().groups[0].series[0];
  ASSERT_EQ(s.PointCount(), 25);
  // Each point stands mid-lag, so lag 0 at 11.1 m; its height is 4 / 1 / 2 = 2, and lag 6 gives 2
  // / 2 / 2 = 0.5.
  EXPECT_DOUBLE_EQ(s.x[0], 0.5 * 555 / 25.0);
  EXPECT_DOUBLE_EQ(s.y[0], 2) << "the semivariance: sum / pairs / 2";
  EXPECT_DOUBLE_EQ(s.y[6], 0.5);
  EXPECT_EQ(s.y[1], NullCellValue) << "a lag without pairs draws no point";
  EXPECT_EQ(graph->windowTitle(), "Variogram : Nitrate");
  EXPECT_EQ(Model().yAxis.title, "Nitrate²/2");
  EXPECT_EQ(Model().xAxis.title, "m");
  EXPECT_TRUE(graph->ChartShown());
}

// A model draws its curve over the points, jumping to the nugget at the origin, and names its
// parameters; without one the points stand alone.
TEST_F(VariogramTest, TheModelCurveFollowsTheEnteredParameters) {
  SourcePoints({{0, 1}, {0, 3}, {0.0012, 2}, {0.01, 10}});
  ASSERT_TRUE(graph->BuildVariogram(set.LayerIdAt(1)));
  // By the note below: spherical model, nugget 0.5, partial sill 2, range 300 m.
  const TVariogramModel model{0, 0.5, 2, 300};
  graph->SetVariogramModel(model);
  ASSERT_EQ(Model().groups[0].series.size(), 2u);
  const charts::Series2D& curve = Model().groups[0].series[1];
  ASSERT_GT(curve.PointCount(), 50);
  // Just past 0 the curve is already at the nugget; at 555 m, beyond the 300 m range, it has
  // levelled at 0.5 + 2.
  EXPECT_NEAR(curve.y[0], 0.5, 1e-3) << "just beyond the origin: the nugget";
  EXPECT_NEAR(curve.x.back(), 555, 1e-9) << "to the largest lag";
  EXPECT_DOUBLE_EQ(curve.y.back(), 2.5) << "beyond the range: nugget + sill";
  const std::size_t mid = curve.x.size() / 4;
  // A point a quarter of the way along must equal model.Gamma at its own lag.
  EXPECT_DOUBLE_EQ(curve.y[mid], model.Gamma(curve.x[mid]));
  EXPECT_EQ(Model().note, "Model: spherical model, nugget 0.5, partial sill 2, range 300 m");
  // Clearing the model removes the curve series and the note.
  graph->SetVariogramModel(std::nullopt);
  EXPECT_EQ(Model().groups[0].series.size(), 1u);
  EXPECT_TRUE(Model().note.isEmpty());
}

// The lag axis, the points, the curve and the caption's range all in the user's distance
// units, the curve's heights still those of the model at the lags in metres.
TEST_F(VariogramTest, AxisPointsCurveAndRangeShareTheDistanceUnits) {
  // In feet every drawn distance is metres divided by 0.3048, while Gamma still takes metres, so
  // heights match the model at x × 0.3048; the range 300 / 0.3048 = 984.25 shows as 984.3.
  options->SetDistUnits(QStringLiteral("ft"));
  SourcePoints({{0, 1}, {0, 3}, {0.0012, 2}, {0.01, 10}});
  ASSERT_TRUE(graph->BuildVariogram(set.LayerIdAt(1)));
  const TVariogramModel model{0, 0.5, 2, 300};
  graph->SetVariogramModel(model);
  EXPECT_EQ(Model().xAxis.title, "ft");
  EXPECT_DOUBLE_EQ(Model().groups[0].series[0].x[0], 0.5 * 555 / 25.0 / 0.3048);
  const charts::Series2D& curve = Model().groups[0].series[1];
  EXPECT_NEAR(curve.x.back(), 555 / 0.3048, 1e-9);
  const std::size_t mid = curve.x.size() / 4;
  EXPECT_NEAR(curve.y[mid], model.Gamma(curve.x[mid] * 0.3048), 1e-12);
  EXPECT_EQ(Model().note, "Model: spherical model, nugget 0.5, partial sill 2, range 984.3 ft");  // 300 m / 0.3048
}

TEST_F(VariogramTest, ALayerWithoutUsableSourcePointsMakesNoVariogram) {
  // Layer 1 has a source file of two points; layer 2 has no file, so nothing to pair.
  SourcePoints({{0, 1}, {0.001, 2}});
  Layer(QStringLiteral("Computed"), [](int, int) { return 2.0; });  // no source file
  EXPECT_FALSE(graph->VariogramUsable(set.LayerIdAt(2)));
  EXPECT_FALSE(graph->BuildVariogram(set.LayerIdAt(2)));
  EXPECT_FALSE(graph->ChartShown());
  set.FPoints.clear();  // the points are released after gridding
  // With the points gone even layer 1 is unusable, and StartVariogram refuses it.
  EXPECT_FALSE(graph->VariogramUsable(set.LayerIdAt(1)));
  EXPECT_FALSE(graph->StartVariogram(set.LayerIdAt(1)));
}

TEST_F(VariogramTest, StartedBeforeShowingItIsComputedOnceShown) {
  SourcePoints({{0, 1}, {0, 3}});
  // StartVariogram only schedules the work: nothing is drawn until the window is shown and events
  // run, here for up to five rounds.
  ASSERT_TRUE(graph->StartVariogram(set.LayerIdAt(1)));
  EXPECT_FALSE(graph->ChartShown()) << "Loading Graph... first";
  graph->show();
  for (int i = 0; i < 5 && !graph->ChartShown(); ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(graph->ChartShown());
  // The two coincident points make one pair in lag 0.
  EXPECT_EQ(graph->Lags()[0].pairs, 1);
}

// --- Tools, view and pictures ---

TEST_F(GraphFormTest, ToolsDragTheirChartActions) {
  Pairs({1, 2, 3, 4}, {1, 3, 2, 5});
  graph->resize(500, 400);
  graph->BuildScatterPlot(set.LayerIdAt(1), set.LayerIdAt(2));
  graph->show();
  QCoreApplication::processEvents();
  QWidget* chart = graph->Chart();
  // Press, move and release sent straight to the chart in turn, the left button held during the
  // move, make one drag.
  auto drag = [chart](QPoint from, QPoint to) {
    QMouseEvent press(QEvent::MouseButtonPress, from, chart->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &press);
    QMouseEvent move(QEvent::MouseMove, to, chart->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, chart->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(chart, &release);
  };
  const QRectF plot = graph->Chart()->PlotArea();
  // From 20 pixels inside the plot's top left to its centre, so both ends lie on the plot.
  const QPoint a = plot.topLeft().toPoint() + QPoint(20, 20), b = plot.center().toPoint();
  drag(a, b);
  // An all-zero array stands for the full, unzoomed view.
  EXPECT_EQ(graph->ViewValues(), (std::array<int, 4>{})) << "the select tool changes no view";
  graph->SetTool(TChartTool::ZoomIn);
  drag(a, b);
  const std::array<int, 4> zoomed = graph->ViewValues();
  EXPECT_NE(zoomed, (std::array<int, 4>{})) << "zoom in shows the box";
  // State() keeps the same view values that ViewValues reports.
  EXPECT_EQ(graph->State().ViewValues, zoomed);
  graph->SetTool(TChartTool::Move);
  drag(b, b + QPoint(30, 0));
  EXPECT_NE(graph->ViewValues(), zoomed) << "move shifts the view";
  graph->ResetGraphView();
  EXPECT_EQ(graph->ViewValues(), (std::array<int, 4>{}));
  graph->SetViewValues({1000, 2000, 9000, 8000});
  EXPECT_EQ(graph->State().ViewValues, (std::array<int, 4>{1000, 2000, 9000, 8000}));
}

// By the cases, kinds 1 to 5 give JPEG, bitmap, PNG and two SVG outputs; each file's first bytes
// must begin with its format's signature.
TEST_F(GraphFormTest, PicturesInEveryFormatOfTheFilter) {
  Pairs({1, 2, 3}, {2, 4, 6});
  graph->BuildScatterPlot(set.LayerIdAt(1), set.LayerIdAt(2));
  QTemporaryDir dir;
  struct Case {
    int kind;
    const char* name;
    const char* file;
    QByteArray magic;
  };
  const std::vector<Case> cases = {
      {1, "a", "a.jpg", QByteArray("\xFF\xD8\xFF", 3)},
      {2, "b", "b.bmp", "BM"},
      {3, "c.picture", "c.picture", "\x89PNG"},
      {4, "d", "d.svg", "<?xml"},
      {5, "e", "e.svg", "<?xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // A name without an extension gets the filter's one, while "c.picture" keeps its own and still
    // holds PNG data.
    ASSERT_TRUE(graph->SavePicture(dir.filePath(QLatin1String(c.name)), c.kind));
    QFile file(dir.filePath(QLatin1String(c.file)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the filter's extension is added when there is none";
    EXPECT_TRUE(file.read(16).startsWith(c.magic));
  }

  // Without a name the save-picture dialog asks, in the map set's folder.
  document.Create(dir.filePath(QStringLiteral("Field.ogs")));
  host.prompts.fileResults.push_back(host::FileDialogResult{{dir.filePath(QStringLiteral("asked"))}, 3});
  ASSERT_TRUE(graph->SavePicture());
  ASSERT_EQ(host.prompts.fileDialogs.size(), 1);
  EXPECT_EQ(host.prompts.fileDialogs.front().initialDir, dir.path());
  EXPECT_TRUE(host.prompts.fileDialogs.front().filter.startsWith("JPEG Image File (*.jpg)|*.jpg|Bitmap (*.bmp)"));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("asked.png"))));
  // No dialog result is left queued, so this save counts as cancelled and returns false.
  EXPECT_FALSE(graph->SavePicture()) << "cancelled";
  // A folder that does not exist makes the save fail with a "Cannot write" message.
  EXPECT_FALSE(graph->SavePicture(QStringLiteral("/no/such/folder/x.png"), 3));
  EXPECT_TRUE(host.prompts.LastMessage().startsWith("Cannot write"));
}

// Kinds 0, 1 and 2 are scatter plot, histogram and variogram; a scatter header names Y before X.
TEST(GraphTexts, AutomaticTextsByKind) {
  EXPECT_EQ(AutomaticGraphHeader(0, "X", "Y"), "Graph of Y vs X");
  EXPECT_EQ(AutomaticGraphHeader(1, "X", "Y"), "Histogram of X");
  EXPECT_EQ(AutomaticGraphHeader(2, "X", "Y"), "Variogram of X");
  EXPECT_EQ(GraphCaption(2, "X", "Y"), "Variogram : X");
  // Arguments are intercept, slope and R²; a negative slope prints as subtraction of its size, and
  // R² as a percentage.
  EXPECT_EQ(RegressionEquationText(-0.5, -0.0123, 0.5), "Regression Equation: y = -0.5 - 0.0123 * x (R^2 = 50%)");
  // Numbers of 100 and more print whole, never as "1.4e+02".
  EXPECT_EQ(RegressionEquationText(140.23, -320.54, 0.8765), "Regression Equation: y = 140.2 - 320.5 * x (R^2 = 87.65%)");
  // -123456.7 loses its decimal, printing -123457, and 2.5e-5 prints in fixed notation as
  // 0.000025.
  EXPECT_EQ(RegressionEquationText(-123456.7, 2.5e-5, 1), "Regression Equation: y = -123457 + 0.000025 * x (R^2 = 100%)");
}

}  // namespace
}  // namespace quorvan
