// The chart widgets: view actions and their events, batch mode, read-back of the z range,
// pictures in every format reopened with Qt, and the 2-D chart's conversions.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include "platform/charts/Chart2D.h"
#include "platform/charts/Chart2DRenderer.h"
#include "platform/charts/Chart3D.h"
#include "platform/charts/ChartPicture.h"
#include "platform/charts/ImageRaster.h"
#include "tests/charts/ChartTestApp.h"

namespace quorvan::charts {
namespace {

class ChartControlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }

  ChartControlsTest() : grid(5, 4, 1.0) {
    grid.at(2, 2) = 4;
    chart.resize(400, 300);
    Chart3DModel& m = chart.Model();
    m.elevation = grid.View();
    m.zMin = 0;
    m.zMax = 5;
  }

  test::TestGrid grid;
  Chart3D chart;
};

TEST_F(ChartControlsTest, RotateProposesTheNewViewWhichTheHandlerMayChangeOrRefuse) {
  std::vector<ViewChange> proposed;
  bool refuse = false;
  QObject::connect(&chart, &Chart3D::view3DModify, [&](ViewChange* change) {
    proposed.push_back(*change);
    change->refuse = refuse;
    change->xRotation = std::min(change->xRotation, 90.0);
  });
  int starts = 0, ends = 0;
  QObject::connect(&chart, &Chart3D::modifyStart, [&] { ++starts; });
  QObject::connect(&chart, &Chart3D::modifyEnd, [&] { ++ends; });

  chart.CallAction(Chart3D::StartModify, QPoint(100, 100));
  EXPECT_TRUE(chart.IsModifying());
  chart.CallAction(Chart3D::Rotate, QPoint(120, 300));  // 10 degrees round, 100 degrees down
  ASSERT_EQ(proposed.size(), 1u);
  EXPECT_DOUBLE_EQ(proposed[0].zRotation, 40);
  EXPECT_DOUBLE_EQ(proposed[0].xRotation, 130);
  EXPECT_DOUBLE_EQ(chart.GetModel().xRotation, 90) << "the handler's change is taken";
  EXPECT_DOUBLE_EQ(chart.GetModel().zRotation, 40);
  refuse = true;
  chart.CallAction(Chart3D::Rotate, QPoint(60, 100));
  EXPECT_DOUBLE_EQ(chart.GetModel().zRotation, 40) << "refused";
  chart.CallAction(Chart3D::EndModify, QPoint(60, 100));
  EXPECT_FALSE(chart.IsModifying());
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  chart.CallAction(Chart3D::Rotate, QPoint(0, 0));
  EXPECT_EQ(proposed.size(), 2u) << "no drag, no rotation";
}

TEST_F(ChartControlsTest, ScaleMoveAndZoomBoxChangeTheViewportAndReportIt) {
  std::vector<std::array<double, 3>> reported;
  QObject::connect(&chart, &Chart3D::viewportModify,
                   [&](double s, double h, double v) { reported.push_back({s, h, v}); });
  chart.CallAction(Chart3D::StartModify, QPoint(200, 200));
  chart.CallAction(Chart3D::Scale, QPoint(200, 100));  // 100 pixels up: twice as large
  EXPECT_NEAR(chart.GetModel().scaleFactor, 2.0, 1e-9);
  chart.CallAction(Chart3D::EndModify, QPoint(200, 100));
  chart.CallAction(Chart3D::StartModify, QPoint(200, 200));
  chart.CallAction(Chart3D::Translate, QPoint(240, 180));
  chart.CallAction(Chart3D::EndModify, QPoint(240, 180));
  EXPECT_GT(chart.GetModel().horizontalShift, 0);
  EXPECT_GT(chart.GetModel().verticalShift, 0) << "dragged up";
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported.back()[1], chart.GetModel().horizontalShift);

  Chart3DModel& m = chart.Model();
  m.scaleFactor = 1;
  m.horizontalShift = m.verticalShift = 0;
  chart.CallAction(Chart3D::ZoomStart, QPoint(150, 120));
  chart.CallAction(Chart3D::ZoomUpdate, QPoint(170, 140));
  chart.CallAction(Chart3D::ZoomEnd, QPoint(190, 160));
  EXPECT_GT(chart.GetModel().scaleFactor, 3) << "a 40-pixel box fills the plot";
  const double zoomed = chart.GetModel().scaleFactor;
  chart.CallAction(Chart3D::ZoomStart, QPoint(150, 120));
  chart.CallAction(Chart3D::ZoomEnd, QPoint(151, 121));
  EXPECT_EQ(chart.GetModel().scaleFactor, zoomed) << "a click is no box";
  chart.CallAction(Chart3D::Properties, QPoint());
  chart.CallAction(99, QPoint());
}

TEST_F(ChartControlsTest, LevelsStaySortedAndTheZRangeReadsBack) {
  for (double level : {3.0, 1.0, 2.0}) chart.AddContourLevel(level);
  EXPECT_EQ(chart.GetModel().levels, (std::vector<double>{1, 2, 3}));
  chart.SetBandFillColor(2, Qt::green);
  chart.ClearContourLevels();
  EXPECT_TRUE(chart.GetModel().levels.empty());
  EXPECT_TRUE(chart.GetModel().bandColors.empty());
  chart.SetZRange(-2, 7);
  EXPECT_EQ(chart.ZMin(), -2);
  EXPECT_EQ(chart.ZMax(), 7);
  chart.SetZRange(3, 3);
  EXPECT_EQ(chart.ZMin(), 2);
  EXPECT_EQ(chart.ZMax(), 4);
}

TEST_F(ChartControlsTest, BatchModeHoldsTheDrawingUntilItEnds) {
  chart.show();
  chart.grab();
  chart.SetBatched(true);
  chart.Model().background = Qt::yellow;
  QImage held = chart.grab().toImage();
  EXPECT_NE(held.pixelColor(2, 2), QColor(Qt::yellow)) << "nothing drawn while batched";
  chart.SetBatched(false);
  EXPECT_EQ(chart.grab().toImage().pixelColor(2, 2), QColor(Qt::yellow));
}

TEST_F(ChartControlsTest, PicturesInEveryFormatReopenWithQt) {
  QTemporaryDir folder;
  const struct {
    PictureFormat format;
    const char* name;
    const char* kind;
  } cases[] = {{PictureFormat::Jpeg, "c.jpg", "jpeg"},
               {PictureFormat::Bitmap, "c.bmp", "bmp"},
               {PictureFormat::Png, "c.png", "png"},
               {PictureFormat::Metafile, "c.svg", "svg"},
               {PictureFormat::EnhancedMetafile, "e.svg", "svg"}};
  for (const auto& c : cases) {
    const QString path = folder.filePath(QLatin1String(c.name));
    QString error;
    ASSERT_TRUE(chart.SavePicture(path, c.format, 85, &error)) << error.toStdString();
    if (QLatin1String(c.kind) == QLatin1String("svg")) {
      QSvgRenderer svg(path);
      EXPECT_TRUE(svg.isValid()) << c.name;
      EXPECT_EQ(svg.viewBox(), QRect(0, 0, 400, 300));
    } else {
      QImageReader reader(path);
      EXPECT_EQ(reader.format(), QByteArray(c.kind)) << c.name;
      const QImage image = reader.read();
      EXPECT_EQ(image.size(), QSize(400, 300)) << c.name;
    }
  }
  QString error;
  EXPECT_FALSE(chart.SavePicture(folder.filePath("no/such/folder/c.png"), PictureFormat::Png, 85, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(ChartControlsTest, JpegQualityReachesTheWriter) {
  QTemporaryDir folder;
  const ChartPainter paint = [](QPainter& p, const QRectF& bounds) {
    for (int i = 0; i < 40; ++i) p.fillRect(QRectF(i * 10, 0, 5, bounds.height()), QColor::fromHsv(i * 9, 200, 200));
  };
  ASSERT_TRUE(SaveChartPicture(folder.filePath("low.jpg"), PictureFormat::Jpeg, QSize(400, 300), 10, paint));
  ASSERT_TRUE(SaveChartPicture(folder.filePath("q85.jpg"), PictureFormat::Jpeg, QSize(400, 300), 85, paint));
  EXPECT_LT(QFile(folder.filePath("low.jpg")).size(), QFile(folder.filePath("q85.jpg")).size());
}

// Faces that share an edge cover every pixel once: two triangles of a square fill exactly it.
TEST(ImageRasterTest, SharedEdgesNeitherOverlapNorLeaveGaps) {
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::black);
  ImageRaster raster(image);
  const QPointF a(3.3, 4.7), b(31.2, 6.1), c(29.8, 33.6), d(5.1, 30.2);
  const QPointF t1[3] = {a, b, c}, t2[3] = {a, c, d}, quad[4] = {a, b, c, d};
  raster.BlendConvex(t1, 3, qRgb(200, 0, 0));
  raster.BlendConvex(t2, 3, qRgb(200, 0, 0));
  QImage whole(40, 40, QImage::Format_RGB32);
  whole.fill(Qt::black);
  ImageRaster(whole).FillConvex(quad, 4, qRgb(100, 0, 0));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(image.pixel(x, y), whole.pixel(x, y)) << x << "," << y << ": blended twice or missed";
  raster.Line(QPointF(-1e9, 10.5), QPointF(1e9, 10.5), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(0, 10), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(39, 10), qRgb(0, 0, 255));
}

class Chart2DTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }
  Chart2DTest() {
    chart.resize(500, 350);
    Chart2DModel& m = chart.Model();
    ChartGroup2D& g = m.groups[0];
    g.type = ChartType2D::Bar;
    g.clusterWidth = 100;
    g.SetSeriesCount(1);
    g.series[0].x = {10, 20, 30, 40};
    g.series[0].y = {5, 15, 10, 3.4e38};
    g.series[0].fillColor = QColor(128, 0, 0);
    m.xAxis.autoMin = m.xAxis.autoMax = false;
    m.xAxis.min = 0;
    m.xAxis.max = 50;
  }
  Chart2D chart;
};

TEST_F(Chart2DTest, DataToPixelSpansThePlotAndBarsAreDrawnThere) {
  const QRectF plot = chart.PlotArea();
  EXPECT_NEAR(chart.DataToPixel(0, 0).x(), plot.left(), 1e-9);
  EXPECT_NEAR(chart.DataToPixel(50, 0).x(), plot.right(), 1e-9);
  EXPECT_NEAR(chart.DataToPixel(0, 0).y(), plot.bottom(), 1e-9) << "bars grow from 0";
  chart.show();
  const QImage image = chart.grab().toImage();
  const QPointF bar = chart.DataToPixel(20, 7);
  EXPECT_EQ(image.pixelColor(bar.toPoint()), QColor(128, 0, 0));
  const QPointF above = chart.DataToPixel(10, 8);
  EXPECT_NE(image.pixelColor(above.toPoint()), QColor(128, 0, 0)) << "the bar of 5 ends below 8";
  const QPointF hole = chart.DataToPixel(40, 1);
  EXPECT_NE(image.pixelColor(hole.toPoint()), QColor(128, 0, 0)) << "a hole value draws no bar";
}

TEST_F(Chart2DTest, ZoomBoxShowsItsDataAndResetShowsAll) {
  const QPointF from = chart.DataToPixel(10, 12), to = chart.DataToPixel(30, 2);
  chart.CallAction(Chart2D::ZoomStart, from.toPoint());
  chart.CallAction(Chart2D::ZoomUpdate, to.toPoint());
  chart.CallAction(Chart2D::ZoomEnd, to.toPoint());
  double lo, hi;
  chart.GetModel().XRange(lo, hi);
  EXPECT_NEAR(lo, 10, 0.2);
  EXPECT_NEAR(hi, 30, 0.2);
  chart.ResetView();
  chart.GetModel().XRange(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 50);
  chart.CallAction(Chart2D::StartModify, QPoint(200, 200));
  chart.CallAction(Chart2D::Scale, QPoint(200, 300));
  chart.CallAction(Chart2D::EndModify, QPoint(200, 300));
  chart.GetModel().XRange(lo, hi);
  EXPECT_LT(lo, 0) << "dragged down: the view grows";
  EXPECT_GT(hi, 50);
}

// A footer wider than the chart (a regression equation in a narrow window or report cell) wraps
// into lines that stay inside the chart, and its text is drawn in full.
TEST_F(Chart2DTest, ALongFooterWrapsInsideANarrowChart) {
  Chart2DModel& m = chart.Model();
  m.footer.text = QStringLiteral("Regression Equation: y = 312.5 + 1.625 * x (R^2 = 75%)");
  const QFontMetricsF metrics(m.footer.font);
  const double wide = metrics.horizontalAdvance(m.footer.text) + 60;
  const Chart2DLayout one = LayoutChart2D(m, QRectF(0, 0, wide, 400), nullptr);
  const Chart2DLayout narrow = LayoutChart2D(m, QRectF(0, 0, wide / 2.5, 400), nullptr);
  EXPECT_LT(one.footer.height(), 2 * metrics.height()) << "one line where it fits";
  EXPECT_GE(narrow.footer.height(), 3 * metrics.height()) << "three lines at 40 % of the width";
  EXPECT_LE(narrow.footer.width(), wide / 2.5);
  EXPECT_LE(narrow.plot.bottom(), narrow.footer.top()) << "the plot makes room for every line";

  // Drawn: the wrapped lines put ink on each of the footer's text lines.
  QImage image(QSize(int(wide / 2.5), 400), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    RenderChart2D(painter, QRectF(image.rect()), m);
  }
  const Chart2DLayout drawn = LayoutChart2D(m, QRectF(image.rect()), &image);
  const QFontMetricsF device(m.footer.font, &image);
  const int lines = int(drawn.footer.height() / device.height());
  ASSERT_GE(lines, 3);
  for (int line = 0; line < 3; ++line) {
    const double y0 = drawn.footer.center().y() - 1.5 * device.height() + line * device.height();
    bool inked = false;
    for (int y = int(y0) + 2; y < int(y0 + device.height()) - 2 && !inked; ++y)
      for (int x = int(drawn.footer.left()) + 6; x < int(drawn.footer.right()) - 6 && !inked; ++x)
        inked = qGray(image.pixel(x, y)) < 100;
    EXPECT_TRUE(inked) << "line " << line;
  }
}

}  // namespace
}  // namespace quorvan::charts
