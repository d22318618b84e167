// qv-grid as a process on small point files, against the map-set creation wizard driven through
// its pages on the same files and then saved as the main window saves a new set: the same .ogs
// bytes, for inverse distance from a shapefile, kriging with a fitted model from delimited text
// in a projected system inside a boundary, polygon sampling, and the empty map set. Then the
// refusals.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointF>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <filesystem>
#include <functional>
#include <future>

#include "mapsets/io/MapFile.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/LayerWindows.h"
#include "mapsets/model/MapSetWindows.h"
#include "mapsets/ui/CreateGridWizard.h"
#include "mapsets/ui/GridDialogForm.h"
#include "platform/host/fakes/FakeHost.h"
#include "platform/settings/Registry.h"
#include "platform/files/FileLock.h"
#include "tests/mapsets/FakeMapSetWindows.h"
#include "tests/support/QtFiles.h"
#include "tests/support/RunProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WidgetTests.h"

namespace quorvan {
namespace {

class QvGrid : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }
  void SetUp() override { Registry().DeleteKey(QString()); }

  QString Path(const QString& name) const { return QString::fromStdString((folder / name.toStdString()).string()); }

  test::ProcessResult Run(const std::vector<QString>& args) const {
    std::vector<std::string> argv{QV_GRID};
    for (const QString& a : args) argv.push_back(a.toStdString());
    return test::RunProcess(argv, {"XDG_CONFIG_HOME=" + Path("config").toStdString()});
  }

  // Twenty points 0.0002 degrees apart near (-96.2, 41.48), with a numeric Yield and a text Soil.
  QString WritePoints() const {
    const QString path = Path("yield.shp");
    TMapFile file(path, TMapFile::kShapefile);
    file.AddField("Yield", "Float", 0, 0);
    file.AddField("Soil", "Char", 8, 0);
    file.CreateFiles("test");
    for (int i = 0; i < 20; ++i) {
      file.WriteFieldValue(0, 150.0 + (i * 37) % 23 + (i % 3 == 0 ? 0.0 : 0.25 * i));
      file.WriteFieldValue(1, QStringLiteral("s%1").arg(i % 2));
      file.WritePoint(41.48 + 0.0002 * (i / 5), -96.2 + 0.0002 * (i % 5), 1, 1, 0);
    }
    file.CloseFiles();
    return path;
  }

  // Two regions side by side with a Clay value and a Texture name.
  QString WriteRegions() const {
    const QString path = Path("soils.shp");
    TMapFile file(path, TMapFile::kShapefile);
    file.AddField("Clay", "Float", 0, 0);
    file.AddField("Texture", "Char", 12, 0);
    file.CreateFiles("test");
    const double w = -96.2, s = 41.48, d = 0.0005;
    file.WriteFieldValue(0, 18.5);
    file.WriteFieldValue(1, QStringLiteral("Loam"));
    file.WriteRegion({QPointF(w, s), QPointF(w + d, s), QPointF(w + d, s + d), QPointF(w, s + d)});
    file.WriteFieldValue(0, 31.0);
    file.WriteFieldValue(1, QStringLiteral("Clay Loam"));
    file.WriteRegion({QPointF(w + d, s), QPointF(w + 2 * d, s), QPointF(w + 2 * d, s + d), QPointF(w + d, s + d)});
    file.CloseFiles();
    return path;
  }

  // Organic matter samples in UTM zone 14 (metres), semicolon-separated.
  QString WriteSamples() const {
    const QString path = Path("samples.csv");
    QFile csv(path);
    EXPECT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("id;Easting;Northing;OM\n");
    for (int i = 0; i < 16; ++i)
      csv.write(QStringLiteral("%1;%2;%3;%4\n")
                    .arg(i + 1)
                    .arg(733100 + 12 * (i % 4) + (i * 7) % 5)
                    .arg(4595300 + 12 * (i / 4) + (i * 3) % 4)
                    .arg(2.0 + 0.1 * ((i * 5) % 7) + 0.05 * (i / 4))
                    .toUtf8());
    csv.close();
    return path;
  }

  // A field boundary: one square region around the samples.
  QString WriteBoundary() const {
    const QString path = Path("field.shp");
    TMapFile file(path, TMapFile::kShapefile);
    file.AddField("Id", "Integer", 0, 0);
    file.CreateFiles("boundary");
    file.WriteFieldValue(0, 1);
    const double w = -96.2045, s = 41.4810, d = 0.0012;
    file.WriteRegion({QPointF(w, s), QPointF(w + d, s), QPointF(w + d, s + d), QPointF(w, s + d)});
    file.CloseFiles();
    return path;
  }

  // The wizard over a new set: Boundary (done before the cell size), Files with the columns of
  // Checked ticked in the last of them, Parameters set for the first layer, Finish; then the
  // maps made and the set saved as File, as New Map Set and Save As do.
  void RunWizard(const QString& file, const QString& cellSize, const std::function<void(TCreateGridWizard&)>& boundary,
                 const QStringList& files, const QStringList& checked,
                 const std::function<void(TCreateGridWizard&)>& parameters,
                 TCreateGridWizard::TPointColumnsAsker asker = {}) {
    TKeptMapSetWindows windows;
    ScopedMapSetWindows installed(windows);
    TGridSet set;
    set.FIsNew = true;
    TCreateGridWizard wizard;
    if (asker) wizard.SetPointColumnsAsker(asker);
    ASSERT_TRUE(wizard.InitForGridSet(set));
    wizard.show();
    boundary(wizard);
    wizard.CellSizeEdit->setText(cellSize);
    wizard.NextButtonClick();
    ASSERT_EQ(wizard.CurrentPage(), TCreateGridWizard::DataFilePage) << host.prompts.LastMessage().toStdString();
    host.prompts.fileResults.push_back(host::FileDialogResult{files, 1});
    wizard.AddFileButtonClick();
    parameters(wizard);  // Use Centroids is on this page
    for (int i = 0; i < wizard.ColumnCheckListBox->count(); ++i)
      if (checked.contains(wizard.ColumnCheckListBox->item(i)->text(), Qt::CaseInsensitive))
        wizard.ColumnCheckListBox->item(i)->setCheckState(Qt::Checked);
    wizard.NextButtonClick();
    ASSERT_EQ(wizard.CurrentPage(), TCreateGridWizard::ParameterPage) << host.prompts.LastMessage().toStdString();
    parameters(wizard);
    wizard.NextButtonClick();
    ASSERT_EQ(wizard.result(), QDialog::Accepted) << host.prompts.LastMessage().toStdString();
    ASSERT_TRUE(set.CreateMaps());
    OpenAllLayerWindows(set);
    set.FFileName = file;
    ASSERT_TRUE(SaveMapSet(set));
  }

  static QByteArray Bytes(const QString& path) { return test::ReadAll(path); }

  // Empty when the two files are the same bytes, else the first line where they differ.
  static std::string Difference(const QString& a, const QString& b) {
    const QList<QByteArray> x = Bytes(a).split('\n'), y = Bytes(b).split('\n');
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
      const QByteArray l = i < x.size() ? x[i] : "(end)", r = i < y.size() ? y[i] : "(end)";
      if (l != r) return "line " + std::to_string(i + 1) + ": " + l.left(200).toStdString() + " | " + r.left(200).toStdString();
    }
    return {};
  }

  test::TempFolder folder;
  host::FakeHost host;
};

TEST_F(QvGrid, InverseDistanceFromAShapefileSavesWhatTheWizardSaves) {
  const QString points = WritePoints();
  const test::ProcessResult r = Run({"--points=" + points, "--column=Yield", "--method=idw", "--power=3", "--nearest=4",
                                     "--units=bu/ac", "--keep-zeros", "--cell-size=5m", "--out=" + Path("cli.ogs")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  RunWizard(Path("window.ogs"), "5 m", [](TCreateGridWizard&) {}, {points}, {"Yield"}, [](TCreateGridWizard& w) {
    if (w.CurrentPage() != TCreateGridWizard::ParameterPage) return;
    w.PowerEdit->setText("3");
    w.MinPointsSpinEdit->setValue(4);
    w.UnitsEdit->setText("bu/ac");
    w.SkipZerosCheckBox->setChecked(false);
  });
  EXPECT_EQ(Difference(Path("cli.ogs"), Path("window.ogs")), "");
  EXPECT_NE(Bytes(Path("cli.ogs")).indexOf("yield.YIELD"), -1);
}

TEST_F(QvGrid, KrigingAFittedModelFromProjectedTextInsideABoundarySavesWhatTheWizardSaves) {
  const QString samples = WriteSamples(), boundary = WriteBoundary();
  const test::ProcessResult r =
      Run({"--points=" + samples, "--x=Easting", "--y=Northing", "--crs=EPSG:32614", "--boundary=" + boundary,
           "--cell-size=0.0001deg", "--column=OM", "--method=kriging", "--model=exponential", "--fitted",
           "--radius=40m", "--out=" + Path("cli.ogs")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  RunWizard(
      Path("window.ogs"), "11.112 m",
      [&](TCreateGridWizard& w) {
        w.UseFieldBoundaryRadioButton->click();
        host.prompts.fileResults.push_back(host::FileDialogResult{{boundary}, 1});
        w.BrowseBoundaryButtonClick();
      },
      {samples}, {"OM"},
      [](TCreateGridWizard& w) {
        if (w.CurrentPage() != TCreateGridWizard::ParameterPage) return;
        w.GridTypeBox->setCurrentIndex(1);
        w.ModelTypeComboBox->setCurrentIndex(2);
        w.FitModelButton->click();
        w.MaxDistanceCheckBox->click();
        w.MaxDistanceEdit->setText("40 m");
      },
      [](const QString&, const QStringList&, TFormatSettings& settings) {
        settings = {{"XColumn", "Easting"}, {"YColumn", "Northing"}, {"CoordinateSystem", "EPSG:32614"}};
        return true;
      });
  EXPECT_TRUE(host.prompts.messages.empty()) << host.prompts.LastMessage().toStdString();
  EXPECT_EQ(Difference(Path("cli.ogs"), Path("window.ogs")), "");
}

TEST_F(QvGrid, PolygonSamplingSavesWhatTheWizardSaves) {
  const QString regions = WriteRegions();
  const test::ProcessResult r = Run({"--points=" + regions, "--method=polygon", "--column=Clay", "--column=Texture",
                                     "--cell-size=10m", "--out=" + Path("cli.ogs")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  RunWizard(Path("window.ogs"), "10 m", [](TCreateGridWizard&) {}, {regions}, {"Clay", "Texture"},
            [](TCreateGridWizard& w) {
              // A file of regions is sampled by its polygons unless Use Centroids is ticked.
              if (w.CurrentPage() == TCreateGridWizard::DataFilePage) ASSERT_FALSE(w.UseCentroidsCheckBox->isChecked());
            });
  EXPECT_EQ(Difference(Path("cli.ogs"), Path("window.ogs")), "");
  EXPECT_NE(Bytes(Path("cli.ogs")).indexOf("Clay Loam"), -1);
}

TEST_F(QvGrid, AnEmptyMapSetIsTheWizardsEmptyMapSet) {
  const test::ProcessResult r =
      Run({"--origin=-93,45", "--rows=40", "--columns=50", "--cell-size=10m", "--out=" + Path("cli.ogs")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  {
    THeadlessMapSetWindows windows;
    ScopedMapSetWindows installed(windows);
    TGridSet set;
    set.FIsNew = true;
    TCreateGridWizard wizard;
    ASSERT_TRUE(wizard.InitForGridSet(set));
    wizard.show();
    test::WhenShown<TGridDialogForm>([](TGridDialogForm& d) {
      d.txtLatitude->setText("45");
      d.txtLongitude->setText("-93");
      d.txtCellSize->setText("10 m");
      d.txtRows->setText("40");
      d.txtCols->setText("50");
      d.BtnOK->click();
    });
    wizard.BtnEmptyGridClick();
    ASSERT_TRUE(wizard.EmptyGridSet());
    set.FFileName = Path("window.ogs");
    ASSERT_TRUE(SaveMapSet(set));
  }
  EXPECT_EQ(Difference(Path("cli.ogs"), Path("window.ogs")), "");
}

TEST_F(QvGrid, RefusalsExitTwoAndWriteNothing) {
  const QString points = WritePoints(), regions = WriteRegions(), samples = WriteSamples();
  QFile old(Path("old.ogs"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("keep me");
  old.close();
  const QString out = "--out=" + Path("new.ogs");
  struct Case {
    std::vector<QString> args;
    std::string message;
  } cases[] = {
      {{"--points=" + points, "--column=Yield", "--out=" + Path("old.ogs")}, "old.ogs exists; --overwrite replaces it"},
      {{"--points=" + points, "--column=Yield"}, "give the map set to write with --out=FILE.ogs"},
      {{"--points=" + points, out}, "give the columns to grid with --column=NAME; the files have YIELD, SOIL"},
      {{"--points=" + points, "--column=Height", out}, "no --points file has the column \"Height\""},
      {{"--points=" + points, "--column=Soil", out}, "the column \"Soil\" holds text: only --method=polygon grids it"},
      {{"--points=" + points, "--column=Yield", "--method=polygon", out}, "--method=polygon samples regions"},
      {{"--points=" + regions, "--column=Clay", "--column=Texture", "--method=polygon", out},
       "are gridded all by polygon sampling or none"},
      {{"--points=" + points, "--column=Yield", "--method=spline", out}, "--method=spline is not idw, kriging or polygon"},
      {{"--points=" + points, "--column=Yield", "--cell-size=five", out}, "--cell-size=five is not a length above 0"},
      {{"--points=" + points, "--column=Yield", "--nearest=4", "--radius=10m", out}, "--nearest and --radius exclude"},
      {{"--points=" + points, "--column=Yield", "--nearest=100", out}, "--nearest=100 is not a whole number from 1 to 99"},
      {{"--points=" + points, "--column=Yield", "--model=linear", out}, "--model=linear is not one of"},
      {{"--points=" + points, "--x=E", "--column=Yield", out}, "--x is for delimited text"},
      {{"--points=" + samples, "--x=East", "--column=OM", out}, "has no column \"East\" (--x); its columns: id, Easting"},
      {{"--points=" + samples, "--x=Easting", "--y=Northing", "--crs=EPSG:999999", "--column=OM", out},
       "This coordinate system cannot be read."},
      // Metres read as degrees: the file's coordinates cannot be placed.
      {{"--points=" + samples, "--x=Easting", "--y=Northing", "--column=OM", out}, "are no longitude and latitude"},
      {{"--points=" + Path("none.shp"), "--column=Yield", out}, "none.shp not found"},
      {{"--points=" + Path("old.ogs"), "--column=Yield", out}, "is no shapefile (.shp), MapInfo table (.tab) or delimited text"},
      {{"--points=" + points, "--column=Yield", "--extent=1,2,3", out}, "--extent=1,2,3 is not four numbers W,S,E,N"},
      {{"--points=" + points, "--column=Yield", "--rows=4", out}, "--rows is for an empty map set, without --points"},
      {{"--origin=-93,45", "--rows=0", "--columns=5", out}, "--rows=0 is not a whole number from 1 to 32767"},
      {{out}, "give --points files to grid, or for an empty map set --boundary or --origin, --rows and --columns"},
      {{"--speed=2", out}, "unknown option --speed"},
  };
  for (const Case& c : cases) {
    const test::ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.message << "\n" << r.err;
  }
  EXPECT_EQ(Bytes(Path("old.ogs")), "keep me");
  EXPECT_FALSE(QFile::exists(Path("new.ogs")));

  // An extent: the grid covers it, whatever the points' extent.
  const test::ProcessResult r = Run({"--points=" + points, "--column=Yield", "--extent=-96.201,41.479,-96.197,41.482",
                                     "--cell-size=10m", "--overwrite", "--out=" + Path("old.ogs")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  THeadlessMapSetWindows windows;
  ScopedMapSetWindows installed(windows);
  TGridSet set;
  set.FFileName = Path("old.ogs");
  LoadMapSet(set);
  EXPECT_NEAR(set.OriginLon(), -96.201 - set.CellWidthDeg(), 1e-7);
  EXPECT_NEAR(set.OriginLat(), 41.479 - set.CellHeightDeg(), 1e-7);  // the file keeps 8 decimals
  EXPECT_EQ(set.LayerCount(), 1);

  const test::ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* part : {"--points=FILE", "--column=NAME", "--method=idw|kriging|polygon", "(default: 15.24m)",
                           "--fitted", "--origin=LON,LAT", "qv-grid --points=yield.shp --column=Yield --method=idw --cell-size=5m --out=Field.ogs"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

// Read back as the program reopens it: a chart window per layer, each showing its own layer,
// open (not minimised), as the wizard leaves them.
TEST_F(QvGrid, ANewSetOpensWithAWindowPerLayer) {
  const QString regions = WriteRegions();
  const test::ProcessResult r =
      Run({"--points=" + regions, "--method=polygon", "--column=Clay", "--column=Texture", "--out=" + Path("cli.ogs")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  test::FakeMapSetWindows windows;
  TGridSet set;
  set.FFileName = Path("cli.ogs");
  LoadMapSet(set);
  ASSERT_EQ(set.LayerCount(), 2);
  ASSERT_EQ(windows.charts.size(), 2u);
  EXPECT_TRUE(windows.graphs.empty());
  QStringList shown;
  for (const auto& chart : windows.charts) {
    ASSERT_NE(set.FindLayer(chart.state.Layer), nullptr);
    shown << set.FindLayer(chart.state.Layer)->Name();
    EXPECT_EQ(chart.state.Placement.WindowState, 0) << shown.back().toStdString();
    EXPECT_GT(chart.state.Placement.Width, 0);
  }
  shown.sort();
  EXPECT_EQ(shown, (QStringList{"soils.CLAY", "soils.TEXTURE"}));
}

// Another writer's read-modify-save holds the set's lock (an open of this process stands in for
// it: such locks of two opens conflict): --overwrite waits for it, then replaces the set.
TEST_F(QvGrid, OverwriteWaitsForAnotherWritersLock) {
  const std::vector<QString> empty{"--origin=-93,45", "--rows=4", "--columns=5", "--cell-size=10m", "--overwrite"};
  auto grid = [&](const QString& wait, const QString& rows) {
    std::vector<QString> args = empty;
    args.push_back("--rows=" + rows);
    args.push_back("--wait=" + wait);
    args.push_back("--out=" + Path("set.ogs"));
    return Run(args);
  };
  ASSERT_EQ(grid("0", "4").exitCode, 0);
  const QByteArray before = Bytes(Path("set.ogs"));
  std::future<test::ProcessResult> waiting;
  {
    const TFileLock other(Path("set.ogs").toStdString(), std::chrono::milliseconds(0));
    ASSERT_TRUE(other.Locked());
    const test::ProcessResult refused = grid("0", "6");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("set.ogs\" cannot be changed now: another program is saving it"), std::string::npos)
        << refused.err;
    waiting = std::async(std::launch::async, [&] { return grid("60", "7"); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(1500)), std::future_status::timeout);
    EXPECT_EQ(Bytes(Path("set.ogs")), before);
  }
  const test::ProcessResult r = waiting.get();
  ASSERT_EQ(r.exitCode, 0) << r.err;
  TGridSet set;
  set.FFileName = Path("set.ogs");
  test::FakeMapSetWindows windows;
  LoadMapSet(set);
  EXPECT_EQ(set.Rows(), 7);
}

}  // namespace
}  // namespace quorvan
