// Source data files of a map set: adding (with the column scan), finding, removing, the limit;
// delimited text, and coordinates in any coordinate system read as longitude and latitude.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include <ogr_spatialref.h>

#include "mapsets/model/FileInfo.h"
#include "mapsets/model/GridSet.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/io/RasterTable.h"
#include "mapsets/io/SourceFile.h"
#include "mapsets/options/RegistryStrings.h"
#include "tests/support/HttpListener.h"

namespace quorvan {
namespace {

class SourceFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  // A shapefile with a numeric and a text column holding Count points or squares; returns the
  // name of its ".shp" file.
  QString WriteShapefile(const QString& baseName, int count, bool regions) {
    const QString path = dir.filePath(baseName + ".shp");
    TMapFile file(path, TMapFile::kShapefile);
    file.AddField("Yield", "Float", 0, 0);
    file.AddField("Soil", "Char", 8, 0);
    file.CreateFiles("test");
    for (int i = 0; i < count; ++i) {
      file.WriteFieldValue(0, 100.0 + i);
      file.WriteFieldValue(1, "loam");
      const double x = -96 + i * 0.001;
      if (regions)
        file.WriteRegion({QPointF(x, 41), QPointF(x, 41.001), QPointF(x + 0.001, 41.001), QPointF(x + 0.001, 41)});
      else
        file.WritePoint(41, x, 1, 1, 0);
    }
    file.CloseFiles();
    return path;
  }

  QString WriteText(const QString& name, const QByteArray& text) {
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return file.fileName();
  }

  // A shapefile of points at the given X, Y (in whatever system), with a ".prj" of Wkt beside it
  // unless Wkt is empty.
  QString WriteProjected(const QString& baseName, const std::vector<QPointF>& points, const QByteArray& wkt) {
    const QString path = dir.filePath(baseName + ".shp");
    TMapFile file(path, TMapFile::kShapefile);
    file.AddField("Value", "Float", 0, 0);
    file.CreateFiles("test");
    for (const QPointF& p : points) {
      file.WriteFieldValue(0, 1.0);
      file.WritePoint(p.y(), p.x(), 1, 1, 0);
    }
    file.CloseFiles();
    if (!wkt.isEmpty()) WriteText(baseName + ".prj", wkt);
    return path;
  }

  QTemporaryDir dir;
  TGridSet set;
};

TEST_F(SourceFilesTest, AddFileScansColumnsWithTheirRememberedUnits) {
  WriteRegistryString(ColumnUnitsKey("YIELD"), "Units", "bu/ac");
  WriteRegistryString(ColumnUnitsKey("SOIL"), "Units", "no such unit");
  const QString path = WriteShapefile("Points", 3, false);

  ASSERT_EQ(set.AddFile(path, TMapFile::kShapefile), 1);
  const TFileInfo& file = set.GetFile(1);
  EXPECT_EQ(file.FFileName, path);
  EXPECT_EQ(file.FFileKind, TMapFile::kShapefile);
  EXPECT_EQ(file.FRecordCount, 3);
  EXPECT_EQ(file.FGeometry, 0);
  EXPECT_FALSE(file.FUseCentroids) << "fewer than 200 objects";
  ASSERT_EQ(file.ColumnCount(), 2);
  EXPECT_EQ(file.GetColumn(1).FName, "YIELD");
  EXPECT_EQ(file.GetColumn(1).FFieldType, 'N');
  EXPECT_EQ(file.GetColumn(1).FUnits, "bu/ac");
  EXPECT_EQ(file.GetColumn(1).FDefValue, "0");
  EXPECT_EQ(file.GetColumn(2).FFieldType, 'C');
  EXPECT_EQ(file.GetColumn(2).FUnits, "") << "stored units that are no units expression are dropped";
  EXPECT_EQ(file.GetColumn(2).FDefValue, "<Null>");
}

TEST_F(SourceFilesTest, ARegionFileOf200ObjectsKeepsCentroids) {
  const QString path = WriteShapefile("Soils", 200, true);
  ASSERT_EQ(set.AddFile(path, TMapFile::kShapefile), 1);
  EXPECT_EQ(set.GetFile(1).FRecordCount, 200);
  EXPECT_EQ(set.GetFile(1).FGeometry, 1);
  EXPECT_TRUE(set.GetFile(1).FUseCentroids);
}

TEST_F(SourceFilesTest, AMissingFileGetsNoColumns) {
  ASSERT_EQ(set.AddFile(dir.filePath("Gone.shp"), TMapFile::kShapefile), 1);
  EXPECT_EQ(set.GetFile(1).ColumnCount(), 0);
  EXPECT_EQ(set.GetFile(1).FRecordCount, 0);
}

TEST_F(SourceFilesTest, FindAndAddIgnoreCaseAndRemoveHandsTheFileOver) {
  ASSERT_EQ(set.AddFile("/data/Field A.shp", TMapFile::kShapefile), 1);
  ASSERT_EQ(set.AddFile("/data/Field B.TAB", TMapFile::kMapInfoTable), 2);
  EXPECT_EQ(set.FindFile("/DATA/field b.tab"), 2);
  EXPECT_EQ(set.FindFile("/data/Field C.shp"), 0);

  EXPECT_EQ(set.AddFile("/DATA/FIELD A.SHP", TMapFile::kShapefile), 0);
  EXPECT_EQ(set.FileCount(), 2);
  EXPECT_EQ(set.GetFile(1).FFileName, "/data/Field A.shp") << "the listed name keeps its case";

  std::unique_ptr<TFileInfo> removed = set.RemoveFile(1);
  EXPECT_EQ(removed->FFileName, "/data/Field A.shp");
  EXPECT_EQ(set.FileCount(), 1);
  EXPECT_EQ(set.FindFile("/data/Field B.TAB"), 1);
  EXPECT_THROW(set.GetFile(2), std::out_of_range);
}

TEST_F(SourceFilesTest, AFileThatCannotBeScannedIsNotAdded) {
  QFile bad(dir.filePath("Bad.shp"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a shapefile");
  bad.close();
  EXPECT_ANY_THROW(set.AddFile(bad.fileName(), TMapFile::kShapefile));
  EXPECT_EQ(set.FileCount(), 0);
}

TEST_F(SourceFilesTest, The128thFileIsRefused) {
  for (int i = 1; i <= MaxFileCount; ++i) ASSERT_EQ(set.AddFile(dir.filePath(QString("f%1.shp").arg(i)), 2), i);
  EXPECT_EQ(set.AddFile(dir.filePath("F1.SHP"), 2), 0) << "a listed file is still found at the limit";
  try {
    set.AddFile(dir.filePath("f128.shp"), 2);
    FAIL() << "the 128th file was added";
  } catch (const std::length_error& e) {
    EXPECT_STREQ(e.what(), "A map set holds at most 127 source data files: no file can be added to it.");
  }
  EXPECT_EQ(set.FileCount(), 127);
}

// The WKT of an EPSG system, as GIS programs write it into a ".prj".
QByteArray Wkt(int epsg) {
  OGRSpatialReference srs;
  EXPECT_EQ(srs.importFromEPSG(epsg), OGRERR_NONE);
  char* text = nullptr;
  srs.exportToWkt(&text);
  QByteArray wkt(text);
  CPLFree(text);
  return wkt;
}

// Longitude and latitude of X, Y in EPSG system Epsg, by OGR directly.
QPointF LonLatOf(int epsg, double x, double y) {
  OGRSpatialReference from, to;
  from.importFromEPSG(epsg);
  to.importFromEPSG(4326);
  from.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  to.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  std::unique_ptr<OGRCoordinateTransformation> t(OGRCreateCoordinateTransformation(&from, &to));
  EXPECT_TRUE(t && t->Transform(1, &x, &y));
  return {x, y};
}

// Delimited text: the delimiter found from the first line, quoted fields with delimiters, line
// breaks and doubled quotes, a byte-order mark, CR LF, blank lines; columns named in any case;
// numeric columns are those with numbers only.
TEST_F(SourceFilesTest, DelimitedTextPointsWithTheirColumns) {
  struct Case {
    const char* name;
    QByteArray text;
  } const cases[] = {
      {"commas", "Lon,Lat,Yield,Note\n-96.5,41.25,180.5,plain\n\n-96.25,41.5,,\"a, \"\"quoted\"\"\nnote\"\n"},
      {"semicolons, BOM, CR LF",
       "\xEF\xBB\xBFLon;Lat;Yield;Note\r\n-96.5;41.25;180.5;plain\r\n-96.25;41.5;;\"a, \"\"quoted\"\"\r\nnote\"\r\n"},
      {"tabs", "Lon\tLat\tYield\tNote\n-96.5\t41.25\t180.5\tplain\n-96.25\t41.5\t\t\"a, \"\"quoted\"\"\nnote\"\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const QString path = WriteText(QStringLiteral("points.csv"), test.text);
    TSourceFile file(path, TMapFile::kDelimitedText, {{"XColumn", "lon"}, {"YColumn", "LAT"}});
    file.ReadStructure();
    ASSERT_EQ(file.ObjectCount(), 2);
    EXPECT_EQ(file.FieldNames(), QStringList({"Lon", "Lat", "Yield", "Note"}));
    ASSERT_EQ(file.FieldDescriptors().size(), 4u);
    EXPECT_EQ(file.FieldDescriptors()[2].Type, 'N') << "a blank text leaves a column numeric";
    EXPECT_EQ(file.FieldDescriptors()[3].Type, 'C');
    QStringList values;
    double lat = 0, lon = 0;
    bool isPoint = false;
    ASSERT_TRUE(file.ReadRow(2, &values, lat, lon, isPoint));
    EXPECT_TRUE(isPoint);
    EXPECT_EQ(lon, -96.25);
    EXPECT_EQ(lat, 41.5);
    ASSERT_EQ(values.size(), 4);
    EXPECT_EQ(values[2], "");
    EXPECT_EQ(values[3].remove('\r'), "a, \"quoted\"\nnote");
    double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0;
    file.GetExtents(minLat, minLon, maxLat, maxLon);
    EXPECT_EQ(minLon, -96.5);
    EXPECT_EQ(maxLat, 41.5);
  }
  // Added to a map set, its numeric columns are gridded like a shapefile's.
  const QString path = WriteText(QStringLiteral("yield.csv"), "x,y,Yield\n-96.5,41.25,180\n-96.4,41.3,170\n");
  ASSERT_EQ(set.AddFile(path, TMapFile::kDelimitedText, {{"XColumn", "x"}, {"YColumn", "y"}}), 1);
  EXPECT_EQ(set.GetFile(1).FGeometry, 0);
  ASSERT_EQ(set.GetFile(1).ColumnCount(), 3);
  EXPECT_EQ(set.GetFile(1).GetColumn(3).FFieldType, 'N');
}

// The missing values R, pandas and databases write leave a column numeric and read as no value;
// any other text makes it text.
TEST_F(SourceFilesTest, MissingValueTokensLeaveAColumnNumeric) {
  struct Case {
    const char* token;
    char type;
    const char* read;
  } const cases[] = {
      {"NA", 'N', ""}, {"na", 'N', ""}, {"NaN", 'N', ""}, {"null", 'N', ""}, {"NULL", 'N', ""}, {"", 'N', ""},
      {" NA ", 'N', ""}, {"n/a", 'C', "n/a"}, {"-", 'C', "-"}, {"none", 'C', "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.token + "\"");
    const QString path = WriteText(QStringLiteral("r.csv"),
                                   QByteArray("\"lon\",\"lat\",\"zinc\"\n5.74,50.97,1022\n5.75,50.98,") + c.token + "\n");
    TSourceFile file(path, TMapFile::kDelimitedText, {{"XColumn", "lon"}, {"YColumn", "lat"}});
    file.ReadStructure();
    ASSERT_EQ(file.FieldDescriptors().size(), 3u);
    EXPECT_EQ(file.FieldDescriptors()[2].Type, c.type);
    QStringList values;
    double lat = 0, lon = 0;
    bool isPoint = false;
    ASSERT_TRUE(file.ReadRow(2, &values, lat, lon, isPoint));
    EXPECT_EQ(values.value(2).trimmed(), c.read);
  }
}

TEST_F(SourceFilesTest, DelimitedTextRefusals) {
  const QString path = WriteText(QStringLiteral("p.csv"), "Easting,Northing,V\n1,2,3\n");
  TSourceFile missing(path, TMapFile::kDelimitedText, {{"XColumn", "x"}, {"YColumn", "Northing"}});
  EXPECT_THROW(missing.ReadStructure(), std::runtime_error);
  const QString empty = WriteText(QStringLiteral("e.csv"), "");
  TSourceFile none(empty, TMapFile::kDelimitedText, {{"XColumn", "x"}, {"YColumn", "y"}});
  EXPECT_THROW(none.ReadStructure(), std::runtime_error);
  EXPECT_EQ(set.FileCount(), 0);
}

// Coordinates come to longitude and latitude from the system the user chose, a ".prj" beside a
// shapefile, or none; projected coordinates without a system are refused with what to do.
TEST_F(SourceFilesTest, CoordinatesInAnySystemAreReadAsLongitudeAndLatitude) {
  // The Dutch grid, as the Meuse samples come.
  const std::vector<QPointF> rd = {{181072, 333611}, {179881, 330000}};
  const QString withPrj = WriteProjected(QStringLiteral("meuse"), rd, Wkt(28992));
  const QString csv = WriteText(QStringLiteral("utm.csv"), "E,N,V\n500000,0,1\n600000,4500000,2\n");
  struct Case {
    const char* name;
    QString path;
    std::uint8_t kind;
    TFormatSettings settings;
    int epsg;
    std::vector<QPointF> xy;
  } const cases[] = {
      {".prj beside", withPrj, TMapFile::kShapefile, {}, 28992, rd},
      {"chosen system", csv, TMapFile::kDelimitedText, {{"XColumn", "E"}, {"YColumn", "N"}, {"CoordinateSystem", "EPSG:32631"}},
       32631, {{500000, 0}, {600000, 4500000}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TSourceFile file(test.path, test.kind, test.settings);
    file.ReadStructure();
    EXPECT_FALSE(file.CoordinateSystemName().isEmpty());
    for (std::size_t i = 0; i < test.xy.size(); ++i) {
      double lat = 0, lon = 0;
      bool isPoint = false;
      ASSERT_TRUE(file.ReadRow(int(i) + 1, nullptr, lat, lon, isPoint));
      const QPointF expected = LonLatOf(test.epsg, test.xy[i].x(), test.xy[i].y());
      EXPECT_NEAR(lon, expected.x(), 1e-9);
      EXPECT_NEAR(lat, expected.y(), 1e-9);
    }
  }
  {
    TSourceFile utm(csv, TMapFile::kDelimitedText, {{"XColumn", "E"}, {"YColumn", "N"}, {"CoordinateSystem", "EPSG:32631"}});
    utm.ReadStructure();
    double lat = 1, lon = 0;
    bool isPoint = false;
    ASSERT_TRUE(utm.ReadRow(1, nullptr, lat, lon, isPoint));
    EXPECT_NEAR(lon, 3, 1e-9) << "the central meridian of zone 31";
    EXPECT_NEAR(lat, 0, 1e-9);
  }
  // The Meuse samples land in the Netherlands, and a map set grids them in longitude and latitude.
  ASSERT_EQ(set.AddFile(withPrj, TMapFile::kShapefile), 1);
  double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0;
  TSourceFile meuse(withPrj, TMapFile::kShapefile);
  meuse.ReadStructure();
  meuse.GetExtents(minLat, minLon, maxLat, maxLon);
  EXPECT_NEAR(minLat, 50.96, 0.02);
  EXPECT_NEAR(minLon, 5.741, 0.01);

  // Without a system, projected coordinates are refused, saying what to do; a system OGR cannot
  // read is refused too.
  const QString bare = WriteProjected(QStringLiteral("bare"), rd, {});
  // The writer puts a WGS 84 .prj beside every shapefile: this one has none.
  QFile::remove(bare.left(bare.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".prj"));
  try {
    set.AddFile(bare, TMapFile::kShapefile);
    ADD_FAILURE() << "projected coordinates without a system were taken as degrees";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(QString(e.what()).contains(".prj")) << e.what();
  }
  TSourceFile unknown(csv, TMapFile::kDelimitedText, {{"XColumn", "E"}, {"YColumn", "N"}, {"CoordinateSystem", "no such system"}});
  EXPECT_THROW(unknown.ReadStructure(), std::runtime_error);
  EXPECT_EQ(set.FileCount(), 1);
}

// A coordinate system is read from its text: one that names an address or a file is refused,
// and nothing is fetched or opened. The listener must receive nothing.
TEST_F(SourceFilesTest, ACoordinateSystemNamingAnAddressOrAFileIsRefusedUnread) {
  test::HttpListener listener;
  ASSERT_TRUE(listener.Listening());
  const QString url = QString::fromStdString(listener.Url("crs.prj"));
  const std::vector<QPointF> rd = {{181072, 333611}};
  const QString fromUrl = WriteProjected(QStringLiteral("fetched"), rd, url.toUtf8());
  const QString named = WriteText(QStringLiteral("rd.wkt"), Wkt(28992));
  const QString fromFile = WriteProjected(QStringLiteral("named"), rd, named.toUtf8());
  const QString csv = WriteText(QStringLiteral("rd.csv"), "E,N,V\n181072,333611,1\n");
  // A .prj that is a FIFO would block the reader.
  const QString piped = WriteProjected(QStringLiteral("piped"), rd, {});
  const QString pipe = dir.filePath(QStringLiteral("piped.prj"));
  QFile::remove(pipe);
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // A .prj that says it is empty and never ends.
  const QString endless = WriteProjected(QStringLiteral("endless"), rd, {});
  QFile::remove(dir.filePath(QStringLiteral("endless.prj")));
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/pagemap"), dir.filePath(QStringLiteral("endless.prj"))));
  const struct {
    const char* name;
    QString path;
    std::uint8_t kind;
    TFormatSettings settings;
    const char* refusal;
  } cases[] = {
      {".prj holding an address", fromUrl, TMapFile::kShapefile, {}, "it names an address"},
      {"chosen address", csv, TMapFile::kDelimitedText,
       {{"XColumn", "E"}, {"YColumn", "N"}, {"CoordinateSystem", url}}, "it names an address"},
      {".prj naming a file", fromFile, TMapFile::kShapefile, {}, "it names a file"},
      {"chosen file", csv, TMapFile::kDelimitedText, {{"XColumn", "E"}, {"YColumn", "N"}, {"CoordinateSystem", named}},
       "it names a file"},
      {".prj that is a FIFO", piped, TMapFile::kShapefile, {}, "it is not a regular file"},
      {".prj of /proc", endless, TMapFile::kShapefile, {}, "it is larger than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TSourceFile file(c.path, c.kind, c.settings);
    try {
      file.ReadStructure();
      ADD_FAILURE() << "read in " << file.CoordinateSystemName().toStdString();
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
    }
  }
  QString refusal;
  EXPECT_TRUE(TSourceFile::NameOfCoordinateSystem(url, &refusal).isEmpty());
  EXPECT_TRUE(refusal.contains("it names an address")) << refusal.toStdString();
  EXPECT_EQ(listener.Connections(), 0);
}

// Data files named from outside are read only when they are regular files: a FIFO would block
// the reader for good, /dev/zero feed it until memory runs out.
TEST_F(SourceFilesTest, DataFilesThatAreNotRegularFilesAreRefusedUnread) {
  const QString pipe = dir.filePath(QStringLiteral("pipe.csv")), zero = dir.filePath(QStringLiteral("zero.csv"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
  // A shapefile whose .shp is a FIFO.
  const QString shp = WriteShapefile(QStringLiteral("piped"), 2, false);
  QFile::remove(shp);
  ASSERT_EQ(::mkfifo(QFile::encodeName(shp).constData(), 0600), 0);
  // MapInfo tables whose map file is a FIFO and whose data file is a link to /dev/zero.
  std::vector<QString> tables;
  for (const char* name : {"pipedmap", "zerodat"}) {
    const QString tab = dir.filePath(QString::fromLatin1(name) + ".tab");
    TMapFile table(tab, TMapFile::kMapInfoTable);
    table.AddField("Value", "Float", 0, 0);
    table.CreateFiles("test");
    table.WriteFieldValue(0, 1.0);
    table.WritePoint(41, -96, 1, 1, 0);
    table.CloseFiles();
    tables.push_back(tab);
  }
  const QString map = dir.filePath("pipedmap.map"), dat = dir.filePath("zerodat.dat");
  ASSERT_TRUE(QFile::remove(map) && QFile::remove(dat));
  ASSERT_EQ(::mkfifo(QFile::encodeName(map).constData(), 0600), 0);
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dat));
  const struct {
    QString path;
    std::uint8_t kind;
  } cases[] = {{pipe, TMapFile::kDelimitedText},
               {zero, TMapFile::kDelimitedText},
               {shp, TMapFile::kShapefile},
               {tables[0], TMapFile::kMapInfoTable},
               {tables[1], TMapFile::kMapInfoTable}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    TSourceFile file(c.path, c.kind, {{"XColumn", "x"}, {"YColumn", "y"}});
    try {
      file.ReadStructure();
      ADD_FAILURE() << "read";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find("it is not a regular file"), std::string::npos) << e.what();
    }
  }
  // A file of /proc says it is empty and never ends: a table's size of it is read, no more.
  for (const auto& [table, refusal] : {std::pair{pipe, "it is not a regular file"}, {zero, "it is not a regular file"},
                                       {QStringLiteral("/proc/self/pagemap"), "it is larger than 1048576 bytes"}}) {
    try {
      ReadRasterTable(table);
      ADD_FAILURE() << table.toStdString() << " read as a raster table";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(refusal), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace quorvan
