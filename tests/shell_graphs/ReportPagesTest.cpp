// A printed report shows each window's chart as its model says, at the size of the report's
// cell: the same pages whatever the windows' places and sizes on screen (tiled, cascaded,
// minimised), and no cell left blank.
#include <QDate>
#include <QMdiSubWindow>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <climits>
#include <cmath>

#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/FileInfo.h"
#include "platform/host/fakes/FakeHost.h"
#include "shell/app/FillWindowFactories.h"
#include "shell/charts/SurfaceChartForm.h"
#include "shell/graphs/GraphForm.h"
#include "shell/main/MainForm.h"
#include "shell/reports/ReportTemplate.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/QtFiles.h"

namespace quorvan {
namespace {

using A = TMainAction;

// Each test gets a 1000 x 700 main window with the Field map set open and no child windows. Source
// points are then added for Yield, and the report renders to PDF.
class ReportPagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }

  void SetUp() override {
    Registry().DeleteKey(QString());
    TGeneralOptions general;
    general.DispQuickStart = false;
    general.QuickStartWith = 3;
    general.DispSplashScreen = false;
    general.SaveToRegistry();
    TWindowFactories factories;
    FillWindowFactories(factories);
    form = std::make_unique<TMainForm>(std::move(factories));
    // A fixed size gives the windows the same screen geometry to start from in every run.
    form->resize(1000, 700);
    form->show();
    QCoreApplication::processEvents();
    const QString file = dir.filePath(QStringLiteral("Field.ogs"));
    WriteField(file);
    form->OpenMapSet(file);
    ASSERT_NE(form->GridSet(), nullptr);
    form->Execute(A::WindowCloseAll);
    // The points are added to the set in memory after it is opened, not written into the file.
    AddYieldPoints(*form->GridSet());
    report.Printer().setOutputFormat(QPrinter::PdfFormat);  // never a real printer
  }

  void TearDown() override {
    host.prompts.answers.push_back(host::Answer::No);
    form->close();
  }

  // 20 x 15 cells: a smooth numeric layer, three soils, and a yield that follows both.
  static void WriteField(const QString& file) {
    TGridSet set;
    set.SetGeometry(41.5, -96.25, 20, 15, 10);
    // Adds a grid to the set, names it, fills every cell through an edit handle (columns and rows
    // counted from 1, indexed column first) and returns the grid so the caller can set more on it.
    const auto layer = [&set](const QString& name, const QString& units, const std::function<double(int, int)>& value) {
      TGrid& g = set.AddLayer(std::make_unique<TGrid>(set));
      g.SetName(name);
      g.SetUnits(units);
      const TGrid::TEdit edit = g.Edit();
      for (int c = 1; c <= set.Columns(); ++c)
        for (int r = 1; r <= set.Rows(); ++r) edit.Cells()[c][r] = value(c, r);
      return &g;
    };
    layer(QStringLiteral("Elevation"), QStringLiteral("ft"),
          [](int c, int r) { return 300 + 10 * std::sin(c / 4.0) + 6 * std::cos(r / 3.0); });
    // Gives whole values 0 to 2 in bands; the three labels below name them. For example, column 10
    // and row 4 give (10 + 2) / 8 % 3 = 1.
    TGrid* soil = layer(QStringLiteral("Soil"), QString(), [](int c, int r) { return double((c + r / 2) / 8 % 3); });
    soil->SetNumeric(false);
    soil->SetLabels({QStringLiteral("Silt Loam"), QStringLiteral("Clay Loam"), QStringLiteral("Loamy Sand")});
    layer(QStringLiteral("Yield"), QStringLiteral("bu/ac"),
          [](int c, int r) { return 150 + 20 * std::sin(c / 4.0) + ((c * 7 + r * 13) % 11); });
    SaveMapSet(set, file);
  }

  // The points Yield was gridded from, as a variogram needs them.
  static void AddYieldPoints(TGridSet& set) {
    auto file = std::make_unique<TFileInfo>();
    // Ties the file to layer 3, Yield, and to points 0 through 199, which are the 200 points
    // pushed below.
    file->FFirstLayer = 3;
    file->FFirstPoint = 0;
    file->FLastPoint = 199;
    set.AppendFile(std::move(file));
    for (int i = 0; i < 200; ++i) {
      TXYZRecord& p = set.FPoints.emplace_back();
      // Points sit at cell centres on a 20 by 10 lattice across the set's bounds. For example, i =
      // 25 lands at column 5 and row 1, that is 5.5/20 across and 1.5/10 up.
      p.X = set.MinLon() + (set.MaxLon() - set.MinLon()) * (i % 20 + 0.5) / 20;
      p.Y = set.MinLat() + (set.MaxLat() - set.MinLat()) * (i / 20 + 0.5) / 10;
      p.SetValue(1, 150 + 20 * std::sin(i % 20 / 4.0) + i % 7);
    }
    // Uses FileCount() after the append to point Yield at the file just added.
    set.GetLayer(3).SetSourceFile(set.FileCount());
  }

  // Layer and Second: layer numbers, from 1.
  void OpenChart(int layer, bool threeD) {
    TChartWindowState state;
    state.Layer = form->GridSet()->GetLayer(layer).Id();
    // Starts from the main chart options, so only the 3D switch differs between charts.
    state.ChartOptions.Assign(&MainOptions().Chart());
    state.ChartOptions.Disp3d = threeD;
    MapSetWindows().OpenChartWindow(*form->GridSet(), state, true);
  }

  void OpenGraph(TGraphKind kind, int layer, int second = 0) {
    TGraphWindowState state;
    state.Kind = int(kind);
    state.Layer = form->GridSet()->GetLayer(layer).Id();
    if (second > 0) state.SecondLayer = form->GridSet()->GetLayer(second).Id();
    state.GraphOptions.Assign(&MainOptions().Graph());
    // The regression line is forced on whatever the main graph options say.
    state.GraphOptions.ShowRegression = true;
    MapSetWindows().OpenGraphWindow(*form->GridSet(), state);
  }

  void Settle() {
    // Several passes, because handling one batch of events can post more, such as layouts and
    // repaints.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  // The report of every open window, in the order they have now.
  void ChooseAllWindows() {
    std::vector<TReportWindow> entries;
    // Keeps ChildWindows' order at the time of the call, so the report's slots follow it.
    for (QMdiSubWindow* sub : form->ChildWindows()) entries.push_back(ReportWindowOf(sub->widget()));
    report.SetWindowList(std::move(entries));
  }

  std::vector<QImage> Pages() {
    Settle();
    std::vector<QImage> pages;
    for (int page = 1; page <= report.PageCount(); ++page) pages.push_back(report.PageImage(page));
    return pages;
  }

  QTemporaryDir dir;
  host::FakeHost host;
  std::unique_ptr<TMainForm> form;
  // Declared last, so the report is destroyed before the main window whose windows it refers to.
  TReportTemplateForm report;
};

// The share of the pixels of Rect that are not white.
double Ink(const QImage& image, const QRectF& rect) {
  // Clips the area to the image. An empty result gives 0 instead of a division by zero.
  const QRect r = rect.toAlignedRect().intersected(image.rect());
  if (r.isEmpty()) return 0;
  qint64 inked = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) inked += image.pixel(x, y) != qRgb(255, 255, 255);
  // The 64-bit product keeps the pixel count from overflowing on large areas.
  return double(inked) / (qint64(r.width()) * r.height());
}

// A page of Size pixels at Dpi that keeps the texts drawn on it, one entry a drawn text.
class PageTexts final : public QPaintDevice {
 public:
  PageTexts(QSize size, int dpi) : size_(size), dpi_(dpi) {}
  // Returns the mutable engine from a const method so that a QPainter on this device draws through
  // it.
  QPaintEngine* paintEngine() const override { return &engine_; }
  const QStringList& Texts() const { return engine_.texts; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      // Millimetres come from pixels and dpi; for example, 2550 pixels at 300 dpi give int(215.9)
      // = 215.
      case PdmWidthMM: return int(size_.width() * 25.4 / dpi_);
      case PdmHeightMM: return int(size_.height() * 25.4 / dpi_);
      case PdmNumColors: return INT_MAX;
      case PdmDepth: return 32;
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return dpi_;
      case PdmDevicePixelRatio: return 1;
      // Reports the same scale Qt uses for its scaled ratio, matching the ratio of 1 above.
      case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  // Ignores every drawing call except text, whose strings it collects in drawing order.
  struct Engine final : QPaintEngine {
    Engine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawLines(const QLineF*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return User; }
    QStringList texts;
  };
  QSize size_;
  int dpi_;
  // Mutable because paintEngine() is const but QPainter draws through the engine it returns.
  mutable Engine engine_;
};

// Under a decimal comma a printed page writes every number with it: the statistics, the
// chart's legend beside them, the histogram's and the graph's axes and its regression.
TEST_F(ReportPagesTest, APageUnderADecimalCommaHasOneDecimalMark) {
  // Holds the German locale for this test, so numbers should be written with a decimal comma.
  test::UserLocale german(QLocale(QLocale::German, QLocale::Germany));
  OpenChart(1, false);
  OpenGraph(TGraphKind::ScatterPlot, 1, 3);
  Settle();
  report.SetRows(1);
  report.SetColumns(2);
  report.SetShowStatistics(true);
  ChooseAllWindows();
  Settle();
  // The raster page supplies the size and dpi. The same page is then painted on PageTexts to
  // capture its strings.
  const QImage image = report.PageImage(1);
  ASSERT_FALSE(image.isNull());
  PageTexts page(image.size(), image.logicalDpiY());
  ASSERT_TRUE(report.PaintPageOn(page, 1));
  // The footer's date is written as the locale writes dates, with points.
  const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
  const QRegularExpression comma(QStringLiteral("\\d,\\d")), point(QStringLiteral("\\d\\.\\d"));
  QStringList commas, points;
  for (const QString& text : page.Texts()) {
    if (text == date) continue;
    // Trimmed so that entries compare equal to the trimmed statistics value below.
    if (text.contains(comma)) commas << text.trimmed();
    if (text.contains(point)) points << text;
  }
  EXPECT_TRUE(points.isEmpty()) << points.join(" | ").toStdString();
  QStringList values, titles;
  ReportStatistics(form->GridSet()->GetLayer(1), titles, values);
  const TSurfaceChartForm* chart = nullptr;
  for (const TReportWindow& entry : report.WindowList())
    if (!chart) chart = qobject_cast<const TSurfaceChartForm*>(entry.Window.data());
  ASSERT_NE(chart, nullptr);
  const QString legend = chart->Chart()->GetModel().legend.texts.at(2);
  for (const QString& shown : {values[6].trimmed(), legend})
    EXPECT_TRUE(commas.contains(shown)) << shown.toStdString() << " in " << commas.join(" | ").toStdString();
  // At least eight numbers with a comma must appear across the statistics, legend and axes.
  EXPECT_GE(commas.size(), 8) << commas.join(" | ").toStdString();
}

// Six windows (three charts, one in 3D, and three graphs) go on one 2 x 3 page with statistics.
TEST_F(ReportPagesTest, TheSamePagesWhateverTheWindowsGeometryAndNoCellBlank) {
  OpenChart(1, false);
  OpenChart(2, false);
  OpenChart(3, true);
  OpenGraph(TGraphKind::ScatterPlot, 1, 3);
  OpenGraph(TGraphKind::Histogram, 1);
  OpenGraph(TGraphKind::Variogram, 3);
  Settle();
  ASSERT_EQ(form->ChildWindows().size(), 6);
  report.SetRows(2);
  report.SetColumns(3);
  report.SetShowStatistics(true);
  ChooseAllWindows();

  const std::vector<QImage> opened = Pages();
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_FALSE(opened[0].isNull());
  // Cell bands come from the rendered page, so slots line up with the image's pixels.
  const TReportPageLayout layout = report.PageLayout(opened[0]);
  for (int slot = 0; slot < 6; ++slot) {
    QWidget* window = report.WindowList()[std::size_t(slot)].Window;
    SCOPED_TRACE(window->windowTitle().toStdString());
    const QRectF band = layout.Band(slot);
    // A window with statistics keeps the top 70% of its band for the chart; the rest holds the
    // statistics.
    const bool statistics = ReportStatisticsLayer(window, true) != nullptr;
    const QRectF chart(band.left(), band.top(), band.width(), band.height() * (statistics ? 0.7 : 1));
    // A chart drawn across its cell puts ink into each quarter of it.
    for (const QPointF& corner : {chart.topLeft(), chart.topRight(), chart.bottomLeft(), chart.bottomRight()})
      EXPECT_GT(Ink(opened[0], QRectF(chart.center(), corner).normalized()), 0.005) << "a blank or shrunken chart";
  }
  // Setting QUORVAN_REPORT_PAGES to a path prefix saves the pages for inspection.
  if (const char* keep = std::getenv("QUORVAN_REPORT_PAGES")) opened[0].save(QString::fromLocal8Bit(keep) + "-opened.png");

  const struct {
    const char* name;
    A arrange;
  } arrangements[] = {{"tiled vertically", A::TileVertically},
                      {"tiled horizontally", A::TileHorizontally},
                      {"cascaded", A::Cascade},
                      {"minimised", A::MinimizeAll}};
  // Each arrangement runs in turn, the last minimising all windows. After each one the page must
  // match the first render pixel for pixel.
  for (const auto& a : arrangements) {
    SCOPED_TRACE(a.name);
    form->Execute(a.arrange);
    const std::vector<QImage> pages = Pages();
    ASSERT_EQ(pages.size(), 1u);
    if (const char* keep = std::getenv("QUORVAN_REPORT_PAGES"))
      pages[0].save(QString::fromLocal8Bit(keep) + "-" + QString::fromLatin1(a.name).replace(' ', '-') + ".png");
    EXPECT_TRUE(pages[0] == opened[0]) << "the page changed with the windows' geometry";
  }
}

}  // namespace
}  // namespace quorvan
