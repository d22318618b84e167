// The layer chart window: binding, themes on the chart, the view switches, picking cells,
// the cell-data window, pictures, the data type, overlays and closing.
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <memory>

#include "platform/charts/Chart3DRenderer.h"
#include "platform/charts/ViewProjection.h"
#include "platform/text/PrintfText.h"
#include "shell/charts/ChartCommands.h"
#include "shell/charts/ChartWindowBinding.h"
#include "shell/charts/SurfaceChartForm.h"
#include "tests/mapsets/LayerViewChanges.h"
#include "tests/shell_charts/ChartsFixture.h"
#include "tests/shell_charts/FakeChartHost.h"
#include "tests/support/QtFiles.h"

namespace quorvan {
namespace {

// Fixture that builds layers, opens bound chart windows, finds where a cell is drawn and emits the
// chart's mouse signals directly; chartHost collects what the windows report, such as status
// texts, inspection rows, triggered commands, update counts and the shared save answer.
class SurfaceChartFormTest : public test::ChartsFixture {
 protected:
  // Yield (c * 10 + r, in bu/ac), Soil (categories 0, 1, 2 by column) and Flat (all 5) over
  // 4 x 3 cells.
  void ThreeLayers() {
    Geometry(4, 3);
    // Cells run from 11 at column 1, row 1 to 43 at column 4, row 3; the legend and Z-axis checks
    // below rely on this span of 32.
    TGrid& yield = Layer(QStringLiteral("Yield"), [](int c, int r) { return c * 10.0 + r; });
    yield.SetUnits(QStringLiteral("bu/ac"));
    yield.SetSubtitle(QStringLiteral("Harvest"));
    // The expression (c - 1) % 3 gives 0, 1, 2, 0 for columns 1 to 4, so every category appears at
    // least once.
    Layer(QStringLiteral("Soil"), [](int c, int) { return (c - 1) % 3; }, false, {"0", "1", "2"});
    // Every cell is equal, so the automatic Z range has a span of zero, the case
    // FlatLayerGetsTheZRangeFourToSix covers.
    Layer(QStringLiteral("Flat"), [](int, int) { return 5.0; });
  }

  // A window bound in the callers' order and shown.
  std::unique_ptr<TSurfaceChartForm> Open(int layer) {
    auto window = std::make_unique<TSurfaceChartForm>();
    // The fixed size gives the layout and the pixel checks a known plot area.
    window->resize(640, 480);
    window->show();
    window->SetGridSet(&set);
    window->ShowLayer(set.LayerIdAt(layer));
    window->RefreshChart();
    window->ShowChart();
    return window;
  }

  // Where the centre of cell (Column, Row), from 1, is drawn.
  static QPoint CellPoint(const TSurfaceChartForm& window, int column, int row) {
    // The point comes from the same layout and projection the chart draws with, so it lands on the
    // drawn cell; the 1-based column and row become 0-based data positions.
    const charts::Chart3D& chart = *window.Chart();
    const charts::Chart3DLayout layout = charts::LayoutChart3D(chart.GetModel(), QRectF(chart.rect()), &chart);
    const charts::ViewProjection view = charts::PlotProjection(chart.GetModel(), layout);
    // The block's own height is projected, so in the 3-D view the point falls on the block's top
    // face and not on the floor.
    const double top = chart.GetModel().elevation.At(column - 1, row - 1);
    return view.ProjectData(column - 1, row - 1, top).toPoint();
  }

  static void Move(TSurfaceChartForm& window, const QPoint& at) {
    // The move carries no button and is emitted on the chart's signal, so it reaches the window's
    // handler without going through widget event delivery.
    QMouseEvent event(QEvent::MouseMove, QPointF(at), window.Chart()->mapToGlobal(QPointF(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    emit window.Chart()->mouseMove(&event);
  }

  test::FakeChartHost chartHost;
};

TEST_F(SurfaceChartFormTest, BindsALayerWithItsDefaultThemeTitleAndZRange) {
  ThreeLayers();
  const auto window = Open(1);
  EXPECT_EQ(window->windowTitle(), "Layer : Yield");
  EXPECT_EQ(window->Title(), "Yield");
  EXPECT_TRUE(set.GetLayer(1).ChartOptions().FWindowOpen);
  EXPECT_FALSE(set.GetLayer(2).ChartOptions().FWindowOpen);
  const charts::Chart3DModel& m = window->Chart()->GetModel();
  EXPECT_EQ(m.header.text, "Yield");
  EXPECT_EQ(m.footer.text, "Harvest");
  // Seven ranges are expected, and the model holds six levels.
  ASSERT_EQ(window->Theme().GetRangeCount(), 7);
  EXPECT_EQ(m.levels.size(), 6u);
  EXPECT_EQ(m.legend.mode, charts::LegendMode::Boundaries);
  EXPECT_EQ(m.legend.texts.at(1), "11 bu/ac") << "the lowest bound, %g and the units";
  // Legend entries 1 and 8 are the lowest and highest bounds, 11 and 43, each followed by the
  // units.
  EXPECT_EQ(m.legend.texts.at(8), "43 bu/ac");
  EXPECT_EQ(m.BandColor(1), QColor(Qt::red));
  // Values 11 to 43: the axis runs from 11 - 0.5 * 32 to 43 + 0.2 * 32.
  EXPECT_DOUBLE_EQ(window->ZMin(), -5);
  // With a span of 32: 11 - 16 = -5 and 43 + 6.4 = 49.4.
  EXPECT_DOUBLE_EQ(window->ZMax(), 49.4);
  EXPECT_EQ(m.zTitle, "bu/ac");
  // The elevation is indexed from 0, so (3, 2) is column 4, row 3, which holds 4 * 10 + 3 = 43.
  EXPECT_EQ(m.elevation.At(3, 2), 43) << "the chart reads the layer's cells";

  // The state snapshot carries the layer id, the title, the theme and the scale flag together.
  const TChartWindowState state = window->State();
  EXPECT_EQ(state.Layer, set.LayerIdAt(1));
  EXPECT_EQ(state.Title, "Yield");
  EXPECT_EQ(state.Theme.GetRangeCount(), 7);
  EXPECT_TRUE(state.ZDefaultScale);
}

// A change of the layer, by whoever makes it and without a word to the window, reaches the
// whole chart: cells, axis, units and the theme's ranges (a User Defined theme keeps its own);
// categories keep their colours and take their new names.
TEST_F(SurfaceChartFormTest, TheChartFollowsEveryChangeOfItsLayer) {
  ThreeLayers();
  const auto window = Open(1);
  const charts::Chart3DModel& m = window->Chart()->GetModel();
  {
    // The inner block ends the edit's lifetime before any check reads the chart.
    const TGrid::TEdit edit = set.GetLayer(1).Edit();
    for (int c = 1; c <= 4; ++c)
      for (int r = 1; r <= 3; ++r) edit.Cells()[c][r] = 100 - 20.0 * c;  // 20 to 80
  }
  set.GetLayer(1).SetUnits(QStringLiteral("kg/ha"));
  // Position (0, 0) is column 1, where 100 - 20 = 80.
  EXPECT_EQ(m.elevation.At(0, 0), 80);
  // Values 20 to 80: the axis runs from 20 - 0.5 * 60 to 80 + 0.2 * 60.
  EXPECT_DOUBLE_EQ(window->ZMin(), -10);
  EXPECT_DOUBLE_EQ(window->ZMax(), 92);
  EXPECT_EQ(m.zTitle, "kg/ha");
  EXPECT_EQ(m.legend.texts.at(1), "20 kg/ha");
  EXPECT_EQ(m.legend.texts.at(8), "80 kg/ha");

  TGridTheme own;
  own.Assign(window->Theme());
  // A user-defined theme keeps its bounds when the data change, so after the edit below the legend
  // keeps 80 while the axis still follows the new maximum.
  own.SetCalculationMode(TCalculationMode::UserDefinedRanges);
  window->ApplyTheme(&own);
  {
    const TGrid::TEdit edit = set.GetLayer(1).Edit();
    edit.Cells()[1][1] = 500;
  }
  EXPECT_EQ(m.legend.texts.at(8), "80 kg/ha") << "the user's ranges stay";
  // The new range is 20 to 500, a span of 480, so the top is 500 + 96 = 596.
  EXPECT_DOUBLE_EQ(window->ZMax(), 500 + 0.2 * 480);

  const auto soil = Open(2);
  const charts::Chart3DModel& s = soil->Chart()->GetModel();
  // The colour is taken before relabelling, to show that a renamed category keeps its colour.
  const QColor second = s.BandColor(2);
  set.GetLayer(2).SetLabels({"0", "Clay", "Loam"});
  // A category's legend text is its value, its label and a trailing space.
  EXPECT_EQ(s.legend.texts.at(2), "1 Clay ");
  EXPECT_EQ(s.BandColor(2), second);
}

TEST_F(SurfaceChartFormTest, FlatLayerGetsTheZRangeFourToSix) {
  ThreeLayers();
  const auto window = Open(3);
  EXPECT_EQ(window->ZMin(), 4);
  EXPECT_EQ(window->ZMax(), 6);
  // Default scaling is switched off first, so that RefreshChart passes the window's own limits to
  // the chart unchanged.
  window->SetZDefaultScale(false);
  window->SetZMin(-10);
  window->SetZMax(10);
  window->RefreshChart();
  EXPECT_EQ(window->Chart()->ZMin(), -10);
  EXPECT_EQ(window->Chart()->ZMax(), 10);
}

TEST_F(SurfaceChartFormTest, PlotProportionsFollowTheGrid) {
  Geometry(10, 40);
  Layer(QStringLiteral("Tall"), [](int c, int r) { return c + r; });
  const auto window = Open(1);
  // A 10 by 40 grid keeps its 1:4 shape, with the longer side drawn at 100.
  EXPECT_EQ(window->Chart()->GetModel().plotXExtent, 25);
  EXPECT_EQ(window->Chart()->GetModel().plotYExtent, 100);
}

TEST_F(SurfaceChartFormTest, CategoriesZeroOneTwoAreSilverRedAndLime) {
  ThreeLayers();
  set.GetLayer(2).SetAltLabels({"None", "Clay", "2"});
  const auto window = Open(2);
  const charts::Chart3DModel& m = window->Chart()->GetModel();
  EXPECT_EQ(m.legend.mode, charts::LegendMode::Bands);
  EXPECT_EQ(m.BandColor(1), QColor(192, 192, 192));
  EXPECT_EQ(m.BandColor(2), QColor(255, 0, 0));
  EXPECT_EQ(m.BandColor(3), QColor(0, 255, 0));
  EXPECT_EQ(set.GetLayer(2).Labels(), (QStringList{"None", "Clay", "2"})) << "the alternate labels come back";
  EXPECT_EQ(m.legend.texts.at(2), "1 Clay ");
  // The label "2" equals its value, so the text holds only the value and the space, not "2 2 ".
  EXPECT_EQ(m.legend.texts.at(3), "2 ");
  EXPECT_FALSE(m.contourLines);
  EXPECT_TRUE(m.zoned);
}

TEST_F(SurfaceChartFormTest, TheThreeDSwitchTurnsTheChartIntoAMapAndBack) {
  ThreeLayers();
  const auto window = Open(1);
  const int updates = chartHost.updates;
  // Switching 3-D off marks both the set and the window as changed, and it makes the host refresh
  // its commands.
  ApplyChartSwitch(*window, TChartCommand::Chart3d, false);
  const charts::Chart3DModel& m = window->Chart()->GetModel();
  EXPECT_TRUE(m.IsFlatView());
  EXPECT_FALSE(m.xAxisShown);
  EXPECT_FALSE(m.floorZoned);
  EXPECT_TRUE(set.Modified());
  EXPECT_TRUE(window->Changed()) << "its title names a layer";
  EXPECT_GT(chartHost.updates, updates) << "the main window's commands follow the view";
  ApplyChartSwitch(*window, TChartCommand::Chart3d, true);
  // Turning 3-D back on restores the perspective and takes the tilt from the window's options.
  EXPECT_EQ(m.perspective, 5.0);
  EXPECT_EQ(m.xRotation, window->ChartOptions().Xrot3d);

  // Steps run in order: Left shows the legend at the left, None hides it, a second None shows it
  // again at the same position, and Bottom moves it.
  const struct {
    TChartCommand command;
    bool shown;
    int position;
  } legend[] = {{TChartCommand::LegendLeft, true, 2}, {TChartCommand::LegendNone, false, 2},
                {TChartCommand::LegendNone, true, 2}, {TChartCommand::LegendBottom, true, 32}};
  for (const auto& step : legend) {
    ApplyChartSwitch(*window, step.command, true);
    EXPECT_EQ(window->ChartOptions().ShowLegend, step.shown);
    EXPECT_EQ(window->ChartOptions().LegendPos, step.position);
    EXPECT_EQ(m.legend.visible, step.shown);
  }
  EXPECT_EQ(m.legend.anchor, charts::LegendAnchor::Bottom);
}

TEST_F(SurfaceChartFormTest, PickingFindsEveryCellInTheMapAndInTheTurnedView) {
  ThreeLayers();
  // A map of Yield, and the level Flat in 3-D, where no block hides another's top.
  const auto map = Open(1);
  ApplyChartSwitch(*map, TChartCommand::Chart3d, false);
  const auto turned = Open(3);
  for (TSurfaceChartForm* window : {map.get(), turned.get()}) {
    const bool flat = window == map.get();
    for (int c = 1; c <= 4; ++c)
      for (int r = 1; r <= 3; ++r) {
        const std::optional<TPickedCell> cell = window->PickCell(CellPoint(*window, c, r));
        ASSERT_TRUE(cell) << c << "," << r << (flat ? " map" : " 3-D");
        EXPECT_EQ(cell->Column, c);
        EXPECT_EQ(cell->Row, r);
        // The picked coordinates must fall within half a cell of the centre of the cell in the
        // set.
        EXPECT_NEAR(cell->Latitude, set.CellCentreLat(r), set.CellHeightDeg() / 2);
        EXPECT_NEAR(cell->Longitude, set.CellCentreLon(c), set.CellWidthDeg() / 2);
      }
  }
  // A point in the widget's corner is off the data, so nothing is picked.
  EXPECT_FALSE(map->PickCell(QPoint(2, 2)));
  // The south-west quarter of the first cell lies below data position 0 on both axes.
  const QPoint corner = CellPoint(*map, 1, 1) - (CellPoint(*map, 2, 2) - CellPoint(*map, 1, 1)) / 4;
  const std::optional<TPickedCell> first = map->PickCell(corner);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Column, 1);
  EXPECT_EQ(first->Row, 1);
}

TEST_F(SurfaceChartFormTest, MouseOverACellShowsItsValueInTheStatusBarAndTheInspectionWindow) {
  ThreeLayers();
  // Layer 3 gets a cell without data at column 2, row 3, which becomes the "- - -" row below.
  set.GetLayer(3).Edit().Cells()[2][3] = NullCellValue;
  // Category 1 is renamed to a word, so its inspection row shows the value and the label.
  set.GetLayer(2).SetLabels(QStringList{"Sand", "Clay", "2"}, set.GetLayer(2).LabelValues());
  const auto window = Open(1);
  ApplyChartSwitch(*window, TChartCommand::Chart3d, false);
  // The inspection window is marked as shown so that mouse moves fill its rows.
  chartHost.inspection.shown = true;
  Move(*window, CellPoint(*window, 2, 3));
  ASSERT_FALSE(chartHost.statusTexts.isEmpty());
  const TPickedCell cell = *window->PickCell(CellPoint(*window, 2, 3));
  const PrintfArg args[] = {cell.Latitude, cell.Longitude, 2, 3};
  // The status prefix is printf-formatted, with latitude and longitude at widths 10 and 11 and six
  // decimals, followed by the 1-based cell; Yield at column 2, row 3 is 2 * 10 + 3 = 23.
  const QString prefix = QString::fromStdString(FormatPrintf("%10.6f %11.6f [%d,%d] = ", args));
  EXPECT_EQ(chartHost.statusTexts.back(), prefix + "23 bu/ac");
  const auto& rows = chartHost.inspection.rows;
  // Five rows: latitude, longitude and one row for each of the three layers.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].caption, "Latitude");
  EXPECT_EQ(rows[2].caption, "Yield");
  EXPECT_EQ(rows[0].value, QString::number(cell.Latitude, 'f', 6));
  EXPECT_EQ(rows[2].value, "23");
  EXPECT_EQ(rows[2].units, "bu/ac");
  // Soil at column 2 is (2 - 1) % 3 = 1, labelled "Clay".
  EXPECT_EQ(rows[3].value, "1 - Clay") << "a category whose label is a word";
  EXPECT_EQ(rows[4].value, "- - -");
  EXPECT_EQ(chartHost.inspection.caption, "Data at [2,3]");

  // A point off the data clears the status text and the values, while the row captions remain.
  Move(*window, QPoint(3, 3));
  EXPECT_EQ(chartHost.statusTexts.back(), "");
  EXPECT_EQ(rows[2].value, "") << "off the data the values go";
  EXPECT_EQ(rows[2].caption, "Yield") << "the captions stay";
  EXPECT_EQ(chartHost.inspection.caption, "Data at []");
  Layer(QStringLiteral("Added"), [](int, int) { return 1.0; });
  window->ShowCellData(1, 1, -90, 40);
  // After a layer is added, the next ShowCellData builds one more row.
  EXPECT_EQ(rows.size(), 6u) << "a new layer rebuilds the list";
}

// Under a decimal comma the legend, the status bar and the cell-data window write their numbers
// with it, as the statistics beside them do.
TEST_F(SurfaceChartFormTest, TheLegendStatusBarAndCellDataWriteTheLocalesDecimalMark) {
  test::UserLocale german(QLocale(QLocale::German, QLocale::Germany));
  Geometry(4, 3);
  // Depth is c * 0.5 + r * 0.25, so the lowest cell (1,1) is 0.75 and cell (2,3) is 1 + 0.75 =
  // 1.75.
  Layer(QStringLiteral("Depth"), [](int c, int r) { return c * 0.5 + r * 0.25; }).SetUnits(QStringLiteral("m"));
  const auto window = Open(1);
  ApplyChartSwitch(*window, TChartCommand::Chart3d, false);
  const charts::Chart3DModel& m = window->Chart()->GetModel();
  ASSERT_GE(m.legend.texts.size(), 2u);
  EXPECT_EQ(m.legend.texts.at(1), "0,75 m") << "the lowest bound";
  chartHost.inspection.shown = true;
  Move(*window, CellPoint(*window, 2, 3));
  ASSERT_FALSE(chartHost.statusTexts.isEmpty());
  const TPickedCell cell = *window->PickCell(CellPoint(*window, 2, 3));
  const QLocale locale;
  // The arg field widths, 10 and 11, match the printf widths used under the C locale in the
  // previous test.
  EXPECT_EQ(chartHost.statusTexts.back(), QStringLiteral("%1 %2 [2,3] = 1,75 m")
                                              .arg(locale.toString(cell.Latitude, 'f', 6), 10)
                                              .arg(locale.toString(cell.Longitude, 'f', 6), 11));
  EXPECT_EQ(chartHost.inspection.rows[0].value, locale.toString(cell.Latitude, 'f', 6));
  EXPECT_EQ(chartHost.inspection.rows[2].value, "1,75");
}

// A cell without data is picked like any other, in the map and in the turned view: the status
// text says so and a double click inspects it (it does not open the chart's properties).
TEST_F(SurfaceChartFormTest, ACellWithoutDataIsPickedAndSaysSo) {
  ThreeLayers();
  // Yield's cell at column 2, row 2 has no data, and each view below must still pick it.
  set.GetLayer(1).Edit().Cells()[2][2] = NullCellValue;
  for (const bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "map" : "3-D");
    const auto window = Open(1);
    if (flat) ApplyChartSwitch(*window, TChartCommand::Chart3d, false);
    // The hole draws nothing: look for it over the whole chart.
    QPoint at(-1, -1);
    // The scan steps 3 pixels on each axis and stops at the first point that picks cell (2,2),
    // because at.x() is then no longer negative.
    for (int y = 0; y < window->Chart()->height() && at.x() < 0; y += 3)
      for (int x = 0; x < window->Chart()->width() && at.x() < 0; x += 3)
        if (const std::optional<TPickedCell> cell = window->PickCell(QPoint(x, y));
            cell && cell->Column == 2 && cell->Row == 2)
          at = QPoint(x, y);
    ASSERT_GE(at.x(), 0) << "the cell without data is never picked";
    Move(*window, at);
    ASSERT_FALSE(chartHost.statusTexts.isEmpty());
    EXPECT_TRUE(chartHost.statusTexts.back().endsWith("[2,2] = no data")) << chartHost.statusTexts.back().toStdString();
    // Both records are cleared so that the double click alone decides what is seen next.
    chartHost.triggered.clear();
    chartHost.inspection.caption.clear();
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(at), window->Chart()->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    emit window->Chart()->doubleClick(&event);
    EXPECT_TRUE(chartHost.triggered.empty()) << "no Map Properties";
    EXPECT_EQ(chartHost.inspection.caption, "Data at [2,2]");
  }
}

// A 3-D chart in a narrow, tall window (windows tiled side by side) keeps a cube scaled to the
// window's narrow side, not a dot; and the window is never made narrower than a usable size.
TEST_F(SurfaceChartFormTest, A3DChartInANarrowWindowKeepsItsSize) {
  ThreeLayers();
  const auto window = Open(1);
  // One size is narrow and tall and the other wide and short, so each side in turn is the narrow
  // one.
  for (const QSize size : {QSize(210, 760), QSize(640, 180)}) {
    SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
    window->resize(size);
    // Pending events are processed so that the resize reaches the chart before it is grabbed.
    QCoreApplication::processEvents();
    charts::Chart3D& chart = *window->Chart();
    const QImage picture = chart.grab().toImage();
    const charts::Chart3DLayout layout = charts::LayoutChart3D(chart.GetModel(), QRectF(chart.rect()), &chart);
    const QRectF legend = layout.legend;
    QRect drawn;  // the coloured cells, the legend's swatches aside
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        if (!legend.contains(QPointF(x, y)) && picture.pixelColor(x, y).hsvSaturation() > 80) drawn |= QRect(x, y, 1, 1);
    const double side = std::min(layout.plot.width(), layout.plot.height());
    EXPECT_GT(std::max(drawn.width(), drawn.height()), 0.6 * side) << "the cube keeps most of the plot's narrow side";
  }
  // The window is asked to become 40 by 30, but it is expected to stay at least 200 by 160.
  window->resize(40, 30);
  EXPECT_GE(window->width(), 200);
  EXPECT_GE(window->height(), 160);
}

TEST_F(SurfaceChartFormTest, DoubleClickInspectsACellOpensShadingOnTheLegendElsePropertiesIsRun) {
  ThreeLayers();
  const auto window = Open(1);
  auto click = [&](const QPoint& at) {
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(at), window->Chart()->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    emit window->Chart()->doubleClick(&event);
  };
  // Three double clicks: on a cell it fills the inspection window, on the legend it triggers the
  // shading manager, and on empty space it triggers properties, so only the last two appear in
  // triggered, in that order.
  click(CellPoint(*window, 1, 1));
  EXPECT_TRUE(chartHost.inspection.shown);
  EXPECT_EQ(chartHost.inspection.caption, "Data at [1,1]");
  const charts::Chart3D& chart = *window->Chart();
  click(charts::LayoutChart3D(chart.GetModel(), QRectF(chart.rect()), &chart).legend.center().toPoint());
  click(QPoint(2, 2));
  EXPECT_EQ(chartHost.triggered,
            (std::vector<int>{int(TChartCommand::ShadingManager), int(TChartCommand::Properties)}));
}

TEST_F(SurfaceChartFormTest, SavesEachPictureFormatThatReopens) {
  ThreeLayers();
  const auto window = Open(1);
  QTemporaryDir folder;
  // Each case gives a format, the name passed in and the file expected: a bare name gets the
  // format's extension, while a name that already has one, such as "e.svg" or "keep.jpeg", is
  // written unchanged.
  const struct {
    TChartPicture format;
    const char* given;
    const char* written;
  } cases[] = {{TChartPicture::Jpeg, "map", "map.jpg"},   {TChartPicture::Bitmap, "map", "map.bmp"},
               {TChartPicture::Png, "map", "map.png"},    {TChartPicture::Metafile, "vec", "vec.svg"},
               {TChartPicture::EnhancedMetafile, "e.svg", "e.svg"}, {TChartPicture::Jpeg, "keep.jpeg", "keep.jpeg"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(window->SavePicture(folder.filePath(QLatin1String(c.given)), c.format)) << c.given;
    const QString path = folder.filePath(QLatin1String(c.written));
    // Both metafile formats are written as SVG, and only a renderer that loads them shows the file
    // is valid; raster files must reopen at the chart's own size.
    if (path.endsWith(QLatin1String(".svg"))) {
      EXPECT_TRUE(QSvgRenderer(path).isValid()) << c.written;
    } else {
      const QImage image = QImageReader(path).read();
      EXPECT_EQ(image.size(), window->Chart()->size()) << c.written;
    }
  }
  ASSERT_TRUE(window->SavePicture(folder.filePath("terrain"), TChartPicture::Vrml));
  EXPECT_TRUE(QFile::exists(folder.filePath("terrain.wrl")));
  // A name that already ends in .wrl is not given the extension twice.
  ASSERT_TRUE(window->SavePicture(folder.filePath("again.wrl"), TChartPicture::Vrml));
  EXPECT_TRUE(QFile::exists(folder.filePath("again.wrl")));
  EXPECT_FALSE(QFile::exists(folder.filePath("again.wrl.wrl")));
  EXPECT_TRUE(test::ReadAll(folder.filePath("again.wrl")).startsWith("#VRML V2.0 utf8"));
  EXPECT_TRUE(host.prompts.messages.isEmpty());

  // A folder that does not exist makes the save fail, and exactly one message is shown.
  EXPECT_FALSE(window->SavePicture(folder.filePath("none/x.png"), TChartPicture::Png));
  EXPECT_EQ(host.prompts.messages.size(), 1) << "a failure is shown";
}

TEST_F(SurfaceChartFormTest, WithoutANameTheDialogChoosesFileAndFormat) {
  ThreeLayers();
  document.Create(QStringLiteral("/data/fields/north.ogs"));
  // The dot in the layer name becomes an underscore in the suggested file name, and the start
  // folder is the document's folder.
  set.GetLayer(1).SetName(QStringLiteral("Yield.2024"));
  const auto window = Open(1);
  QTemporaryDir folder;
  // The queued result chooses filter index 3, and the test expects this to save as PNG, as
  // chosen.png.
  host.prompts.fileResults.push_back(host::FileDialogResult{{folder.filePath("chosen")}, 3});
  ASSERT_TRUE(window->SavePicture(QString(), TChartPicture::Ask));
  EXPECT_TRUE(QFile::exists(folder.filePath("chosen.png")));
  ASSERT_EQ(host.prompts.fileDialogs.size(), 1);
  const host::FileDialogRequest& asked = host.prompts.fileDialogs[0];
  EXPECT_EQ(asked.fileName, "Yield_2024");
  EXPECT_EQ(asked.initialDir, "/data/fields");
  EXPECT_TRUE(asked.filter.startsWith("JPEG Image File (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp|"));
  EXPECT_TRUE(asked.filter.endsWith("|Virtual Reality Markup Language (*.vrml)|*.vrml"));
  // No result is queued for this second call, so the dialog counts as cancelled, nothing is
  // written and the folder still holds one file.
  EXPECT_FALSE(window->SavePicture(QString(), TChartPicture::Ask)) << "cancelled";
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(SurfaceChartFormTest, DataTypeSwitchAsksOnceBeforeMakingManyCategories) {
  Geometry(26, 1);
  // Columns 1 to 26 hold 1.5 to 39, which are 26 distinct values, enough to trigger the question.
  TGrid& layer = Layer(QStringLiteral("Many"), [](int c, int) { return c * 1.5; });
  const auto window = Open(1);
  // Answering No leaves the layer numeric, with no labels.
  host.prompts.answers.push_back(host::Answer::No);
  window->ToggleDataType(layer);
  EXPECT_EQ(host.prompts.messages.size(), 1);
  EXPECT_EQ(host.prompts.LastMessage(), "This map has too many discrete values. Do you want to continue? ");
  EXPECT_TRUE(layer.Numeric());
  EXPECT_TRUE(layer.Labels().isEmpty());
  EXPECT_TRUE(window->Numeric());

  // Answering Yes makes one category for each value, with labels written from the values (1.5
  // becomes "1.5") and one theme range for each category.
  host.prompts.answers.push_back(host::Answer::Yes);
  window->ToggleDataType(layer);
  EXPECT_FALSE(layer.Numeric());
  ASSERT_EQ(layer.Labels().size(), 26);
  EXPECT_EQ(layer.Labels()[0], "1.5");
  EXPECT_EQ(window->Theme().GetRangeCount(), 26);
  EXPECT_EQ(window->Chart()->GetModel().legend.mode, charts::LegendMode::Bands);

  // Going back to numeric asks nothing, keeps the labels as alternates and restores the
  // seven-range numeric theme.
  window->ToggleDataType(layer);
  EXPECT_TRUE(layer.Numeric());
  EXPECT_EQ(layer.AltLabels().size(), 26);
  EXPECT_EQ(window->Theme().GetRangeCount(), 7);
  EXPECT_EQ(host.prompts.messages.size(), 2) << "numeric again without a question";
}

TEST_F(SurfaceChartFormTest, CloseQuestionIsAnsweredOnceForAllWindows) {
  ThreeLayers();
  using Shared = TSaveChangesAnswer;
  // Each case sets whether the window has changed, the answer shared by all windows and the reply
  // queued; it then expects whether the window closes, the shared answer afterwards, whether a
  // question was asked and whether the window's theme and options were copied to the layer.
  const struct {
    bool changed;
    Shared preset;
    host::Answer reply;
    bool closes;
    Shared answer;
    bool asked;
    bool copied;
  } cases[] = {
      {false, Shared::Ask, host::Answer::None, true, Shared::Ask, false, false},
      {true, Shared::Ask, host::Answer::Cancel, false, Shared::Ask, true, false},
      {true, Shared::Ask, host::Answer::No, true, Shared::No, true, false},
      {true, Shared::Ask, host::Answer::Yes, true, Shared::Yes, true, true},
      {true, Shared::Yes, host::Answer::None, true, Shared::Yes, false, true},
      {true, Shared::No, host::Answer::None, true, Shared::No, false, false},
  };
  for (const auto& c : cases) {
    const auto window = Open(1);
    // The window's theme and tilt are altered while the layer's ranges are cleared, so a layer
    // with seven ranges again shows the window's theme was copied back.
    window->Theme().SetRangeColor(0, 0x123456);
    window->ChartOptions().Xrot3d = 77;
    test::ChangeTheme(set.GetLayer(1), [](TGridTheme& theme) { theme.ClearRanges(); });
    window->SetChanged(c.changed);
    chartHost.saveChangesAnswer = c.preset;
    host.prompts.messages.clear();
    if (c.reply != host::Answer::None) host.prompts.answers.push_back(c.reply);
    EXPECT_EQ(window->FormCloseQuery(), c.closes);
    EXPECT_EQ(chartHost.saveChangesAnswer, c.answer);
    EXPECT_EQ(host.prompts.messages.size(), c.asked ? 1 : 0);
    if (c.asked) {
      EXPECT_EQ(host.prompts.LastMessage(), "Do you want to save your changes?");
    }
    EXPECT_EQ(set.GetLayer(1).Theme().GetRangeCount() == 7, c.copied);
    if (c.copied) {
      EXPECT_EQ(set.GetLayer(1).ChartOptions().Xrot3d, 77);
    }
  }
  // The shared answer is reset so that the window closed below does not inherit the last case's
  // No.
  chartHost.saveChangesAnswer = TSaveChangesAnswer::Ask;

  // A QPointer guards the released window, so the delete below is given null if the close has
  // already destroyed it.
  QPointer<TSurfaceChartForm> closing = Open(1).release();
  EXPECT_TRUE(closing->close());
  EXPECT_FALSE(set.GetLayer(1).ChartOptions().FWindowOpen) << "closing clears the layer's open flag";
  delete closing.data();
}

TEST_F(SurfaceChartFormTest, OverlayTakesTheThemeOfTheWindowShowingItAndNoneRestoresTheLayer) {
  ThreeLayers();
  const auto soil = Open(2);
  soil->Theme().SetRangeColor(1, 0x00AA00);
  const auto window = Open(1);
  // chartHost.windows lists the open windows, so the overlay can take its theme from the window
  // that shows that layer.
  chartHost.windows = {window.get(), soil.get()};
  const TColor yieldFirst = window->Theme().GetRangeColor(0);

  QMenu menu;
  window->BuildOverlayMenu(menu);
  QList<QAction*> items = menu.actions();
  // The menu lists None, a separator and each other layer, without Yield, the layer the window
  // shows.
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->text(), "&None");
  EXPECT_TRUE(items[0]->isChecked());
  EXPECT_TRUE(items[1]->isSeparator());
  EXPECT_EQ(items[2]->text(), "Soil");
  EXPECT_EQ(items[3]->text(), "Flat");

  items[2]->trigger();
  EXPECT_EQ(window->OverlayId(), set.LayerIdAt(2));
  EXPECT_EQ(window->Title(), "Soil over Yield");
  EXPECT_EQ(window->Chart()->GetModel().header.text, "Soil over Yield");
  // Colour 0x00AA00 was set only in the Soil window's theme, so it shows that the overlay took
  // that window's theme.
  EXPECT_EQ(window->Theme().GetRangeColor(1), 0x00AA00) << "the Soil window's theme";
  EXPECT_FALSE(window->Chart()->GetModel().contour.IsEmpty());
  EXPECT_EQ(window->Chart()->GetModel().legend.mode, charts::LegendMode::Bands);
  EXPECT_EQ(window->OverlayLayer(), &set.GetLayer(2));
  EXPECT_TRUE(set.Modified());

  // Triggering an item rebuilds the menu and the old actions are deleted later, so deferred
  // deletes are run before the actions are read again.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  items = menu.actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_TRUE(items[2]->isChecked()) << "the menu is rebuilt with the overlay checked";
  items[0]->trigger();
  EXPECT_EQ(window->OverlayId(), TLayerId::None);
  EXPECT_TRUE(window->Chart()->GetModel().contour.IsEmpty());
  EXPECT_EQ(window->Theme().GetRangeCount(), 7);
  EXPECT_EQ(window->Theme().GetRangeColor(0), yieldFirst) << "the layer's own theme is back";
  EXPECT_EQ(window->Title(), "Yield");
}

TEST_F(SurfaceChartFormTest, RotateToolKeepsTheTiltBetweenZeroAndNinetyAndTheMapRefusesTurning) {
  ThreeLayers();
  const auto window = Open(1);
  window->SetTool(TChartTool::Rotate);
  // A drag far down would tilt beyond 90.
  auto mouse = [&](QEvent::Type type, const QPoint& at, Qt::MouseButton button) {
    QMouseEvent event(type, QPointF(at), window->Chart()->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    if (type == QEvent::MouseButtonPress) emit window->Chart()->mouseDown(&event);
    if (type == QEvent::MouseMove) emit window->Chart()->mouseMove(&event);
    if (type == QEvent::MouseButtonRelease) emit window->Chart()->mouseUp(&event);
  };
  // A drag 300 pixels down would push the tilt past 90, and it is held at 90.
  mouse(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
  mouse(QEvent::MouseMove, QPoint(120, 400), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, QPoint(120, 400), Qt::LeftButton);
  EXPECT_EQ(window->ChartOptions().Xrot3d, 90);
  EXPECT_EQ(window->Chart()->GetModel().xRotation, 90);
  EXPECT_FALSE(window->Chart()->IsModifying());

  // The chart asks for a tilt of 120 and a y-rotation of 15: the window changes the request to 90
  // and 0, keeps the z-rotation of 40 and stores it in its options.
  charts::ViewChange change{120, 15, 40};
  emit window->Chart()->view3DModify(&change);
  EXPECT_FALSE(change.refuse);
  EXPECT_EQ(change.xRotation, 90);
  EXPECT_EQ(change.yRotation, 0);
  EXPECT_EQ(window->ChartOptions().Xrot3d, 90);
  EXPECT_EQ(window->ChartOptions().Zrot3d, 40);
  EXPECT_TRUE(set.Modified());
  // A negative tilt is raised to 0.
  charts::ViewChange below{-20, 0, 10};
  emit window->Chart()->view3DModify(&below);
  EXPECT_EQ(below.xRotation, 0);

  ApplyChartSwitch(*window, TChartCommand::Chart3d, false);
  // In the flat map view any turn is refused.
  charts::ViewChange flat{45, 0, 10};
  emit window->Chart()->view3DModify(&flat);
  EXPECT_TRUE(flat.refuse);

  // The scale factor and vertical shift from the viewport change are kept in the options, and
  // ResetChartView returns them and the tilt to the main options' defaults.
  emit window->Chart()->viewportModify(2.5, 10, -5);
  EXPECT_EQ(window->ChartOptions().FScaleFactor, 2.5);
  EXPECT_EQ(window->ChartOptions().FVerticalShift, -5);
  ResetChartView(*window);
  EXPECT_EQ(window->ChartOptions().FScaleFactor, 1);
  EXPECT_EQ(window->ChartOptions().Xrot3d, MainOptions().Chart().Xrot3d);
}

// The window holds its layers by id and follows the set, whoever changes it: deleting another
// layer leaves what it shows alone, a rename retitles it, rewritten cells are drawn from the new
// matrix, a deleted overlay leaves the layer alone and a deleted layer closes the window.
TEST_F(SurfaceChartFormTest, AWindowFollowsItsLayersThroughTheSet) {
  ThreeLayers();
  // "Last" becomes layer 4, which serves as the overlay of the Flat window.
  Layer(QStringLiteral("Last"), [](int, int) { return 1.0; });
  QPointer<TSurfaceChartForm> window = Open(3).release();  // Flat
  const int ownColours = window->Theme().GetRangeCount();
  window->ShowOverlay(set.LayerIdAt(4));

  // After Yield is deleted, Flat moves to index 2 and Last to index 3, yet the window keeps both
  // layers because it holds their ids.
  set.DeleteLayer(1);  // Yield, before both
  EXPECT_EQ(window->CurrentLayerName(), "Flat");
  EXPECT_EQ(window->OverlayLayer(), &set.GetLayer(3));
  EXPECT_EQ(window->State().Layer, set.LayerIdAt(2));

  set.GetLayer(2).SetName(QStringLiteral("Level"));
  EXPECT_EQ(window->windowTitle(), "Layer : Level");
  EXPECT_EQ(window->Chart()->GetModel().header.text, "Last over Level");

  // The 5 by 4 matrix is indexed from 1 for this 4 by 3 grid, so cells[2][3] is column 2, row 3,
  // read in the model as (1, 2).
  TMatrixDouble cells(5, 4);
  cells[2][3] = 42;
  set.GetLayer(2).SetCells(std::move(cells));  // the old matrix is freed
  EXPECT_EQ(window->Chart()->GetModel().elevation.At(1, 2), 42);

  set.DeleteLayer(3);  // the overlay
  EXPECT_EQ(window->OverlayId(), TLayerId::None);
  EXPECT_TRUE(window->Chart()->GetModel().contour.IsEmpty());
  EXPECT_EQ(window->Theme().GetRangeCount(), ownColours);

  window->SetChanged(true);
  // The window is marked as changed, yet deleting its layer asks nothing, empties the chart and
  // schedules the window for deletion, which the deferred-delete pass below completes.
  set.DeleteLayer(2);
  EXPECT_TRUE(host.prompts.messages.isEmpty()) << "nothing is left to save";
  EXPECT_TRUE(window->Chart()->GetModel().elevation.IsEmpty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

TEST_F(SurfaceChartFormTest, CopyViewAsksAndGivesEveryWindowTheActiveView) {
  ThreeLayers();
  const auto first = Open(1);
  const auto second = Open(2);
  first->ChartOptions().Zrot3d = 123;
  host.prompts.answers.push_back(host::Answer::No);
  // With No, the call returns false and no other window changes.
  EXPECT_FALSE(CopyViewToAll(*first, {first.get(), second.get()}));
  EXPECT_NE(second->ChartOptions().Zrot3d, 123);
  host.prompts.answers.push_back(host::Answer::Yes);
  // With Yes, the active window's z-rotation reaches the other window's options and its chart
  // model.
  EXPECT_TRUE(CopyViewToAll(*first, {first.get(), second.get()}));
  EXPECT_EQ(second->ChartOptions().Zrot3d, 123);
  EXPECT_EQ(second->Chart()->GetModel().zRotation, 123);
  EXPECT_EQ(host.prompts.LastMessage(), "Are you sure you want to apply the view to all maps?");
}

}  // namespace
}  // namespace quorvan

namespace quorvan {
namespace {

// Derives from SurfaceChartFormTest to reuse ThreeLayers, Open and the chart host.
class ChartWindowBindingTest : public SurfaceChartFormTest {};

// A window bound from the state a map-set file holds gives that state back.
TEST_F(ChartWindowBindingTest, StateReadFromAFileComesBackFromTheWindow) {
  ThreeLayers();
  TChartWindowState state;
  state.Layer = set.LayerIdAt(1);
  state.Overlay = set.LayerIdAt(3);
  state.Title = QStringLiteral("Soft title");
  state.ZDefaultScale = false;
  state.ZMin = -3;
  state.ZMax = 70;
  state.ChartOptions.TitleLayer = false;
  state.ChartOptions.Zrot3d = 66;
  state.ChartOptions.UseCells = false;
  // Three ranges, 0 to 30 in steps of 10, with colours 0x010101 * (i + 1), so range 2 is 0x030303.
  for (int i = 0; i < 3; ++i) {
    state.Theme.AddRange();
    state.Theme.SetRangeBounds(i, i * 10, i * 10 + 10);
    state.Theme.SetRangeColor(i, 0x010101 * (i + 1));
  }
  TSurfaceChartForm window;
  // Binding from a stored state shows the chart at once, with no separate ShowChart call.
  BindChartWindow(window, set, state);
  EXPECT_TRUE(window.ChartShown());
  const TMapSetWindow entry = ChartWindowEntry(window);
  EXPECT_EQ(entry.Handle, &window);
  EXPECT_EQ(entry.Caption, "Layer : Yield");
  const TChartWindowState* back = entry.Chart();
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Layer, set.LayerIdAt(1));
  EXPECT_EQ(back->Overlay, set.LayerIdAt(3));
  EXPECT_EQ(back->Title, "Soft title") << "not the automatic title";
  EXPECT_FALSE(back->ZDefaultScale);
  EXPECT_EQ(back->ZMin, -3);
  EXPECT_EQ(back->ZMax, 70);
  EXPECT_EQ(back->ChartOptions.Zrot3d, 66);
  ASSERT_EQ(back->Theme.GetRangeCount(), 3);
  EXPECT_EQ(back->Theme.GetRangeColor(2), 0x030303);
  // With UseCells false in the stored options, the model is drawn as a surface.
  EXPECT_EQ(window.Chart()->GetModel().drawingType, charts::DrawingType::Surface);
  // The overlay Flat is drawn with the stored theme, so band 3 takes range 2's colour (3, 3, 3).
  EXPECT_EQ(window.Chart()->GetModel().BandColor(3), QColor(3, 3, 3)) << "the stored theme on the overlay";
}

TEST_F(ChartWindowBindingTest, AStoredResultIsShownInItsOpenWindow) {
  ThreeLayers();
  const auto window = Open(1);
  set.SetModified(false);
  TResultView view;
  view.Layer = set.LayerIdAt(2);
  view.Title = QStringLiteral("Soil");
  view.Disp3d = false;
  view.MeshOff = true;
  view.Width = 700;
  view.Height = 400;
  // The result switches the window to Soil, turns 3-D and the mesh off, and resizes the window to
  // 700 by 400.
  ShowResultInChartWindow(*window, set, view);
  EXPECT_EQ(window->windowTitle(), "Layer : Soil");
  EXPECT_EQ(window->LayerId(), set.LayerIdAt(2));
  EXPECT_FALSE(window->ChartOptions().IsMeshed);
  EXPECT_TRUE(window->Chart()->GetModel().IsFlatView());
  EXPECT_EQ(window->size(), QSize(700, 400));
  EXPECT_TRUE(set.Modified());
}

}  // namespace
}  // namespace quorvan
