// qv-grid as a process on small point files, against the map-set creation wizard driven through
// its pages on the same files and then saved as the main window saves a new set: the same .ogs
// bytes, for inverse distance from a shapefile, kriging with a fitted model from delimited text
// in a projected system inside a boundary, polygon sampling, and the empty map set. Then the
// refusals.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointF>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSpinBox>
#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <future>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>

#include "mapsets/gridding/GridWizardSteps.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/io/MapSetFile.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/model/LayerWindows.h"
#include "mapsets/model/MapSetWindows.h"
#include "mapsets/model/NullCell.h"
#include "mapsets/ui/CreateGridWizard.h"
#include "mapsets/ui/GridDialogForm.h"
#include "platform/host/fakes/FakeHost.h"
#include "platform/settings/Registry.h"
#include "platform/files/FileLock.h"
#include "platform/text/NumberText.h"
#include "tests/mapsets/ui/GridDialogAnswers.h"
#include "tests/mapsets/FakeMapSetWindows.h"
#include "tests/support/HttpListener.h"
#include "tests/support/QtFiles.h"
#include "tests/support/QtPrinters.h"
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
    return test::RunProcess(argv, Config());
  }
  // The settings of the test's own.
  std::vector<std::string> Config() const { return {"XDG_CONFIG_HOME=" + Path("config").toStdString()}; }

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
    ASSERT_TRUE(SaveMapSet(set, file));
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
    w.MinPointsSpinEdit->SetNumber(4);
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
              // The default is that of the cells no region holds, too.
              if (w.CurrentPage() == TCreateGridWizard::ParameterPage)
                EXPECT_TRUE(w.DefValueComboBox->toolTip().contains("in polygon sampling, no region holds"))
                    << w.DefValueComboBox->toolTip().toStdString();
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
    TCreateGridWizard wizard;
    ASSERT_TRUE(wizard.InitForGridSet(set));
    wizard.show();
    test::AnswerGridDialog({"45", "-93", "10 m", "40", "50"});
    wizard.BtnEmptyGridClick();
    ASSERT_TRUE(wizard.EmptyGridSet());
    ASSERT_TRUE(SaveMapSet(set, Path("window.ogs")));
  }
  EXPECT_EQ(Difference(Path("cli.ogs"), Path("window.ogs")), "");
}

// A CSV of Rows (the first its names), written as R's write.csv writes one.
QString WriteCsv(const QString& path, const QStringList& rows) {
  QFile csv(path);
  EXPECT_TRUE(csv.open(QIODevice::WriteOnly));
  for (const QString& row : rows) csv.write((row + "\n").toUtf8());
  return path;
}

// The cells of the first layer of the map set Path.
std::vector<double> Cells(const QString& path) {
  THeadlessMapSetWindows windows;
  ScopedMapSetWindows installed(windows);
  TGridSet set;
  LoadMapSet(set, path);
  std::vector<double> cells;
  for (int c = 1; c <= set.Columns(); ++c)
    for (int r = 1; r <= set.Rows(); ++r) cells.push_back(set.GetLayer(1).Cells()[c][r]);
  return cells;
}

// One feature a row for OGR's Driver: its geometry from Wkt ("" none), its fields' texts.
struct TOgrRow {
  std::string wkt;
  std::vector<std::string> values;
};

// Path written by OGR's Driver with Fields (names and types) and Rows, in EPSG code Epsg (0:
// none, so that no coordinate system is written).
QString WriteOgr(const QString& path, const char* driver, int epsg,
                 const std::vector<std::pair<const char*, OGRFieldType>>& fields, const std::vector<TOgrRow>& rows) {
  GDALAllRegister();
  GDALDatasetH ds = GDALCreate(GDALGetDriverByName(driver), QFile::encodeName(path).constData(), 0, 0, 0, GDT_Unknown, nullptr);
  EXPECT_NE(ds, nullptr) << driver;
  if (!ds) return path;
  OGRSpatialReferenceH srs = nullptr;
  if (epsg) {
    srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, epsg);
  }
  OGRLayerH layer = GDALDatasetCreateLayer(ds, "data", srs, rows.empty() || rows[0].wkt.empty() ? wkbNone : wkbUnknown, nullptr);
  if (srs) OSRDestroySpatialReference(srs);
  for (const auto& [name, type] : fields) {
    OGRFieldDefnH field = OGR_Fld_Create(name, type);
    OGR_L_CreateField(layer, field, TRUE);
    OGR_Fld_Destroy(field);
  }
  for (const TOgrRow& row : rows) {
    OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    for (std::size_t i = 0; i < row.values.size(); ++i) OGR_F_SetFieldString(f, int(i), row.values[i].c_str());
    if (!row.wkt.empty()) {
      OGRGeometryH g = nullptr;
      char* text = const_cast<char*>(row.wkt.c_str());
      EXPECT_EQ(OGR_G_CreateFromWkt(&text, nullptr, &g), OGRERR_NONE) << row.wkt;
      OGR_F_SetGeometryDirectly(f, g);
    }
    EXPECT_EQ(OGR_L_CreateFeature(layer, f), OGRERR_NONE);
    OGR_F_Destroy(f);
  }
  GDALClose(ds);
  return path;
}

// Cd of four jura samples at their positions in km, as points of Driver in EPSG code Epsg.
QString WriteJura(const QString& path, const char* driver, int epsg, double scale = 1) {
  std::vector<TOgrRow> rows;
  for (const auto& [x, y, cd] : {std::tuple{2.386, 3.077, 1.74}, {2.544, 1.972, 1.335}, {2.807, 3.347, 1.61}, {4.308, 1.933, 2.15}})
    rows.push_back({"POINT (" + FormatGeneral(x * scale, 17) + " " + FormatGeneral(y * scale, 17) + ")", {FormatGeneral(cd, 6)}});
  return WriteOgr(path, driver, epsg, {{"Cd", OFTReal}}, rows);
}

// The set Path's least longitude and latitude, as its origin says them.
QPointF SouthWest(const QString& path) {
  THeadlessMapSetWindows windows;
  ScopedMapSetWindows installed(windows);
  TGridSet set;
  LoadMapSet(set, path);
  return {set.OriginLon() + set.CellWidthDeg(), set.OriginLat() + set.CellHeightDeg()};
}

// Whatever a file is, its positions are taken as degrees only when something says so: a .prj, a
// MapInfo table's own system, --crs, or delimited text's columns named as longitude and
// latitude. Kilometres from 0 to 6 look like degrees and are refused with their range; positions
// beyond what the system given allows are refused with both ranges and what to do.
TEST_F(QvGrid, EveryFileIsReadInTheSystemItSaysOrCrsGives) {
  const QStringList jura{"\"Xloc\",\"Yloc\",\"Cd\"", "2.386,3.077,1.74", "2.544,1.972,1.335", "2.807,3.347,1.61",
                         "4.308,1.933,2.15"};
  QStringList degrees = jura;
  degrees[0] = "\"lon\",\"LATITUDE\",\"Cd\"";
  QStringList projected = jura, metres = jura, metresNamedDegrees;
  const QString prj = Path("utm.prj");
  {
    QFile file(prj);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PROJCS[\"WGS 84 / UTM zone 32N\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS 84\",6378137,"
               "298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],"
               "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",9],"
               "PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_easting\",500000],PARAMETER[\"false_northing\",0],"
               "UNIT[\"metre\",1]]");
  }
  for (qsizetype i = 1; i < projected.size(); ++i) {
    const QStringList f = projected[i].split(',');
    projected[i] = QStringLiteral("%1,%2,%3").arg(500000 + 1000 * f[0].toDouble()).arg(5100000 + 1000 * f[1].toDouble()).arg(f[2]);
    // Metres whose least X lies beyond 180: the range said must be the data's own.
    metres[i] = QStringLiteral("%1,%2,%3").arg(f[0].toDouble() * 161.0).arg(f[1].toDouble() * 1700.0).arg(f[2]);
  }
  metresNamedDegrees = metres;
  metresNamedDegrees[0] = "lon,lat,Cd";
  const QString shp = WriteJura(Path("jura.shp"), "ESRI Shapefile", 0), tab = WriteJura(Path("jura.tab"), "MapInfo File", 0);
  const QString earth = WriteJura(Path("earth.tab"), "MapInfo File", 4326);
  const QString shpInMetres = WriteJura(Path("metres.shp"), "ESRI Shapefile", 4326, 161);
  ASSERT_FALSE(QFile::exists(Path("jura.prj"))) << "OGR wrote no system";
  ASSERT_TRUE(QFile::exists(Path("metres.prj")));
  const QString km = "+proj=tmerc +lat_0=0 +lon_0=0 +k=1 +x_0=0 +y_0=0 +ellps=WGS84 +units=km";
  const std::string advice = ": give it with --crs, such as --crs=EPSG:32632; --crs=EPSG:4326 confirms longitude and latitude in degrees";
  const std::string beyond = ", but the coordinate system given for them, WGS 84 (longitude and latitude in degrees), allows X "
                             "(longitude) from -180 to 360 and Y (latitude) from -90 to 90. Give the coordinate system they are in "
                             "with --crs, such as --crs=EPSG:32632 for metres in UTM zone 32N.";
  struct Case {
    QString file;
    std::vector<QString> options;
    int exit;
    std::string message;
  } cases[] = {
      {WriteCsv(Path("jura.csv"), jura), {}, 2,
       "jura.csv does not say what coordinate system its positions (Xloc, Yloc) are in (X from 2.386 to 4.308, Y from "
       "1.933 to 3.347; neither a .prj file nor the columns' names)" + advice},
      {shp, {}, 2, "jura.shp does not say what coordinate system its positions are in (X from 2.386 to 4.308, Y from 1.933 "
                   "to 3.347; no .prj file beside it)" + advice},
      {tab, {}, 2, "jura.tab does not say what coordinate system its positions are in"},
      {tab, {}, 2, "; the table has no earth coordinates)" + advice},
      {Path("jura.csv"), {"--crs=EPSG:4326"}, 0, ""},
      {shp, {"--crs=EPSG:4326"}, 0, ""},
      {shp, {"--crs=" + km}, 0, ""},
      {tab, {"--crs=" + km}, 0, ""},
      {earth, {}, 0, ""},
      {earth, {"--crs=EPSG:4326"}, 2, "earth.tab\" says its own coordinate system, and its positions are read in it: give no "
                                      "coordinate system for it."},
      {WriteCsv(Path("degrees.csv"), degrees), {}, 0, ""},
      {WriteCsv(Path("utm.csv"), projected), {}, 0, ""},
      {WriteCsv(Path("metres.csv"), metres), {"--crs=EPSG:4326"}, 2,
       "The positions of \"" + Path("metres.csv").toStdString() + "\" run X from 384.146 to 693.588, Y from 3286.1 to 5689.9" + beyond},
      {shpInMetres, {}, 2,
       "The positions of \"" + shpInMetres.toStdString() + "\" run X from 384.146 to 693.588, Y from 311.213 to 538.867, but the "
       "coordinate system its .prj file names, WGS 84 (longitude and latitude in degrees), allows"},
      {WriteCsv(Path("named.csv"), metresNamedDegrees), {}, 2,
       "but longitude and latitude in degrees, as positions are taken when nothing says their coordinate system, allows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString() + " " + (c.options.empty() ? std::string() : c.options[0].toStdString()));
    std::vector<QString> args{"--points=" + c.file, "--column=Cd", "--cell-size=500m", "--overwrite", "--out=" + Path("cd.ogs")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const test::ProcessResult r = Run(args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("the file does not say what coordinate system"), std::string::npos) << r.err;
  }

  // Kilometres on a plane of their own land where the plane puts them, not at 2.4 degrees east.
  ASSERT_EQ(Run({"--points=" + shp, "--crs=" + km, "--column=Cd", "--cell-size=50m", "--overwrite", "--out=" + Path("km.ogs")}).exitCode, 0);
  OGRSpatialReferenceH plane = OSRNewSpatialReference(nullptr), lonLat = OSRNewSpatialReference(nullptr);
  ASSERT_EQ(OSRImportFromProj4(plane, km.toUtf8().constData()), OGRERR_NONE);
  OSRImportFromEPSG(lonLat, 4326);
  OSRSetAxisMappingStrategy(lonLat, OAMS_TRADITIONAL_GIS_ORDER);
  OGRCoordinateTransformationH toLonLat = OCTNewCoordinateTransformation(plane, lonLat);
  double x[] = {2.386, 2.544}, y[] = {1.933, 1.933};  // the least X and the least Y
  ASSERT_TRUE(OCTTransform(toLonLat, 2, x, y, nullptr));
  OCTDestroyCoordinateTransformation(toLonLat);
  OSRDestroySpatialReference(plane);
  OSRDestroySpatialReference(lonLat);
  const QPointF southWest = SouthWest(Path("km.ogs"));
  EXPECT_NEAR(southWest.x(), x[0], 1e-7);
  EXPECT_NEAR(southWest.y(), std::min(y[0], y[1]), 1e-7);
  EXPECT_LT(southWest.x(), 0.05);
}

// A field boundary follows the rule of the data files: one in kilometres without a .prj is
// refused with its range unless --crs gives its system, which --crs after --boundary (or before
// the first file) does and --crs after a --points file does not. Given, it lands where OGR puts
// it, and the set keeps the system: reopened, the boundary is where it was gridded.
TEST_F(QvGrid, ABoundaryIsReadInTheSystemItSaysOrCrsGives) {
  const double corners[][2] = {{2.2, 1.8}, {4.5, 1.8}, {4.5, 3.5}, {2.2, 3.5}};
  const auto writeField = [&](const QString& name, double scale) {
    std::string wkt;
    for (int i = 0; i <= 4; ++i)
      wkt += (i ? ", " : "POLYGON ((") + FormatGeneral(corners[i % 4][0] * scale, 17) + " " +
             FormatGeneral(corners[i % 4][1] * scale, 17);
    return WriteOgr(Path(name), "ESRI Shapefile", 0, {{"Id", OFTInteger}}, {{wkt + "))", {"1"}}});
  };
  const QString field = writeField("field.shp", 1), metres = writeField("metres.shp", 160);
  ASSERT_FALSE(QFile::exists(Path("field.prj"))) << "OGR wrote no system";
  const QString points = WriteCsv(Path("cd.csv"), {"lon,lat,Cd", "2.3,1.9,1", "4.4,3.4,2", "3.0,2.5,3"});
  const QString km = "+proj=tmerc +lat_0=0 +lon_0=0 +k=1 +x_0=0 +y_0=0 +ellps=WGS84 +units=km";
  struct Case {
    std::vector<QString> args;
    int exit;
    std::string message;
  } cases[] = {
      {{"--boundary=" + field}, 2,
       "field.shp does not say what coordinate system its positions are in (X from 2.2 to 4.5, Y from 1.8 to 3.5; no .prj "
       "file beside it): give it with --crs, such as --crs=EPSG:32632; --crs=EPSG:4326 confirms longitude and latitude "
       "in degrees"},
      {{"--points=" + points, "--crs=" + km, "--boundary=" + field, "--column=Cd"}, 2, "field.shp does not say"},
      {{"--boundary=" + metres, "--crs=EPSG:4326"}, 2,
       "The positions of \"" + metres.toStdString() + "\" run X from 352 to 720, Y from 288 to 560, but the coordinate "
       "system given for them, WGS 84 (longitude and latitude in degrees), allows X (longitude) from -180 to 360 and Y "
       "(latitude) from -90 to 90. Give the coordinate system they are in with --crs"},
      {{"--boundary=" + field, "--crs=EPSG:999999"}, 2, "--crs=EPSG:999999: This coordinate system cannot be read."},
      {{"--boundary=" + field, "--x=lon"}, 2, "--x is for delimited text; " + field.toStdString()},
      {{"--boundary=" + field, "--crs=" + km, "--boundary=" + field}, 2, "--boundary is given twice"},
      {{"--boundary=" + Path("none.shp"), "--crs=" + km}, 2, "none.shp not found"},
      {{"--boundary=" + field, "--crs=" + km}, 0, ""},
      {{"--crs=" + km, "--boundary=" + field}, 0, ""},
      {{"--points=" + points, "--boundary=" + field, "--crs=" + km, "--column=Cd"}, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<QString> args = c.args;
    args.insert(args.end(), {"--cell-size=50m", "--overwrite", "--out=" + Path("field.ogs")});
    std::string given;
    for (const QString& a : c.args) given += a.toStdString() + " ";
    SCOPED_TRACE(given);
    const test::ProcessResult r = Run(args);
    EXPECT_EQ(r.exitCode, c.exit) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }

  // Where OGR puts the corners, and the set reopened keeps them there.
  OGRSpatialReferenceH plane = OSRNewSpatialReference(nullptr), lonLat = OSRNewSpatialReference(nullptr);
  ASSERT_EQ(OSRImportFromProj4(plane, km.toUtf8().constData()), OGRERR_NONE);
  OSRImportFromEPSG(lonLat, 4326);
  OSRSetAxisMappingStrategy(lonLat, OAMS_TRADITIONAL_GIS_ORDER);
  OGRCoordinateTransformationH toLonLat = OCTNewCoordinateTransformation(plane, lonLat);
  double x[4], y[4];
  for (int i = 0; i < 4; ++i) x[i] = corners[i][0], y[i] = corners[i][1];
  ASSERT_TRUE(OCTTransform(toLonLat, 4, x, y, nullptr));
  OCTDestroyCoordinateTransformation(toLonLat);
  OSRDestroySpatialReference(plane);
  OSRDestroySpatialReference(lonLat);
  const QPointF southWest = SouthWest(Path("field.ogs"));
  EXPECT_NEAR(southWest.x(), *std::min_element(x, x + 4), 1e-7);
  EXPECT_NEAR(southWest.y(), *std::min_element(y, y + 4), 1e-7);
  EXPECT_LT(southWest.x(), 0.05) << "not 2.2 degrees east";
  THeadlessMapSetWindows windows;
  ScopedMapSetWindows installed(windows);
  TGridSet set;
  LoadMapSet(set, Path("field.ogs"));
  EXPECT_EQ(set.BoundarySystem(), km);
  ASSERT_EQ(set.Boundary().size(), 1u);
  ASSERT_EQ(set.Boundary()[0].size(), 1u);
  ASSERT_EQ(set.Boundary()[0][0].size(), 5u);
  // OGR writes the ring clockwise, as shapefiles hold outer rings: each vertex is some corner.
  for (const TVertex& v : set.Boundary()[0][0]) {
    bool corner = false;
    for (int i = 0; i < 4; ++i) corner = corner || (std::fabs(v.X - x[i]) < 1e-9 && std::fabs(v.Y - y[i]) < 1e-9);
    EXPECT_TRUE(corner) << v.X << " " << v.Y;
  }
}

// With a pure nugget variogram every weight of ordinary kriging is the same, so a cell is the mean
// of the points that make it: all of them with --nearest=all, as gstat's krige without nmax. The
// fields R's write.csv leaves missing are left out of the column, not read as text.
TEST_F(QvGrid, KrigingWithEveryPointAndMissingValuesGivesTheMeanOfTheValuesThere) {
  const QString csv = WriteCsv(Path("zinc.csv"), {"\"lon\",\"lat\",\"zinc\"", "5.7400,50.9700,100", "5.7410,50.9700,NA",
                                                  "5.7420,50.9700,300", "5.7400,50.9710,", "5.7410,50.9710,500",
                                                  "5.7420,50.9710,NaN", "5.7400,50.9720,700", "5.7410,50.9720,null",
                                                  "5.7420,50.9720,900", "5.7430,50.9720,1100"});
  const std::vector<QString> common{"--points=" + csv, "--column=zinc", "--method=kriging", "--nugget=1", "--sill=0",
                                    "--range=100m", "--cell-size=40m", "--overwrite"};
  std::vector<QString> all = common;
  all.insert(all.end(), {"--nearest=all", "--out=" + Path("all.ogs")});
  const test::ProcessResult r = Run(all);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("zinc.zinc: 4 of 10 points have no value (empty, NA, NaN or null) and are left out"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("zinc.zinc: kriging (spherical model, nugget 1, partial sill 0, range 100 m), each cell from every "
                       "point; 0 cells no point reached took 0"),
            std::string::npos)
      << r.out;
  const double mean = (100 + 300 + 500 + 700 + 900 + 1100) / 6.0;
  const std::vector<double> cells = Cells(Path("all.ogs"));
  ASSERT_FALSE(cells.empty());
  for (double v : cells) ASSERT_NEAR(v, mean, 1e-6);

  // The 2 nearest points: the mean of two values, which differs from cell to cell.
  std::vector<QString> nearest = common;
  nearest.insert(nearest.end(), {"--nearest=2", "--out=" + Path("two.ogs")});
  const test::ProcessResult two = Run(nearest);
  ASSERT_EQ(two.exitCode, 0) << two.err;
  EXPECT_NE(two.out.find("each cell from the 2 nearest points"), std::string::npos) << two.out;
  const std::vector<double> local = Cells(Path("two.ogs"));
  EXPECT_DOUBLE_EQ(*std::min_element(local.begin(), local.end()), (100 + 300) / 2.0);
  EXPECT_DOUBLE_EQ(*std::max_element(local.begin(), local.end()), (900 + 1100) / 2.0);
}

// The cells --radius leaves unreached are counted in the output; with --default=null they are the
// null cells of the saved layer.
TEST_F(QvGrid, TheCellsNoPointReachesAreCountedAndTakeTheDefault) {
  const QString points = WritePoints();
  for (const char* value : {"null", "0"}) {
    SCOPED_TRACE(value);
    const test::ProcessResult r = Run({"--points=" + points, "--column=Yield", "--radius=6m", "--default=" + QString(value),
                                       "--cell-size=4m", "--overwrite", "--out=" + Path("radius.ogs")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<double> cells = Cells(Path("radius.ogs"));
    const long nulls = std::count_if(cells.begin(), cells.end(), [](double v) { return IsNullCellValue(v); });
    const long zeros = std::count(cells.begin(), cells.end(), 0.0);
    const long unreached = QString(value) == "null" ? nulls : zeros;
    EXPECT_GT(unreached, 0);
    EXPECT_NE(r.out.find("yield.YIELD: inverse distance (power 2), each cell from every point within 6 m; " +
                         std::to_string(unreached) + " cells no point reached took " +
                         (QString(value) == "null" ? "<Null>" : "0")),
              std::string::npos)
        << r.out;
  }
}

// A gridding is told as it came out: a power however large still gives every cell its nearest
// point's value (not 0 / 0, null); cells that points reached but that have no estimate are
// counted, as many as the saved layer holds null, and warned about; a layer with no cell that
// holds a value fails the run (exit 1, no map set left), naming the layer and the cause; a
// power below 0 is refused as bad input.
TEST_F(QvGrid, ARunIsToldAsItCameOutAndOneThatMadeNothingFails) {
  const QString points = WritePoints();
  const QString twins = WriteCsv(Path("twins.csv"), {"lon,lat,zinc", "5.7400,50.9700,100", "5.7400,50.9700,120",
                                                     "5.7430,50.9730,900", "5.7430,50.9700,500"});
  std::vector<double> values;
  for (int i = 0; i < 20; ++i) values.push_back(150.0 + (i * 37) % 23 + (i % 3 == 0 ? 0.0 : 0.25 * i));
  const auto nulls = [](const std::vector<double>& cells) {
    return std::count_if(cells.begin(), cells.end(), [](double v) { return IsNullCellValue(v); });
  };
  struct Case {
    const char* name;
    std::vector<QString> args;
    int exitCode;
    std::string out, err;  // found in standard output and standard error ("" for anything)
    std::function<void(const std::vector<double>& cells)> check;
  } const cases[] = {
      {"power 2125 over the twenty points",
       {"--points=" + points, "--column=Yield", "--power=2125", "--cell-size=5m"},
       0,
       "yield.YIELD: inverse distance (power 2125), each cell from the 6 nearest points; 0 cells no point reached took "
       "0\n",
       "",
       [&](const std::vector<double>& cells) {
         EXPECT_EQ(nulls(cells), 0);
         for (double v : cells)
           ASSERT_NE(std::find(values.begin(), values.end(), v), values.end()) << v << " is no point's value";
       }},
      {"kriging cells whose nearest points are twins",
       {"--points=" + twins, "--column=zinc", "--method=kriging", "--model=gaussian", "--nugget=0", "--sill=1",
        "--range=1000000m", "--nearest=2", "--cell-size=40m"},
       0,
       "cells have no estimate\n",
       "cells of twins.zinc have no estimate, though points reached them: the points nearest them make a singular "
       "kriging system.",
       nullptr},
      {"no cell reached and a null default",
       {"--points=" + points, "--column=Yield", "--radius=0.01m", "--default=null", "--cell-size=5m"},
       1,
       "",
       "qv-grid: The layer yield.YIELD has no cell with a value: no point lies within the search radius of any cell, "
       "and the default of a cell no point reaches (<Null>) is null.",
       nullptr},
      {"a power below 0",
       {"--points=" + points, "--column=Yield", "--power=-2", "--cell-size=5m"},
       2,
       "",
       "qv-grid: The inverse-distance power of column YIELD must be 0 or above.",
       nullptr},
  };
  int run = 0;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const QString out = Path(QStringLiteral("run%1.ogs").arg(++run));
    std::vector<QString> args = test.args;
    args.push_back("--out=" + out);
    const test::ProcessResult r = Run(args);
    ASSERT_EQ(r.exitCode, test.exitCode) << r.out << r.err;
    EXPECT_NE(r.out.find(test.out), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(test.err), std::string::npos) << r.err;
    if (test.exitCode != 0) {
      EXPECT_FALSE(QFile::exists(out)) << "a failed run leaves no map set";
      continue;
    }
    const std::vector<double> cells = Cells(out);
    ASSERT_FALSE(cells.empty());
    // The count said is the count of null cells the layer holds (its default is 0).
    const std::size_t at = r.out.find(" cells have no estimate");
    const std::size_t from = r.out.rfind("; ", at);
    const long said = at == std::string::npos ? 0 : std::stol(r.out.substr(from + 2, at - from - 2));
    EXPECT_EQ(said, nulls(cells));
    if (test.check) test.check(cells);
  }
}

// Rows without a position are counted and said, as values are: an X or Y that OGR wrote as NA,
// NaN, null or nothing in a CSV, and a point at NaN or no shape in a shapefile. They take no part
// in the map.
TEST_F(QvGrid, RowsWithoutAPositionAreCountedAndLeftOut) {
  std::vector<TOgrRow> rows;
  for (const auto& [lon, lat, zinc] : {std::tuple{"5.7400", "50.9700", "100"}, {"NA", "50.9700", "5000"}, {"5.7420", "NaN", "5000"},
                                        {"", "50.9710", "5000"}, {"5.7410", "50.9710", "500"}, {"5.7420", "null", "5000"},
                                        {"5.7400", "50.9720", "NA"}, {"5.7420", "50.9720", "900"}})
    rows.push_back({"", {lon, lat, zinc}});
  const QString csv = WriteOgr(Path("zinc.csv"), "CSV", 0, {{"lon", OFTString}, {"lat", OFTString}, {"zinc", OFTString}}, rows);
  const QString shp = WriteOgr(Path("zinc.shp"), "ESRI Shapefile", 4326, {{"zinc", OFTReal}},
                               {{"POINT (5.74 50.97)", {"100"}}, {"POINT (9 9)", {"5000"}}, {"POINT (5.741 50.971)", {"500"}},
                                {"POINT (5.742 50.972)", {"900"}}});
  {
    // OGR writes a point at NaN as no shape: the second point's X and Y become NaN here, as other
    // programs write them; then a feature without a shape.
    QFile file(shp);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const double nan[2] = {std::nan(""), std::nan("")};
    ASSERT_TRUE(file.seek(100 + 28 + 12));  // the main header, the first record, the second's header and type
    ASSERT_EQ(file.write(reinterpret_cast<const char*>(nan), sizeof nan), qint64(sizeof nan));
    file.close();
    GDALDatasetH ds = GDALOpenEx(QFile::encodeName(shp).constData(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr);
    ASSERT_NE(ds, nullptr);
    OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
    OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGR_F_SetFieldDouble(f, 0, 5000);
    EXPECT_EQ(OGR_L_CreateFeature(layer, f), OGRERR_NONE);
    OGR_F_Destroy(f);
    GDALClose(ds);
  }
  struct Case {
    QString file, rowsSaid, valuesSaid;
  } cases[] = {
      {csv, "zinc.csv: 4 of 8 rows have no position (X or Y empty, NA, NaN or no number, or no shape) and are left out",
       "zinc.zinc: 1 of 4 points have no value (empty, NA, NaN or null) and are left out"},
      {shp, "zinc.shp: 2 of 5 rows have no position (X or Y empty, NA, NaN or no number, or no shape) and are left out", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    const test::ProcessResult r = Run({"--points=" + c.file, "--column=zinc", "--nearest=all", "--cell-size=40m", "--overwrite",
                                       "--out=" + Path("zinc.ogs")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(c.rowsSaid.toStdString()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.valuesSaid.toStdString()), std::string::npos) << r.out;
    // Only 100, 500 and 900 make the map: every cell lies between them.
    const std::vector<double> cells = Cells(Path("zinc.ogs"));
    ASSERT_FALSE(cells.empty());
    for (double v : cells) ASSERT_TRUE(v >= 100 && v <= 900) << v;
  }
}

// Polygon sampling leaves the cells outside every region at the default and says how many: as
// many as GDAL's rasterizer leaves unburnt on the same cells; with --default=null they are null.
TEST_F(QvGrid, PolygonSamplingCountsTheCellsOutsideEveryRegion) {
  // Two fields with a lane between them and a corner no field reaches; a third field without a
  // value gives none.
  const QString fields = WriteOgr(Path("fields.shp"), "ESRI Shapefile", 4326, {{"Clay", OFTReal}},
                                  {{"POLYGON ((6.0 49.5, 6.0 49.51, 6.0093 49.51, 6.0093 49.5, 6.0 49.5))", {"18.5"}},
                                   {"POLYGON ((6.0107 49.5, 6.0107 49.5063, 6.02 49.5063, 6.02 49.5, 6.0107 49.5))", {"31"}},
                                   {"POLYGON ((6.0107 49.5071, 6.0107 49.51, 6.0150 49.51, 6.0150 49.5071, 6.0107 49.5071))", {}}});
  for (const char* value : {"0", "null"}) {
    SCOPED_TRACE(value);
    const test::ProcessResult r = Run({"--points=" + fields, "--method=polygon", "--column=Clay", "--default=" + QString(value),
                                       "--cell-size=20m", "--overwrite", "--out=" + Path("fields.ogs")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    THeadlessMapSetWindows windows;
    ScopedMapSetWindows installed(windows);
    TGridSet set;
    LoadMapSet(set, Path("fields.ogs"));

    // The regions with a value burnt by GDAL onto the set's cells, centres inside as ours.
    GDALAllRegister();
    GDALDatasetH grid = GDALCreate(GDALGetDriverByName("MEM"), "", set.Columns(), set.Rows(), 1, GDT_Byte, nullptr);
    double transform[6] = {set.CellCentreLon(1) - set.CellWidthDeg() / 2, set.CellWidthDeg(), 0,
                           set.CellCentreLat(set.Rows()) + set.CellHeightDeg() / 2, 0, -set.CellHeightDeg()};
    GDALSetGeoTransform(grid, transform);
    GDALDatasetH regions = GDALOpenEx(QFile::encodeName(fields).constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
    ASSERT_NE(regions, nullptr);
    OGRLayerH layer = GDALDatasetGetLayer(regions, 0);
    OGR_L_SetAttributeFilter(layer, "Clay IS NOT NULL");
    int band = 1;
    double burn = 1;
    ASSERT_EQ(GDALRasterizeLayers(grid, 1, &band, 1, &layer, nullptr, nullptr, &burn, nullptr, nullptr, nullptr), CE_None);
    std::vector<std::uint8_t> burnt(std::size_t(set.Columns()) * set.Rows());
    ASSERT_EQ(GDALRasterIO(GDALGetRasterBand(grid, 1), GF_Read, 0, 0, set.Columns(), set.Rows(), burnt.data(), set.Columns(),
                           set.Rows(), GDT_Byte, 0, 0),
              CE_None);
    GDALClose(regions);
    GDALClose(grid);
    const long outside = std::count(burnt.begin(), burnt.end(), 0);
    ASSERT_GT(outside, 0);

    long defaults = 0;
    for (int c = 1; c <= set.Columns(); ++c)
      for (int row = 1; row <= set.Rows(); ++row) {
        const double v = set.GetLayer(1).Cells()[c][row];
        const bool unburnt = burnt[std::size_t(set.Rows() - row) * set.Columns() + std::size_t(c - 1)] == 0;
        EXPECT_EQ(QString(value) == "null" ? IsNullCellValue(v) : v == 0, unburnt) << c << "," << row << ": " << v;
        defaults += unburnt;
      }
    EXPECT_EQ(defaults, outside);
    EXPECT_NE(r.out.find("fields.Clay: polygon sampling, each cell the value of the region holding its centre; " +
                         std::to_string(outside) + " cells in no region with a value took " +
                         (QString(value) == "null" ? "<Null>" : "0")),
              std::string::npos)
        << r.out;
  }
}

// --fitted krigs with the model as fitted, not as printed: its map is the map of the fit's own
// numbers, and not that of the rounded ones it prints.
TEST_F(QvGrid, TheFittedModelKrigsUnrounded) {
  const QString points = WritePoints();
  const std::vector<QString> common{"--points=" + points, "--column=Yield", "--method=kriging", "--cell-size=5m", "--overwrite"};
  const auto krige = [&](const std::vector<QString>& model, const QString& out) {
    std::vector<QString> args = common;
    args.insert(args.end(), model.begin(), model.end());
    args.push_back("--out=" + Path(out));
    const test::ProcessResult r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r;
  };
  const test::ProcessResult fitted = krige({"--fitted"}, "fitted.ogs");
  const QRegularExpressionMatch printed =
      QRegularExpression("nugget ([-0-9.e+]+), partial sill ([-0-9.e+]+), range ([-0-9.e+]+) m;").match(QString::fromStdString(fitted.out));
  ASSERT_TRUE(printed.hasMatch()) << fitted.out;

  // The same fit, made here on the same points and extent.
  TGridSet set;
  set.SetCellSize(5);
  ASSERT_EQ(set.AddFile(points, TMapFile::kShapefile), 1);
  set.EditFile(1).FSelected.set(1);
  ASSERT_TRUE(set.LoadPoints());
  const TVariogramModel model = FitLayerVariogram(set, 1, 0).model;
  const auto full = [](double v) { return QString::fromStdString(FormatShortest(v)); };
  EXPECT_EQ(VariogramModelText(model), "spherical model, nugget " + printed.captured(1) + ", partial sill " + printed.captured(2) +
                                           ", range " + printed.captured(3) + " m");
  krige({"--nugget=" + full(model.nugget), "--sill=" + full(model.sill), "--range=" + full(model.range)}, "full.ogs");
  krige({"--nugget=" + printed.captured(1), "--sill=" + printed.captured(2), "--range=" + printed.captured(3)}, "rounded.ogs");
  const std::vector<double> ours = Cells(Path("fitted.ogs"));
  EXPECT_EQ(ours, Cells(Path("full.ogs")));
  EXPECT_NE(ours, Cells(Path("rounded.ogs"))) << "the printed model is rounded";
}

// One kriging system of every point is refused beyond its limit before gridding, with the
// option that krigs each cell from its nearest points.
TEST_F(QvGrid, KrigingEveryPointOfTooManyIsRefusedWithTheOptionThatHelps) {
  QStringList rows{"lon,lat,v"};
  for (int i = 0; i <= MaxKrigingPoints; ++i)
    rows << QStringLiteral("%1,%2,%3").arg(5.74 + 0.0001 * (i % 50)).arg(50.97 + 0.0001 * (i / 50)).arg(i % 17);
  const QString csv = WriteCsv(Path("many.csv"), rows);
  const test::ProcessResult r = Run({"--points=" + csv, "--column=v", "--method=kriging", "--nearest=all", "--cell-size=5m",
                                     "--out=" + Path("many.ogs")});
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("Kriging all 2001 points of column v in one system is refused (at most 2000): give --nearest=N, such "
                       "as --nearest=16, to krige each cell from its N nearest points"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Number of Points"), std::string::npos) << r.err;
  EXPECT_FALSE(QFile::exists(Path("many.ogs")));
}

// A grid beyond --max-cells is refused before gridding, with its size; the same size allowed, it
// is gridded.
TEST_F(QvGrid, AGridOfMoreCellsThanAllowedIsRefusedWithItsSize) {
  const QString points = WritePoints();
  const test::ProcessResult r =
      Run({"--points=" + points, "--column=Yield", "--cell-size=1m", "--max-cells=100", "--out=" + Path("big.ogs")});
  EXPECT_EQ(r.exitCode, 2);
  const QRegularExpressionMatch size =
      QRegularExpression("The grid is (\\d+) x (\\d+) cells \\((\\d+)\\), more than 100: give a larger --cell-size, or "
                         "--max-cells=(\\d+) to grid it")
          .match(QString::fromStdString(r.err));
  ASSERT_TRUE(size.hasMatch()) << r.err;
  EXPECT_EQ(size.captured(3).toLongLong(), size.captured(1).toLongLong() * size.captured(2).toLongLong());
  EXPECT_EQ(size.captured(4), size.captured(3));
  EXPECT_FALSE(QFile::exists(Path("big.ogs")));
  const test::ProcessResult allowed = Run({"--points=" + points, "--column=Yield", "--cell-size=1m",
                                           "--max-cells=" + size.captured(3), "--out=" + Path("big.ogs")});
  EXPECT_EQ(allowed.exitCode, 0) << allowed.err;
}

// --fitted says the model it found and the lags it was fitted to, and the layer keeps it.
TEST_F(QvGrid, TheFittedModelIsPrintedAndKeptInTheLayersHistory) {
  const QString points = WritePoints();
  const test::ProcessResult r = Run({"--points=" + points, "--column=Yield", "--method=kriging", "--fitted",
                                     "--cell-size=5m", "--out=" + Path("fitted.ogs")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const QRegularExpressionMatch line =
      QRegularExpression("yield.YIELD: (Fitted variogram: spherical model, nugget [-0-9.e+]+, partial sill [-0-9.e+]+, "
                         "range [-0-9.e+]+ m; to 25 lags of [0-9.e+]+ m up to [0-9.e+]+ m \\(\\d+ holding pairs of 20 "
                         "points\\))\n")
          .match(QString::fromStdString(r.out));
  ASSERT_TRUE(line.hasMatch()) << r.out;
  THeadlessMapSetWindows windows;
  ScopedMapSetWindows installed(windows);
  TGridSet set;
  LoadMapSet(set, Path("fitted.ogs"));
  EXPECT_EQ(set.GetLayer(1).History(), QStringList{line.captured(1)});
}

TEST_F(QvGrid, RefusalsExitTwoAndWriteNothing) {
  const QString points = WritePoints(), regions = WriteRegions(), samples = WriteSamples();
  QFile old(Path("old.ogs"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("keep me");
  old.close();
  const QString out = "--out=" + Path("new.ogs");
  // A coordinate system is read from its text, never fetched or opened: the listener hears nothing.
  test::HttpListener listener;
  ASSERT_TRUE(listener.Listening());
  const QString url = QString::fromStdString(listener.Url("32614.prj"));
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
      // A yield's dimension is a length; it is no cell size.
      {{"--points=" + points, "--column=Yield", "--cell-size=10bu/ac", out}, "--cell-size=10bu/ac is not a length above 0"},
      {{"--points=" + points, "--column=Yield", "--nearest=4", "--radius=10m", out}, "--nearest and --radius exclude"},
      {{"--points=" + points, "--column=Yield", "--nearest=100", out}, "--nearest=100 is not a whole number from 1 to 99"},
      {{"--points=" + points, "--column=Yield", "--model=linear", out}, "--model=linear is not one of"},
      {{"--points=" + points, "--x=E", "--column=Yield", out}, "--x is for delimited text"},
      {{"--points=" + samples, "--x=East", "--column=OM", out}, "has no column \"East\" (--x); its columns: id, Easting"},
      {{"--points=" + samples, "--x=Easting", "--y=Northing", "--crs=EPSG:999999", "--column=OM", out},
       "This coordinate system cannot be read."},
      {{"--points=" + samples, "--x=Easting", "--y=Northing", "--crs=" + url, "--column=OM", out},
       ("--crs=" + url + ": This coordinate system cannot be read: it names an address").toStdString()},
      {{"--points=" + samples, "--x=Easting", "--y=Northing", "--crs=" + points, "--column=OM", out},
       "This coordinate system cannot be read: it names a file"},
      // Positions that do not say they are degrees are not taken as degrees.
      {{"--points=" + samples, "--x=Easting", "--y=Northing", "--column=OM", out},
       "samples.csv does not say what coordinate system its positions (Easting, Northing) are in (X from 733100 to 733140, Y "
       "from 4595300 to 4595339; neither a .prj file nor the columns' names): give it with --crs"},
      {{"--points=" + points, "--column=Yield", "--method=idw", "--column=yield", "--method=kriging", out},
       "--column=yield is given twice: a column makes one layer"},
      {{"--points=" + points, "--column=Yield", "--nearest=some", out}, "--nearest=some is not a whole number from 1 to 99"},
      {{"--points=" + points, "--column=Yield", "--max-cells=0", out}, "--max-cells=0 is not a whole number above 0"},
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
  EXPECT_EQ(listener.Connections(), 0);

  // An extent: the grid covers it, whatever the points' extent.
  const test::ProcessResult r = Run({"--points=" + points, "--column=Yield", "--extent=-96.201,41.479,-96.197,41.482",
                                     "--cell-size=10m", "--overwrite", "--out=" + Path("old.ogs")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  THeadlessMapSetWindows windows;
  ScopedMapSetWindows installed(windows);
  TGridSet set;
  LoadMapSet(set, Path("old.ogs"));
  EXPECT_NEAR(set.OriginLon(), -96.201 - set.CellWidthDeg(), 1e-7);
  EXPECT_NEAR(set.OriginLat(), 41.479 - set.CellHeightDeg(), 1e-7);
  EXPECT_EQ(set.LayerCount(), 1);

  const test::ProcessResult help = Run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  for (const char* part : {"--points=FILE", "--column=NAME", "--method=idw|kriging|polygon", "(default: 15.24m)",
                           "--nearest=N|all", "every point makes every cell, as gstat's default",
                           "the partial sill, the sill above the nugget (gstat's psill)", "a cell none reaches takes --default",
                           "--max-cells=N", "(default: 16000000)", "--crs=EPSG:4326 confirms longitude and latitude",
                           "--crs also to the --boundary file before it", "--crs after it gives its coordinate system",
                           "--fitted", "--origin=LON,LAT", "or with --method=polygon no region holds", "qv-grid --points=yield.shp --column=Yield --method=idw --cell-size=5m --out=Field.ogs"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

// Files of /proc say they are empty and /proc/self/pagemap gives gigabytes; a pipe blocks its
// reader. Whatever their names say, the tool and the wizard refuse them before reading any.
TEST_F(QvGrid, FilesThatHoldNoDataAreRefusedBeforeAnyIsRead) {
  for (const char* name : {"pagemap.csv", "pagemap.shp", "pagemap.tab"})
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), Path(name)));
  ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.csv")).constData(), 0600), 0);
  const QString madeUp = QStringLiteral("cannot be read: it is no file of data but one the system makes up as it is read");
  const QString out = "--out=" + Path("new.ogs");
  struct Case {
    std::vector<QString> args;
    QString message;
  } cases[] = {
      {{"--points=/proc/self/pagemap", "--column=Yield", out}, "/proc/self/pagemap " + madeUp},
      {{"--points=" + Path("pagemap.csv"), "--x=x", "--y=y", "--column=Yield", out}, "pagemap.csv " + madeUp},
      {{"--points=" + Path("pagemap.csv"), "--column=Yield", out}, "pagemap.csv " + madeUp},
      {{"--points=" + Path("pagemap.shp"), "--column=Yield", out}, "pagemap.shp " + madeUp},
      {{"--points=" + Path("pagemap.tab"), "--column=Yield", out}, "pagemap.tab " + madeUp},
      {{"--boundary=" + Path("pagemap.shp"), out}, "pagemap.shp " + madeUp},
      {{"--points=" + Path("pipe.csv"), "--column=Yield", out}, "pipe.csv cannot be read: it is not a regular file"},
  };
  for (const Case& c : cases) {
    const test::ProcessResult r = Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.message.toStdString() << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message.toStdString()), std::string::npos) << c.message.toStdString() << "\n" << r.err;
  }
  EXPECT_FALSE(QFile::exists(Path("new.ogs")));

  // The wizard's Add File and boundary, each file with its own message; none is taken.
  TKeptMapSetWindows windows;
  ScopedMapSetWindows installed(windows);
  TGridSet set;
  TCreateGridWizard wizard;
  wizard.SetPointColumnsAsker([](const QString&, const QStringList&, TFormatSettings& settings) {
    settings = {{"XColumn", "x"}, {"YColumn", "y"}, {"CoordinateSystem", "EPSG:4326"}};
    return true;
  });
  ASSERT_TRUE(wizard.InitForGridSet(set));
  wizard.show();
  wizard.UseFieldBoundaryRadioButton->click();
  host.prompts.fileResults.push_back(host::FileDialogResult{{Path("pagemap.shp")}, 1});
  wizard.BrowseBoundaryButtonClick();
  ASSERT_EQ(host.prompts.messages.size(), 1);
  EXPECT_TRUE(host.prompts.LastMessage().contains("it is no file of data")) << host.prompts.LastMessage().toStdString();
  EXPECT_TRUE(set.BoundaryFile().isEmpty());
  host.prompts.messages.clear();
  wizard.UseExtentsRadioButton->click();
  wizard.CellSizeEdit->setText("10 m");
  wizard.NextButtonClick();
  ASSERT_EQ(wizard.CurrentPage(), TCreateGridWizard::DataFilePage) << host.prompts.LastMessage().toStdString();
  const QStringList files{Path("pagemap.csv"), Path("pagemap.shp"), Path("pagemap.tab")};
  host.prompts.fileResults.push_back(host::FileDialogResult{files, 1});
  wizard.AddFileButtonClick();
  EXPECT_EQ(wizard.FileListBox->count(), 0);
  EXPECT_EQ(set.FileCount(), 0);
  ASSERT_EQ(host.prompts.messages.size(), files.size());
  for (qsizetype i = 0; i < files.size(); ++i) {
    const QString shown = host.prompts.messages[i].text;
    EXPECT_TRUE(shown.contains(QFileInfo(files[i]).fileName()) && shown.contains("it is no file of data")) << shown.toStdString();
  }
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
  LoadMapSet(set, Path("cli.ogs"));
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
  test::FakeMapSetWindows windows;
  LoadMapSet(set, Path("set.ogs"));
  EXPECT_EQ(set.Rows(), 7);
}

// A qv-grid run (with Env added to its environment) held still (SIGSTOP) as soon as it makes
// anything in Watched, Meanwhile run while it is held, the run sent Signal (when not 0) and let go.
test::ProcessResult RunHeldAtItsFirstFile(const std::vector<QString>& args, const std::vector<std::string>& env,
                                          const std::string& watched, const std::function<void()>& meanwhile,
                                          int signal = 0) {
  const int watch = ::inotify_init1(IN_CLOEXEC);
  EXPECT_GE(watch, 0);
  EXPECT_GE(::inotify_add_watch(watch, watched.c_str(), IN_CREATE), 0);
  std::promise<pid_t> started;
  std::future<pid_t> pid = started.get_future();
  std::future<test::ProcessResult> run = std::async(std::launch::async, [&] {
    std::vector<std::string> argv{QV_GRID};
    for (const QString& a : args) argv.push_back(a.toStdString());
    const test::ProcessResult r = test::RunProcess(argv, env, {}, [&](pid_t p) { started.set_value(p); });
    try {
      started.set_value(-1);  // it never ran
    } catch (const std::future_error&) {
    }
    return r;
  });
  const pid_t held = pid.get();
  pollfd made{watch, POLLIN, 0};
  // A guard, not a measure: a run that makes nothing is let go rather than waited for for good.
  if (held > 0 && ::poll(&made, 1, 300000) == 1) {
    ::kill(held, SIGSTOP);
    meanwhile();
    if (signal) ::kill(held, signal);
    ::kill(held, SIGCONT);
  } else {
    ADD_FAILURE() << "the run made nothing in " << watched;
  }
  ::close(watch);
  return run.get();
}

// Two runs making one new set at once: the second starts while the first is held at the first
// file it makes (before this change, its save's staged file; now the set's own, at once). The
// first makes the set, the second is refused before it grids, and the set is the first's whole.
TEST_F(QvGrid, OfTwoRunsMakingOneNewSetOnlyTheFirstGoesOn) {
  std::filesystem::create_directories(folder / "new");
  const QString out = Path("new/set.ogs");
  auto args = [&](const QString& rows) {
    return std::vector<QString>{"--origin=-93,45", "--rows=" + rows, "--columns=5", "--cell-size=10m", "--out=" + out};
  };
  test::ProcessResult second;
  const test::ProcessResult first = RunHeldAtItsFirstFile(args("4"), Config(), (folder / "new").string(), [&] { second = Run(args("6")); });
  EXPECT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(second.exitCode, 2) << second.err;
  EXPECT_NE(second.err.find(out.toStdString() + " exists; --overwrite replaces it"), std::string::npos) << second.err;
  TGridSet set;
  test::FakeMapSetWindows windows;
  LoadMapSet(set, out);
  EXPECT_EQ(set.Rows(), 4);
  EXPECT_EQ(set.Columns(), 5);
}

// A run that fails or is interrupted after it has made the set's file takes it away again, so
// that a later run is not refused for it; a reader says what an empty set file is.
TEST_F(QvGrid, ARunThatFailsOrIsInterruptedLeavesNoSetFile) {
  const QString sample = QUORVAN_SOURCE_DIR "/data/sample/SamplePoints.csv";
  std::filesystem::create_directories(folder / "new");
  const QString out = Path("new/set.ogs");
  // Points that are not there are found missing only after the set's file is made.
  const test::ProcessResult failed = Run({"--points=" + Path("none.csv"), "--column=Yield", "--out=" + out});
  EXPECT_EQ(failed.exitCode, 2) << failed.err;
  EXPECT_FALSE(std::filesystem::exists(out.toStdString()));
  // Gridding the sample at 1 m takes long enough to be stopped well before its save.
  const std::vector<QString> slow{"--points=" + sample, "--column=Elevation", "--cell-size=1m", "--out=" + out};
  const test::ProcessResult interrupted = RunHeldAtItsFirstFile(slow, Config(), (folder / "new").string(), [] {}, SIGINT);
  EXPECT_EQ(interrupted.exitCode, -1) << interrupted.err;  // ended by the signal
  EXPECT_TRUE(std::filesystem::is_empty(folder / "new"));
  // One killed outright leaves its empty file, which is refused as what it is.
  const test::ProcessResult killed = RunHeldAtItsFirstFile(slow, Config(), (folder / "new").string(), [] {}, SIGKILL);
  EXPECT_EQ(killed.exitCode, -1);
  ASSERT_TRUE(std::filesystem::exists(out.toStdString()));
  EXPECT_EQ(std::filesystem::file_size(out.toStdString()), 0u);
  TGridSet set;
  test::FakeMapSetWindows windows;
  try {
    LoadMapSet(set, out);
    ADD_FAILURE() << "an empty file was read as a map set";
  } catch (const EMapSetFileError& e) {
    EXPECT_NE(std::string(e.what()).find("is empty"), std::string::npos) << e.what();
  }
  const test::ProcessResult replaced = Run({"--points=" + sample, "--column=Elevation", "--out=" + out, "--overwrite"});
  EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
}

}  // namespace
}  // namespace quorvan
