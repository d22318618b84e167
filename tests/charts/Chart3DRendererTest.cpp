// The 3-D chart's renderer: a known grid drawn with known zones, read back pixel by pixel at
// the positions the renderer's own camera gives, and picking checked against the drawing.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "platform/charts/Chart3DRenderer.h"
#include "platform/charts/ViewProjection.h"
#include "tests/charts/ChartTestApp.h"

namespace quorvan::charts {
namespace {

const QColor kInterior(230, 230, 230);
const QColor kBandColors[] = {Qt::red, QColor(0, 255, 0), Qt::blue};

class Chart3DRendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }

  // 4 x 3 cells valued c + 4r; the cell (2, 1) is a hole. Zones below 4, from 4, from 8.
  Chart3DRendererTest() : grid(4, 3) {
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 3; ++r) grid.at(c, r) = c + 4 * r;
    grid.at(2, 1) = 3.4e38;
    model.elevation = grid.View();
    model.levels = {4 - 1e-5, 8 - 1e-5};
    for (int b = 0; b < 3; ++b) model.bandColors[b + 1] = kBandColors[b];
    model.interiorColor = kInterior;
    model.plotXExtent = 100;
    model.plotYExtent = 75;
    model.zMin = -6;
    model.zMax = 13;
    model.header.text = QStringLiteral("Known grid");
    model.legend.texts = {{1, "0"}, {2, "4"}, {3, "8"}, {4, "11"}};
  }

  void FlatView() {
    model.perspective = 50000;
    model.xRotation = 90;
    model.yRotation = 0;
    model.zRotation = 0;
    model.xAxisShown = model.yAxisShown = false;
  }

  QImage Render(const QSize& size = QSize(640, 480)) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    RenderChart3D(painter, QRectF(QPointF(0, 0), size), model);
    return image;
  }

  Chart3DLayout Layout(const QImage& image) { return LayoutChart3D(model, QRectF(image.rect()), &image); }

  test::TestGrid grid;
  Chart3DModel model;
};

TEST_F(Chart3DRendererTest, MapViewColoursEachCellByItsZoneAndLeavesHolesUndrawn) {
  FlatView();
  for (bool lines : {false, true}) {
    model.meshed = model.contourLines = lines;
    const QImage image = Render();
    const Chart3DLayout layout = Layout(image);
    const ViewProjection view = PlotProjection(model, layout);
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 3; ++r) {
        const QPoint centre = view.ProjectData(c, r, 0).toPoint();
        const QColor expected = c == 2 && r == 1 ? kInterior : kBandColors[r];
        EXPECT_EQ(image.pixelColor(centre), expected) << "cell " << c << "," << r << " lines " << lines;
      }
    // North up, east right.
    EXPECT_LT(view.ProjectData(0, 2, 0).y(), view.ProjectData(0, 0, 0).y());
    EXPECT_LT(view.ProjectData(0, 0, 0).x(), view.ProjectData(3, 0, 0).x());
  }
}

TEST_F(Chart3DRendererTest, LegendShowsEveryBandBesideThePlot) {
  FlatView();
  for (LegendAnchor anchor : {LegendAnchor::Right, LegendAnchor::Left, LegendAnchor::Top, LegendAnchor::Bottom}) {
    model.legend.anchor = anchor;
    const QImage image = Render();
    const Chart3DLayout layout = Layout(image);
    ASSERT_FALSE(layout.legend.isEmpty());
    EXPECT_FALSE(layout.legend.intersects(layout.plot)) << int(anchor);
    for (const QColor& band : kBandColors) {
      bool found = false;
      const QRect area = layout.legend.toRect();
      for (int y = area.top(); y <= area.bottom() && !found; ++y)
        for (int x = area.left(); x <= area.right() && !found; ++x) found = image.pixelColor(x, y) == band;
      EXPECT_TRUE(found) << "band colour " << band.name().toStdString() << " anchor " << int(anchor);
    }
  }
  model.legend.visible = false;
  EXPECT_TRUE(Layout(Render()).legend.isEmpty());
}

TEST_F(Chart3DRendererTest, ASideLegendGoesUnderThePlotOnlyWhereTheRoomIsTallAndNarrow) {
  model.legend.texts = {{1, "a long legend entry"}, {2, "another long entry"}, {3, "8"}, {4, "11"}};
  const struct {
    LegendAnchor anchor;
    QSize size;
    bool under;
  } cases[] = {{LegendAnchor::Right, QSize(640, 480), false},
               {LegendAnchor::Left, QSize(640, 480), false},
               {LegendAnchor::Right, QSize(240, 900), true},
               {LegendAnchor::Left, QSize(240, 900), true},
               {LegendAnchor::Top, QSize(240, 900), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.anchor) << " " << c.size.width() << "x" << c.size.height());
    model.legend.anchor = c.anchor;
    QImage image(c.size, QImage::Format_RGB32);
    const Chart3DLayout layout = Layout(image);
    ASSERT_FALSE(layout.legend.isEmpty());
    EXPECT_FALSE(layout.legend.intersects(layout.plot));
    EXPECT_EQ(layout.legend.top() > layout.plot.bottom(), c.under);
    if (c.under) EXPECT_GT(layout.plot.width(), c.size.width() * 0.9) << "the plot keeps the whole width";
  }
}

TEST_F(Chart3DRendererTest, BandsSplitAtLevelsWithTheLevelInTheUpperBand) {
  model.levels = {1, 2, 3};
  const struct {
    double value;
    int band;
  } cases[] = {{-5, 1}, {0.999, 1}, {1, 2}, {2.5, 3}, {3, 4}, {1e9, 4}};
  for (const auto& c : cases) EXPECT_EQ(model.BandOf(c.value), c.band) << c.value;
  EXPECT_EQ(model.BandCount(), 4);
}

TEST_F(Chart3DRendererTest, PickInTheMapViewFindsTheCellUnderThePoint) {
  FlatView();
  const QImage image = Render();
  const Chart3DLayout layout = Layout(image);
  const ViewProjection view = PlotProjection(model, layout);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r)
      for (QPointF offset : {QPointF(0, 0), QPointF(0.4, -0.4), QPointF(-0.45, 0.45)}) {
        const QPointF at = view.ProjectData(c + offset.x(), r + offset.y(), 0);
        const PickResult pick = PickChart3D(model, QRectF(image.rect()), &image, at);
        // The hole (2, 1) too: a cell without data can be picked.
        ASSERT_EQ(pick.region, RegionDataPoint) << c << "," << r;
        EXPECT_EQ(int(std::floor(pick.x + 0.5)), c);
        EXPECT_EQ(int(std::floor(pick.y + 0.5)), r);
        EXPECT_NEAR(pick.x, c + offset.x(), 0.02);
        EXPECT_NEAR(pick.y, r + offset.y(), 0.02);
      }
  EXPECT_EQ(PickChart3D(model, QRectF(image.rect()), &image, layout.legend.center()).region, RegionLegend);
  EXPECT_EQ(PickChart3D(model, QRectF(image.rect()), &image, layout.header.center()).region, RegionHeader);
  const QPointF outside = view.ProjectData(5, 1, 0);
  EXPECT_NE(PickChart3D(model, QRectF(image.rect()), &image, outside).region, RegionDataPoint);
}

// In a turned view every drawn data pixel belongs to the cell the pick finds there: the
// cells have colours of distinct hue (sides are darker shades of it), so the drawing tells
// which block is in front.
TEST_F(Chart3DRendererTest, PickInATurnedViewFindsTheBlockDrawnInFront) {
  test::TestGrid heights(4, 3), zones(4, 3);
  const double tall[4][3] = {{2, 5, 1}, {9, 3, 4}, {1, 12, 2}, {6, 2, 8}};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) {
      heights.at(c, r) = tall[c][r];
      zones.at(c, r) = c + 4 * r;
    }
  model.elevation = heights.View();
  model.contour = zones.View();
  model.levels.clear();
  model.bandColors.clear();
  for (int i = 0; i < 12; ++i) {
    if (i > 0) model.levels.push_back(i - 0.5);
    model.bandColors[i + 1] = QColor::fromHsv(i * 30, 255, 255);
  }
  model.drawingType = DrawingType::CellBlocks;
  model.meshed = model.contourLines = false;
  model.zMin = 0;
  model.zMax = 12;
  model.zOrigin = 0;
  const struct {
    double x, y, z, perspective;
  } views[] = {{30, 0, 30, 5}, {55, 0, 200, 5}, {20, 0, 300, 5}, {40, 15, 120, 50000}};
  for (const auto& v : views) {
    model.xRotation = v.x;
    model.yRotation = v.y;
    model.zRotation = v.z;
    model.perspective = v.perspective;
    const QImage image = Render();
    const QRect plot = Layout(image).plot.toRect();
    int checked = 0;
    for (int y = plot.top() + 2; y < plot.bottom() - 2; y += 5)
      for (int x = plot.left() + 2; x < plot.right() - 2; x += 5) {
        const QColor here = image.pixelColor(x, y);
        if (here.hsvSaturation() < 200) continue;  // background, walls, edges
        bool uniform = true;
        for (int dy = -2; dy <= 2 && uniform; ++dy)
          for (int dx = -2; dx <= 2 && uniform; ++dx)
            uniform = std::abs(image.pixelColor(x + dx, y + dy).hsvHue() - here.hsvHue()) <= 4;
        if (!uniform) continue;  // near an edge between blocks
        const int cell = int(std::lround(here.hsvHue() / 30.0)) % 12;
        const PickResult pick = PickChart3D(model, QRectF(image.rect()), &image, QPointF(x + 0.5, y + 0.5));
        ASSERT_EQ(pick.region, RegionDataPoint) << x << "," << y;
        EXPECT_EQ(int(std::floor(pick.x + 0.5)) + 4 * int(std::floor(pick.y + 0.5)), cell)
            << "view " << v.x << "/" << v.y << "/" << v.z << " at " << x << "," << y;
        ++checked;
      }
    EXPECT_GT(checked, 200) << "the test saw too few data pixels";
  }
}

// In a turned view a hole is found on the floor under the point, and only where no block is
// in front of it.
TEST_F(Chart3DRendererTest, PickInATurnedViewFindsAHoleOnTheFloor) {
  // Low blocks, so none stands between the eye and the floor of the hole.
  test::TestGrid level(4, 3, 0.2);
  level.at(1, 1) = 3.4e38;  // the grid's hole value
  model.elevation = level.View();
  model.zMin = 0;
  model.zMax = 10;
  model.zOrigin = 0;
  model.drawingType = DrawingType::CellBlocks;
  model.xRotation = 60;
  model.zRotation = 30;
  const QImage image = Render();
  const ViewProjection view = PlotProjection(model, Layout(image));
  const PickResult hole = PickChart3D(model, QRectF(image.rect()), &image, view.ProjectData(1, 1, 0));
  EXPECT_EQ(hole.region, RegionDataPoint);
  EXPECT_EQ(int(std::floor(hole.x + 0.5)), 1);
  EXPECT_EQ(int(std::floor(hole.y + 0.5)), 1);
  const PickResult top = PickChart3D(model, QRectF(image.rect()), &image, view.ProjectData(2, 2, 0.2));
  EXPECT_EQ(top.region, RegionDataPoint);
  EXPECT_EQ(int(std::floor(top.x + 0.5)), 2) << "a valued cell is found on its block";
  EXPECT_EQ(int(std::floor(top.y + 0.5)), 2);
}

TEST_F(Chart3DRendererTest, PickFindsTheTopOfEveryCellOfAFlatSurfaceOrBlocks) {
  test::TestGrid level(4, 3, 5);
  model.elevation = level.View();
  model.zMin = 0;
  model.zMax = 10;
  model.zOrigin = 0;
  for (DrawingType type : {DrawingType::CellBlocks, DrawingType::Surface}) {
    model.drawingType = type;
    model.xRotation = 35;
    model.zRotation = 140;
    const QImage image = Render();
    const ViewProjection view = PlotProjection(model, Layout(image));
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 3; ++r) {
        const PickResult pick = PickChart3D(model, QRectF(image.rect()), &image, view.ProjectData(c, r, 5));
        ASSERT_EQ(pick.region, RegionDataPoint);
        EXPECT_EQ(int(std::floor(pick.x + 0.5)), c) << int(type);
        EXPECT_EQ(int(std::floor(pick.y + 0.5)), r) << int(type);
      }
  }
}

// ---- floor, ceiling and contour lines in a turned view -------------------------------------

// Whether the 3 x 3 pixels around At hold the line colour.
bool BlackNear(const QImage& image, QPoint at) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (image.pixelColor(at + QPoint(dx, dy)) == QColor(Qt::black)) return true;
  return false;
}

bool SameNear(const QImage& a, const QImage& b, QPoint at) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (a.pixel(at + QPoint(dx, dy)) != b.pixel(at + QPoint(dx, dy))) return false;
  return true;
}

// Half the colour laid over Under, as the ceiling is drawn.
QRgb HalfOver(QRgb color, QRgb under) {
  return (((under >> 1) & 0x7F7F7F7Fu) + ((color >> 1) & 0x7F7F7F7Fu)) | 0xFF000000u;
}

class Chart3DPlanesTest : public Chart3DRendererTest {
 protected:
  // Looking down from the south-west, the data surface without mesh; the fixture's grid makes
  // rows the zones (band = row + 1) and leaves only the patches west of the hole.
  Chart3DPlanesTest() {
    model.xRotation = 35;
    model.zRotation = 30;
    model.meshed = model.contourLines = false;
  }
  // The window point of cell (C, R) (or a point between cells) on the plane at height Z.
  QPoint At(const QImage& image, double c, double r, double z) {
    return PlotProjection(model, Layout(image)).ProjectData(c, r, z).toPoint();
  }
  double ZLow(const QImage& image) { return PlotProjection(model, Layout(image)).ZLow(); }
  double ZHigh(const QImage& image) { return PlotProjection(model, Layout(image)).ZHigh(); }
  static bool Hole(int c, int r) { return c == 2 && r == 1; }
};

TEST_F(Chart3DPlanesTest, FloorShowsEachCellsZoneWhereTheDataLeaveItInSight) {
  const QImage bare = Render();
  model.floorZoned = true;
  const QImage floor = Render();
  const double z = ZLow(floor);
  int seen[4] = {};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) {
      const QPoint p = At(floor, c, r, z);
      SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
      if (Hole(c, r) || bare.pixelColor(p) != kInterior) {  // a hole, or the data drawn over the floor
        EXPECT_EQ(floor.pixel(p), bare.pixel(p));
        continue;
      }
      EXPECT_EQ(floor.pixelColor(p), kBandColors[r]);
      ++seen[r + 1];
    }
  for (int band = 1; band <= 3; ++band) EXPECT_GT(seen[band], 0) << "band " << band << " never in sight";
}

TEST_F(Chart3DPlanesTest, CeilingLaysEachCellsZoneHalfOverEverything) {
  const QImage bare = Render();
  model.ceilingZoned = true;
  const QImage ceiling = Render();
  const double z = ZHigh(ceiling);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) {
      const QPoint p = At(ceiling, c, r, z);
      SCOPED_TRACE(testing::Message() << "cell " << c << "," << r);
      const QRgb expected = Hole(c, r) ? bare.pixel(p) : HalfOver(kBandColors[r].rgb(), bare.pixel(p));
      EXPECT_EQ(QColor(ceiling.pixel(p)), QColor(expected));
    }
}

// Lines run along the cell edges where the zone changes (here between rows), never beside a
// hole and never between cells of one zone: on the ceiling always in sight, on the floor where
// the data leave it in sight.
TEST_F(Chart3DPlanesTest, FloorAndCeilingLinesFollowTheZoneBoundaries) {
  const QImage bare = Render();
  for (const bool onCeiling : {false, true}) {
    SCOPED_TRACE(onCeiling ? "ceiling" : "floor");
    model.floorLines = !onCeiling;
    model.ceilingLines = onCeiling;
    const QImage lines = Render();
    const double z = onCeiling ? ZHigh(lines) : ZLow(lines);
    int checked = 0;
    auto check = [&](double c, double r, bool line) {
      const QPoint p = At(lines, c, r, z);
      SCOPED_TRACE(testing::Message() << "edge at " << c << "," << r);
      if (!onCeiling && bare.pixelColor(p) != kInterior) return;  // the floor is hidden there
      if (BlackNear(bare, p)) return;                              // something black there already
      if (line)
        EXPECT_TRUE(BlackNear(lines, p));
      else
        EXPECT_TRUE(SameNear(lines, bare, p));
      ++checked;
    };
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r + 1 < 3; ++r) check(c, r + 0.5, !Hole(c, r) && !Hole(c, r + 1));
    for (int c = 0; c + 1 < 4; ++c)
      for (int r = 0; r < 3; ++r) check(c + 0.5, r, false);
    EXPECT_GE(checked, onCeiling ? 17 : 6) << "too few edges in sight";
  }
}

// Contour lines on the surface: where the zone, taken between the cells' centres, crosses a
// level. A flat surface at 5 draped with zones c + 4 r: level k (4 and 8) crosses the patch
// east of column i at x = i + 0.5, y = k - 1 + (3.5 - i) / 4.
TEST_F(Chart3DPlanesTest, ContourLinesCrossTheSurfaceWhereTheZoneMeetsALevel) {
  test::TestGrid flat(4, 3, 5), zones(4, 3);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) zones.at(c, r) = c + 4 * r;
  model.elevation = flat.View();
  model.contour = zones.View();
  model.xRotation = 60;
  const QImage without = Render();
  model.contourLines = true;
  const QImage with = Render();
  for (int level = 1; level <= 2; ++level)
    for (int i = 0; i < 3; ++i) {
      const QPoint p = At(with, i + 0.5, level - 1 + (3.5 - i) / 4, 5);
      SCOPED_TRACE(testing::Message() << "level " << level << " patch " << i);
      EXPECT_FALSE(BlackNear(without, p));
      EXPECT_TRUE(BlackNear(with, p));
    }
  // Between the levels the surface holds no line.
  EXPECT_TRUE(SameNear(with, without, At(with, 1.5, 0.1, 5)));
}

TEST_F(Chart3DRendererTest, DrawsEmptyAndDegenerateModelsWithoutFailing) {
  Chart3DModel empty;
  QImage image(200, 100, QImage::Format_RGB32);
  QPainter painter(&image);
  RenderChart3D(painter, QRectF(0, 0, 200, 100), empty);
  RenderChart3D(painter, QRectF(0, 0, 3, 3), model);  // no room for a plot
  painter.end();
  EXPECT_EQ(PickChart3D(empty, QRectF(0, 0, 200, 100), &image, QPointF(100, 50)).region, RegionPlotArea);
  double lo, hi;
  empty.zMin = empty.zMax = 5;
  empty.ZRange(lo, hi);
  EXPECT_EQ(lo, 4);
  EXPECT_EQ(hi, 6);
}

}  // namespace
}  // namespace quorvan::charts
