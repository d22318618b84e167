// Histogram classes and their edges, and the histogram on a 2-D chart.
#include <numeric>

#include "platform/charts/Chart2D.h"
#include "shell/charts/Histogram.h"
#include "tests/shell_charts/ChartsFixture.h"

namespace quorvan {
namespace {

class HistogramTest : public test::ChartsFixture {
 protected:
  THistogramItems items;
};

std::vector<double> Range(int from, int to) {
  std::vector<double> values;
  for (int i = from; i <= to; ++i) values.push_back(i);
  return values;
}

TEST_F(HistogramTest, ZeroToNinetyNineMakesTwentyFiveClassesOfWidthThreePointNineSix) {
  const TGrid& layer = Values(Range(0, 99));
  ASSERT_EQ(GenerateHistogramData(&layer, &items, 0), 25);
  ASSERT_EQ(items.size(), 25u);
  EXPECT_EQ(items.front().MinValue, 0);
  EXPECT_DOUBLE_EQ(items.front().MaxValue, 3.96);
  for (std::size_t k = 1; k < items.size(); ++k) EXPECT_EQ(items[k].MinValue, items[k - 1].MaxValue) << k;
  EXPECT_EQ(items.back().MaxValue, 99) << "the last class ends exactly at the maximum";
  EXPECT_EQ(items.front().Count, 4) << "0, 1, 2, 3";
  EXPECT_EQ(items.back().Count, 4) << "96 to 99, the maximum included";
  const int total = std::accumulate(items.begin(), items.end(), 0, [](int n, const THistogramItem& i) { return n + i.Count; });
  EXPECT_EQ(total, 100);
  EXPECT_DOUBLE_EQ(items.front().Area, 400) << "four cells of 100 m^2";
  EXPECT_DOUBLE_EQ(items.front().Percent, 0.04);
}

TEST_F(HistogramTest, TwoValuesMakeFiveClassesWithTheMaximumInTheLast) {
  const TGrid& layer = Values({0, 0, 0, 10, 10, 10});
  ASSERT_EQ(GenerateHistogramData(&layer, &items, 0), 5);
  EXPECT_DOUBLE_EQ(items[0].MaxValue - items[0].MinValue, 2);
  EXPECT_EQ(items[0].Count, 3);
  EXPECT_EQ(items[1].Count + items[2].Count + items[3].Count, 0);
  EXPECT_EQ(items[4].Count, 3);
  EXPECT_EQ(items[1].Area, 0);
  EXPECT_EQ(items[1].Percent, 0);
}

TEST_F(HistogramTest, ClassCountsByGapAndByRequest) {
  std::vector<double> spread = Range(2, 1000);
  spread.push_back(0);
  spread.push_back(0.001);
  const TGrid& wide = Values(spread);
  EXPECT_EQ(GenerateHistogramData(&wide, &items, 0), 50) << "a tiny gap: as many classes as allowed";
  EXPECT_EQ(GenerateHistogramData(&wide, &items, 8), 8) << "eight asked for, whatever the gaps";
  EXPECT_DOUBLE_EQ(items[0].MaxValue - items[0].MinValue, 125);
}

TEST_F(HistogramTest, NoClassesWithoutSpreadOrValuesOrALayer) {
  Geometry(3, 1);
  const TGrid& flat = Layer(QStringLiteral("Flat"), [](int, int) { return 4.0; });
  const TGrid& empty = Layer(QStringLiteral("Empty"), [](int, int) { return NullCellValue; });
  items.resize(3);
  EXPECT_EQ(GenerateHistogramData(&flat, &items, 0), 0);
  EXPECT_TRUE(items.empty()) << "the classes are cleared";
  EXPECT_EQ(GenerateHistogramData(&empty, &items, 5), 0);
  EXPECT_EQ(GenerateHistogramData(nullptr, &items, 0), 0);
  EXPECT_EQ(GenerateHistogramData(&flat, nullptr, 0), 0);
  EXPECT_TRUE(host.prompts.messages.isEmpty());
}

TEST_F(HistogramTest, DrawsBarsOfAreaAtEachClassTop) {
  TGrid& layer = Values(Range(0, 99));
  layer.SetName(QStringLiteral("Yield"));
  layer.SetUnits(QStringLiteral("bu/ac"));
  charts::Chart2D chart;
  TGraphOptions graph;
  graph.NumHistRanges = 10;
  graph.PatternColor = 0x800000;
  ASSERT_EQ(DrawHistogram(&layer, &chart, graph), 10);
  EXPECT_FALSE(chart.IsBatched());
  const charts::Chart2DModel& m = chart.GetModel();
  const charts::ChartGroup2D& group = m.groups[0];
  EXPECT_EQ(group.type, charts::ChartType2D::Bar);
  EXPECT_EQ(group.clusterWidth, 100) << "bars touch";
  ASSERT_EQ(group.series.size(), 1u);
  ASSERT_EQ(group.series[0].PointCount(), 10);
  EXPECT_DOUBLE_EQ(group.series[0].x[0], 9.9);
  EXPECT_DOUBLE_EQ(group.series[0].y[0], 1000) << "ten cells of 100 m^2";
  EXPECT_EQ(group.series[0].x[9], 99);
  EXPECT_EQ(group.series[0].fillColor, QColor(0, 0, 128));
  EXPECT_EQ(m.xAxis.title, "Yield (bu/ac)");
  EXPECT_EQ(m.yAxis.title, "Area (m^2)");
  EXPECT_EQ(m.xAxis.originPlacement, 2);
  EXPECT_FALSE(m.header.visible);
  EXPECT_EQ(m.xAxis.min, 0) << "the smallest value lies within mean - 3.1 sd";
  EXPECT_EQ(m.xAxis.max, 99);

  graph.UseBarsForHist = false;
  DrawHistogram(&layer, &chart, graph);
  EXPECT_EQ(chart.GetModel().groups[0].type, charts::ChartType2D::Area);
}

TEST_F(HistogramTest, XAxisStopsAtThreePointOneDeviationsFromTheMean) {
  std::vector<double> values = Range(0, 99);
  values.push_back(100000);
  const TGrid& layer = Values(values);
  charts::Chart2D chart;
  ASSERT_GT(DrawHistogram(&layer, &chart, TGraphOptions()), 0);
  const TUnivariateStatistics& s = layer.Statistics();
  EXPECT_DOUBLE_EQ(chart.GetModel().xAxis.max, s.Mean + 3.1 * s.StdDev);
  EXPECT_EQ(chart.GetModel().xAxis.min, 0);
}

TEST_F(HistogramTest, NothingForCategoricalLayersAndAHiddenChartWithoutClasses) {
  Geometry(3, 1);
  const TGrid& categories = Layer(QStringLiteral("Zones"), [](int c, int) { return c; }, false, {"1", "2", "3"});
  charts::Chart2D chart;
  chart.show();
  EXPECT_EQ(DrawHistogram(&categories, &chart, TGraphOptions()), 0);
  EXPECT_TRUE(chart.isVisible()) << "a categorical layer changes nothing";
  EXPECT_TRUE(chart.GetModel().groups[0].series.empty());
  const TGrid& flat = Layer(QStringLiteral("Flat"), [](int, int) { return 2.0; });
  EXPECT_EQ(DrawHistogram(&flat, &chart, TGraphOptions()), 0);
  EXPECT_FALSE(chart.isVisible());
  EXPECT_EQ(DrawHistogram(&flat, nullptr, TGraphOptions()), 0);
}

}  // namespace
}  // namespace quorvan
