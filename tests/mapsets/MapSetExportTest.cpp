// Map-set export: cells as records in every file kind, target rasters, cancelling, failures
// that leave the old files, and the MIF/MID to MapInfo table conversion.
#include "mapsets/export/MapSetExport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "mapsets/model/GridSet.h"
#include "mapsets/io/MapFile.h"
#include "mapsets/io/StagedFileSet.h"
#include "mapsets/model/NullCell.h"
#include "platform/host/fakes/FakeHost.h"
#include "tests/mapsets/VectorFileChecks.h"
#include "tests/mapsets/NullCellTables.h"

namespace quorvan {
namespace {

using namespace quorvan::test;

using mapsets_tests::N;

// 2 rows by 3 columns from (41, -96), cells 0.001 degrees high and 0.002 wide. "Yield" holds
// values in row 1 only; "Soil" is categorical ("loam" for 0, "clay" for 1).
class MapSetExportTest : public ::testing::Test {
 protected:
  // Cells are 0.002 degrees wide and 0.001 high from (-96, 41), so the centre of column c in row r
  // is at longitude -96 + 0.002 × (c - 0.5) and latitude 41 + 0.001 × (r - 0.5). Column 1 of row 1
  // gives (-95.999, 41.0005), the point in the first expected record.
  void SetUp() override {
    set.RestoreGeometry(
        {.Cells = {.West = -96, .South = 41, .CellWidth = 0.002, .CellHeight = 0.001, .Columns = 3, .Rows = 2}});
    // Yield has a value only in the three cells of row 1, so an export of Yield alone gives three
    // records.
    AddLayer("Yield", true, {{10, 20, 30}, {N, N, N}});
    // Soil holds label indices 0 at column 1 of row 1, and 1 at column 3 of row 1 and column 2 of
    // row 2. With Yield, four cells hold some value: all of row 1 and column 2 of row 2.
    TGrid& soil = AddLayer("Soil", false, {{0, N, 1}, {N, 1, N}});
    // The label values are passed back unchanged, so only the label texts are set.
    soil.SetLabels(QStringList{"loam", "clay"}, soil.LabelValues());
  }

  // Rows from the south, each from the west.
  TGrid& AddLayer(const QString& name, bool numeric, const std::vector<std::vector<double>>& rows) {
    // Layers are numbered in the order they are added, so Yield is layer 1 and Soil is layer 2,
    // which the tests reach through GetLayer(2).
    TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
    layer.SetName(name);
    layer.SetNumeric(numeric);
    const TGrid::TEdit edit = layer.Edit();
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size(); ++c) edit.Cells()[int(c) + 1][r + 1] = rows[r][c];
    return layer;
  }

  QString Path(const QString& name) const { return dir.filePath(name); }

  // The leftovers of staging: the folder must hold nothing but the files named here.
  ::testing::AssertionResult FolderHolds(const QStringList& expected) const {
    // Hidden entries are listed because staging folders begin with a dot and must count as
    // leftovers.
    QStringList names = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Both lists are sorted so that the comparison does not depend on the order of the listing.
    names.sort();
    QStringList sorted = expected;
    sorted.sort();
    if (names == sorted) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the folder holds " << names.join(", ").toStdString();
  }

  QTemporaryDir dir;
  host::FakeHost host;
  TGridSet set;
};

// The creation date of a dBase file made today: taken from the file itself.
std::string WithDateOf(const std::string& actual, std::string expected) {
  // Bytes 1 to 3 of a dBase header hold the date of the file. Copying them from the real output
  // lets the rest be compared byte for byte. Inputs shorter than 4 bytes are left as they are, so
  // a short file fails the comparison instead of reading out of range.
  if (actual.size() >= 4 && expected.size() >= 4) expected.replace(1, 3, actual, 1, 3);
  return expected;
}

TEST_F(MapSetExportTest, PointsOfTheCellsWithValuesGoToDBaseOneRecordEach) {
  // The lower-case "yield" still selects the Yield layer, as the field YIELD below shows. No
  // settings are needed for dBase, and false asks for points, not squares.
  EXPECT_TRUE(set.ExportToMapFile(Path("Yield.dbf"), TMapFile::kDBase, {"yield"}, "Title", nullptr, false));

  const std::string bytes = ReadBytes(Path("Yield.dbf"));
  // The leading space is the dBase deletion flag of a live record. Every record is in row 1, so
  // LAT is always 41.0005 and ROW is always 1.
  auto record = [](const char* value, const char* lon, const char* col) {
    return " " + R(value, 19) + R("41.000500000", 19) + R(lon, 19) + R(col, 11) + R("1", 11);
  };
  // The header declares 3 records and five fields: numbers 19 wide with 9 decimals, and COL and
  // ROW 11 wide with none. 0x1A is the dBase end-of-file mark.
  const std::string expected = DBFHeader(3, {{"YIELD", 'N', 19, 9}, {"LAT", 'N', 19, 9}, {"LON", 'N', 19, 9},
                                             {"COL", 'N', 11, 0}, {"ROW", 'N', 11, 0}})
                                   .text(record("10.000000000", "-95.999000000", "1"))
                                   .text(record("20.000000000", "-95.997000000", "2"))
                                   .text(record("30.000000000", "-95.995000000", "3"))
                                   .u8(0x1A)
                                   .s;
  EXPECT_TRUE(SameBytes(bytes, WithDateOf(bytes, expected)));
  EXPECT_EQ(host.progress.caption, "Exporting Map Set...");
  EXPECT_EQ(host.progress.message, "Yield.dbf");
  EXPECT_EQ(host.progress.positions, (QList<int>{0, 50}));
  EXPECT_EQ(host.progress.closes, 1);

  // The same file, read through the independent reader, must give the fields in layer order and
  // one feature per cell with a value.
  const OgrLayer ogr = ReadWithOgr(Path("Yield.dbf"));
  ASSERT_EQ(ogr.features.size(), 3u);
  EXPECT_EQ(ogr.fieldNames, (std::vector<std::string>{"YIELD", "LAT", "LON", "COL", "ROW"}));
  EXPECT_EQ(std::stod(ogr.features[2].fields.at("YIELD")), 30);
  EXPECT_EQ(ogr.features[2].fields.at("COL"), "3");
  EXPECT_TRUE(FolderHolds({"Yield.dbf"}));
}

// A missing number is left empty where the format has an empty value (CSV here, the dBase of
// shapefiles and dBase files, MID), a missing category always.
TEST_F(MapSetExportTest, NullCellsOfAChosenLayerAreEmptyWhenAnotherLayerHasAValue) {
  // Column 2 of row 1 has a Yield of 20 but no Soil, so its Soil field is empty. Column 2 of row 2
  // has clay but no Yield, so its Yield field is empty. That gives four records.
  ASSERT_TRUE(set.ExportToMapFile(Path("Both.csv"), TMapFile::kCommaSeparated, {"Yield", "Soil"}, "", nullptr, false));
  EXPECT_EQ(ReadBytes(Path("Both.csv")),
            "Yield,Soil,Lat,Lon,Col,Row\r\n"
            "10.000000000,loam,41.000500000,-95.999000000,1,1\r\n"
            "20.000000000,,41.000500000,-95.997000000,2,1\r\n"
            "30.000000000,clay,41.000500000,-95.995000000,3,1\r\n"
            ",clay,41.001500000,-95.997000000,2,2\r\n");

  const OgrLayer ogr = ReadWithOgr(Path("Both.csv"));
  ASSERT_EQ(ogr.features.size(), 4u);
  EXPECT_EQ(ogr.features[1].fields.at("Soil"), "");
  EXPECT_EQ(ogr.features[3].fields.at("Yield"), "");
  EXPECT_EQ(ogr.features[3].fields.at("Row"), "2");

  ASSERT_TRUE(set.ExportToMapFile(Path("Both.mif"), TMapFile::kMapInfoInterchange, {"Yield", "Soil"}, "", nullptr,
                                  false));
  // The data file is looked up as Both.MID, in upper case, although Both.mif was asked for. The
  // row 2 record starts with the empty Yield, then the quoted category.
  EXPECT_NE(ReadBytes(Path("Both.MID")).find("\r\n,\"clay\",41.001500000"), std::string::npos) << ReadBytes(Path("Both.MID"));
}

// A categorical cell holds the index of its label, also when not every label is in use: the
// cells 0 and 2 of labels loam, clay and sand are loam and sand.
TEST_F(MapSetExportTest, ACategoricalCellIsTheIndexOfItsLabel) {
  TGrid& soil = set.GetLayer(2);
  soil.SetLabels(QStringList{"loam", "clay", "sand"}, soil.LabelValues());
  // This sets column 3 of row 1 to sand. Together with the next line, no cell keeps index 1, so
  // clay stays unused while sand, index 2, is still found by position.
  soil.Edit().Cells()[3][1] = 2;
  soil.Edit().Cells()[2][2] = 2;
  ASSERT_TRUE(set.ExportToMapFile(Path("Soil.csv"), TMapFile::kCommaSeparated, {"Soil"}, "", nullptr, false));
  EXPECT_EQ(ReadBytes(Path("Soil.csv")),
            "Soil,Lat,Lon,Col,Row\r\n"
            "loam,41.000500000,-95.999000000,1,1\r\n"
            "sand,41.000500000,-95.995000000,3,1\r\n"
            "sand,41.001500000,-95.997000000,2,2\r\n");
}

TEST_F(MapSetExportTest, RegionsAreTheCellSquaresFromTheSouthWestCornerClockwise) {
  // The last argument, true, asks for each cell's square as a region instead of its centre point.
  ASSERT_TRUE(set.ExportToMapFile(Path("Squares.mif"), TMapFile::kMapInfoInterchange, {"Yield"}, "", nullptr, true));
  std::string mif =
      "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\nCoordSys Earth Projection 1, 104\r\n"
      "Columns 5\r\n    Yield Float \r\n    Lat Float \r\n    Lon Float \r\n    Col Integer \r\n    Row Integer \r\n"
      "Data\r\n";
  for (const char* west : {"-96.000000000", "-95.998000000", "-95.996000000"}) {
    // East is always the next column's west edge, 0.002 further, so -96.000 pairs with -95.998.
    const std::string east = west == std::string("-96.000000000") ? "-95.998000000"
                             : west == std::string("-95.998000000") ? "-95.996000000"
                                                                      : "-95.994000000";
    // Each region is 5 points, with the first repeated to close the ring: south-west, north-west,
    // north-east, south-east, south-west.
    mif += std::string("Region 1\r\n5\r\n") + west + " 41.000000000\r\n" + west + " 41.001000000\r\n" + east +
           " 41.001000000\r\n" + east + " 41.000000000\r\n" + west + " 41.000000000\r\n";
  }
  EXPECT_TRUE(SameBytes(ReadBytes(Path("Squares.MIF")), mif));
  EXPECT_EQ(ReadBytes(Path("Squares.MID")),
            "10.000000000,41.000500000,-95.999000000,1,1\r\n"
            "20.000000000,41.000500000,-95.997000000,2,1\r\n"
            "30.000000000,41.000500000,-95.995000000,3,1\r\n");

  const OgrLayer ogr = ReadWithOgr(Path("Squares.MIF"));
  ASSERT_EQ(ogr.features.size(), 3u);
  // The reader's first feature is the square of column 1 of row 1, whose corners are at -96 and
  // -95.998 and at 41 and 41.001.
  EXPECT_TRUE(Near(NumbersIn(ogr.features[0].wkt), {-96, 41, -96, 41.001, -95.998, 41.001, -95.998, 41, -96, 41}))
      << ogr.features[0].wkt;
}

// Our shapefile and the table library's MapInfo table, through the independent reader.
TEST_F(MapSetExportTest, ShapefilesAndMapInfoTablesOfPointsAndSquaresReadBack) {
  const struct {
    const char* file;
    TVectorFileKind kind;
    bool regions;
    const char* read;
  } cases[] = {
      {"Points.shp", TMapFile::kShapefile, false, "Points.shp"},
      {"Squares.shp", TMapFile::kShapefile, true, "Squares.shp"},
      {"Points.tab", TMapFile::kMapInfoTable, false, "Points.tab"},
      {"Squares.tab", TMapFile::kMapInfoTable, true, "Squares.tab"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The layers are asked for as Soil then Yield, yet the field checks below expect Yield first.
    ASSERT_TRUE(set.ExportToMapFile(Path(c.file), c.kind, {"Soil", "Yield"}, "", nullptr, c.regions));
    const OgrLayer ogr = ReadWithOgr(Path(c.read));
    ASSERT_TRUE(ogr.opened);
    EXPECT_EQ(ogr.epsg, 4326) << "placed in WGS 84";
    ASSERT_EQ(ogr.features.size(), 4u);
    // Six fields: the two layers plus Lat, Lon, Col and Row.
    ASSERT_EQ(ogr.fieldNames.size(), 6u);
    EXPECT_EQ(QString::fromStdString(ogr.fieldNames[0]).toUpper(), "YIELD") << "fields follow the layer order";
    EXPECT_EQ(QString::fromStdString(ogr.fieldNames[1]).toUpper(), "SOIL");
    const OgrFeature& last = ogr.features[3];  // column 2 of row 2
    EXPECT_EQ(last.fields.at(ogr.fieldNames[1]), "clay");
    // A missing number: empty in the shapefile's dBase, 0 in a MapInfo table, which has no
    // empty number.
    if (c.kind == TMapFile::kShapefile)
      EXPECT_EQ(last.fields.at(ogr.fieldNames[0]), "") << c.file;
    else
      EXPECT_EQ(std::stod(last.fields.at(ogr.fieldNames[0])), 0) << c.file;
    // Column 2 of row 2 spans longitude -95.998 to -95.996 and latitude 41.001 to 41.002. Its
    // centre point is (-95.997, 41.0015).
    const std::vector<double> where =
        c.regions ? std::vector<double>{-95.998, 41.001, -95.998, 41.002, -95.996, 41.002, -95.996, 41.001, -95.998, 41.001}
                  : std::vector<double>{-95.997, 41.0015};
    EXPECT_TRUE(Near(NumbersIn(last.wkt), where)) << last.wkt;
    if (c.kind == TMapFile::kMapInfoTable && !c.regions) {
      // Point tables must carry this symbol in the feature's style.
      EXPECT_NE(last.style.find("mapinfo-sym-34"), std::string::npos) << last.style;
    }
  }
}

TEST_F(MapSetExportTest, ATargetRasterHoldsARateForEveryCellFromTheSouthWest) {
  TExportRecord settings;
  settings.LogInterval = 2;
  settings.FldName = "North";
  settings.ProdName = "Urea";
  settings.Units = 2;
  settings.MinRate = 0;
  settings.MaxRate = 254;
  settings.DefRate = 15;
  settings.Conversion = 1;
  // The title passed is empty. The product name checked below comes from the export itself.
  ASSERT_TRUE(set.ExportToMapFile(Path("Rx.tgt"), TMapFile::kAgLeaderTarget, {"Yield"}, "", &settings, false));

  const std::string tgt = ReadBytes(Path("Rx.TGT"));
  // 144 header bytes, then a 128-byte setup block, then one byte for each of the 3 × 2 cells.
  ASSERT_EQ(tgt.size(), 144u + 128u + 6u);
  EXPECT_EQ(tgt.substr(32, 7), "Quorvan") << "the product, whatever the title";
  const std::string setup = tgt.substr(144, 128);
  // This byte carries the LogInterval of 2.
  EXPECT_EQ(setup[4], 2);
  // Names are padded with spaces to fixed widths of 8 and 12 bytes.
  EXPECT_EQ(setup.substr(16, 8), "North   ");
  EXPECT_EQ(setup.substr(32, 12), "Urea        ");
  // GridMinLat and GridMinLon: the centre of the south-western cell, in millionths.
  EXPECT_EQ(setup.substr(48, 8), Bytes().tgt32(41000500).tgt32(-95999000).s);
  // 1000 and 2000 are the cell's 0.001 and 0.002 degrees in millionths, followed by 3 columns and
  // 2 rows, each as a little-endian 16-bit value.
  EXPECT_EQ(setup.substr(56, 8), Bytes().le16(1000).le16(2000).le16(3).le16(2).s);
  // With Conversion 1 and a default rate inside 0 to 254, the code of 15 is 15.
  EXPECT_EQ(setup[64], 15) << "the default rate's code";
  // This byte carries Units, 2.
  EXPECT_EQ(setup[65], 2);
  // Rates 0 to 254 give codes equal to the rates; null cells no application.
  EXPECT_EQ(tgt.substr(272), std::string("\x0A\x14\x1E\0\0\0", 6));
}

TEST_F(MapSetExportTest, RefusalsComeBeforeAnyFileIsWritten) {
  TExportRecord settings;
  settings.MaxRate = 100;
  const struct {
    const char* name;
    TVectorFileKind kind;
    QStringList layers;
    const TExportRecord* settings;
    const char* message;
  } cases[] = {
      {"no layer", TMapFile::kDBase, {"Elevation"}, nullptr, "none of the layers to export is in the map set"},
      {"categorical rates", TMapFile::kAgLeaderTarget, {"Soil"}, &settings,
       "A prescription file needs a numeric layer; \"Soil\" holds categories."},
      {"no settings", TMapFile::kAgLeaderTarget, {"Yield"}, nullptr, "\"LogInterval\" is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // Every case writes to a .dbf name. Each must still be refused by checking its layers and
      // settings before any file is made.
      set.ExportToMapFile(Path("Refused.dbf"), c.kind, c.layers, "", c.settings, false);
      ADD_FAILURE() << "not refused";
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // Not even a staging folder may be left after a refusal.
    EXPECT_TRUE(FolderHolds({}));
  }
}

TEST_F(MapSetExportTest, CancellingKeepsTheRowsWrittenInACompleteFile) {
  // The fake host cancels after its first progress step.
  host.progress.cancelAfterSteps = 1;
  EXPECT_FALSE(set.ExportToMapFile(Path("Part.dbf"), TMapFile::kDBase, {"Soil"}, "", nullptr, false));
  EXPECT_EQ(host.progress.closes, 1);
  const OgrLayer ogr = ReadWithOgr(Path("Part.dbf"));
  // Columns 1 and 3 of row 1 hold a category. The cancelled export returns false but keeps those
  // records in a file the reader can open.
  ASSERT_EQ(ogr.features.size(), 2u) << "row 1 only: its two cells with a category";
  EXPECT_EQ(ogr.features[1].fields.at("SOIL"), "clay");
}

TEST_F(MapSetExportTest, AFailedExportLeavesTheOldFilesAndASuccessfulOneReplacesThem) {
  // An upper-case Keep.DBF stands for the output of an earlier export.
  WriteBytes(Path("Keep.DBF"), "old");
  TGrid& soil = set.GetLayer(2);
  const QStringList labels = soil.Labels();
  QStringList tooLong = labels;
  // A 300-character label is longer than a dBase field can hold, so writing this cell throws
  // partway through the export.
  tooLong[1] = QString(300, QLatin1Char('x'));  // longer than a dBase field holds
  soil.SetLabels(tooLong, soil.LabelValues());
  EXPECT_THROW(set.ExportToMapFile(Path("Keep.dbf"), TMapFile::kDBase, {"Soil"}, "", nullptr, false),
               std::runtime_error);
  EXPECT_EQ(ReadBytes(Path("Keep.DBF")), "old");
  EXPECT_TRUE(FolderHolds({"Keep.DBF"}));
  // The progress note is closed once even though the export threw.
  EXPECT_EQ(host.progress.closes, 1);

  soil.SetLabels(labels, soil.LabelValues());
  EXPECT_TRUE(set.ExportToMapFile(Path("Keep.dbf"), TMapFile::kDBase, {"Soil"}, "", nullptr, false));
  // On a case-sensitive file system, Keep.dbf and Keep.DBF are different names, and the successful
  // export must remove the old one.
  EXPECT_TRUE(FolderHolds({"Keep.dbf"})) << "the old upper-case file belongs to the replaced set";
}

// A shapefile set in the case every GIS looks for, with its .prj; an older set's upper-case
// files are replaced, not left beside it.
TEST_F(MapSetExportTest, AShapefileIsWrittenInLowerCaseWithItsPrj) {
  for (const char* old : {"Set.SHP", "Set.SHX", "Set.DBF"}) WriteBytes(Path(old), "old");
  // Set.shp is asked for with squares, and older upper-case members of the same set are already
  // present.
  ASSERT_TRUE(set.ExportToMapFile(Path("Set.shp"), TMapFile::kShapefile, {"Yield"}, "", nullptr, true));
  // Lower-case members replace the upper-case ones, and a .prj is added.
  EXPECT_TRUE(FolderHolds({"Set.dbf", "Set.prj", "Set.shp", "Set.shx"}));
}

// A set is replaced whole or not at all: one member that cannot be replaced (here a folder of
// its name, which no rename may take) leaves every member of the old export as it was.
TEST_F(MapSetExportTest, AShapefileThatCannotBeReplacedWholeLeavesTheOldOne) {
  // Each old member holds its own name, so a member swapped for another would also show.
  for (const char* old : {"Set.shp", "Set.dbf", "Set.prj"}) WriteBytes(Path(old), std::string("old ") + old);
  // A folder takes the name of the .shx member, so no rename can put the new index there.
  ASSERT_TRUE(QDir(dir.path()).mkdir("Set.shx"));
  try {
    set.ExportToMapFile(Path("Set.shp"), TMapFile::kShapefile, {"Yield"}, "", nullptr, true);
    ADD_FAILURE() << "exported over a folder";
  } catch (const std::exception& e) {
    // The error must name the member that could not be replaced.
    EXPECT_NE(std::string(e.what()).find("Set.shx"), std::string::npos) << e.what();
  }
  for (const char* old : {"Set.shp", "Set.dbf", "Set.prj"}) EXPECT_EQ(ReadBytes(Path(old)), std::string("old ") + old);
  // The folder named Set.shx stays, and no staging folder is left.
  EXPECT_TRUE(FolderHolds({"Set.dbf", "Set.prj", "Set.shp", "Set.shx"}));
}

// An export that is killed leaves its staging folder beside the set, up to the whole new file;
// the next export into that folder removes it once no live process holds it.
TEST_F(MapSetExportTest, AKilledExportsStagingFolderGoesWithTheNextOne) {
  // In a child process, this stages a set and writes a partial file. If given a pipe, it blocks
  // until the parent closes the write end, which makes read return end-of-file. _exit then skips
  // every destructor, so the staging folder stays as a killed process would leave it.
  auto stage = [&](int release) {
    TStagedFileSet staged(Path("Set.shp"));
    WriteBytes(staged.Path(), "partial");
    char byte;
    if (release >= 0) (void)!::read(release, &byte, 1);
    ::_exit(0);  // as a killed process ends: nothing removed
  };
  // This pipe keeps the first child alive, holding its staging folder, until the test closes
  // living[1].
  int living[2];
  ASSERT_EQ(::pipe(living), 0);
  // Buffered output is flushed before forking so the children do not write it a second time.
  std::fflush(nullptr);
  const pid_t alive = ::fork();
  ASSERT_GE(alive, 0);
  if (alive == 0) {
    ::close(living[1]);
    stage(living[0]);
  }
  ::close(living[0]);
  const pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  // This child stages and exits at once, leaving the folder of a process that is no longer alive.
  if (killed == 0) stage(-1);
  ::waitpid(killed, nullptr, 0);
  QStringList staging;
  // After waitpid, the dead child's folder exists. The loop waits only for the living child to
  // make its own.
  while (staging.size() < 2) {  // the living one may still be making its folder
    staging = QDir(dir.path()).entryList({".quorvan-*"}, QDir::Dirs | QDir::Hidden);
    QThread::msleep(5);
  }
  // This export must clear the dead child's staging folder and keep the one still held by the
  // living child.
  ASSERT_TRUE(set.ExportToMapFile(Path("Set.shp"), TMapFile::kShapefile, {"Yield"}, "", nullptr, true));
  const QStringList left = QDir(dir.path()).entryList({".quorvan-*"}, QDir::Dirs | QDir::Hidden);
  ASSERT_EQ(left.size(), 1);
  // The only entry beside the four members is the living child's staging folder.
  EXPECT_TRUE(FolderHolds({"Set.dbf", "Set.prj", "Set.shp", "Set.shx", left.front()}));
  ::close(living[1]);
  ::waitpid(alive, nullptr, 0);
}

// ---------------------------------------------------------------------------------------------
// MIF/MID points to a MapInfo table

class ConvertMifToTabTest : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return dir.filePath(name); }

  // Writes a MIF/MID pair of points with two integer columns. Point i lies at longitude -96.(100 +
  // i) and latitude 41.5, with values 10 + i and 20 + i, and firstValue replaces the 10 of the
  // first point. For i = 1 that is -96.101, 11 and 21.
  void WritePair(int points, const std::string& firstValue = "10") {
    std::string mif =
        "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\nCoordSys Earth Projection 1, 104\r\n"
        "Columns 2\r\n  Pixel Integer\r\n  Line Integer\r\nData\r\n";
    std::string mid;
    for (int i = 0; i < points; ++i) {
      mif += "Point -96." + std::to_string(100 + i) + " 41.5\r\n";
      mid += (i == 0 ? firstValue : std::to_string(10 + i)) + "," + std::to_string(20 + i) + "\r\n";
    }
    WriteBytes(Path("lreg.mif"), mif);
    WriteBytes(Path("lreg.mid"), mid);
  }

  QTemporaryDir dir;
  host::FakeHost host;
};

TEST_F(ConvertMifToTabTest, PointsWithIntegerAttributesBecomeATable) {
  WritePair(2);
  ASSERT_TRUE(ConvertMifToTab(Path("lreg.mif"), Path("Image.tab")));
  EXPECT_EQ(host.progress.caption, "Creating MapInfo files...");
  EXPECT_EQ(host.progress.message, "Image.tab");
  // The last position recorded for the progress note must be 100.
  EXPECT_EQ(host.progress.positions.value(host.progress.positions.size() - 1), 100);

  const OgrLayer ogr = ReadWithOgr(Path("Image.tab"));
  ASSERT_EQ(ogr.features.size(), 2u);
  EXPECT_EQ(ogr.fieldNames, (std::vector<std::string>{"PIXEL", "LINE"}));
  // The second point carries 11 and 21 and lies at (-96.101, 41.5), as WritePair places it.
  EXPECT_EQ(ogr.features[1].fields.at("PIXEL"), "11");
  EXPECT_EQ(ogr.features[1].fields.at("LINE"), "21");
  EXPECT_TRUE(Near(NumbersIn(ogr.features[1].wkt), {-96.101, 41.5})) << ogr.features[1].wkt;
}

TEST_F(ConvertMifToTabTest, AValueThatIsNoIntegerFailsAndTheOldTableStays) {
  WritePair(2);
  ASSERT_TRUE(ConvertMifToTab(Path("lreg.mif"), Path("Image.tab")));
  // This rewrites the pair with three points whose first value, 1x, is not an integer, over the
  // table already made from two points.
  WritePair(3, "1x");
  try {
    ConvertMifToTab(Path("lreg.mif"), Path("Image.tab"));
    ADD_FAILURE() << "not refused";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "'1x' is not a valid integer value");
  }
  // The table from the earlier two-point conversion is still read whole.
  EXPECT_EQ(ReadWithOgr(Path("Image.tab")).features.size(), 2u);
  // Two closes: one for each conversion, the failed one included.
  EXPECT_EQ(host.progress.closes, 2);
}

TEST_F(ConvertMifToTabTest, CancellingKeepsThePointsConverted) {
  WritePair(600);
  host.progress.cancelAfterSteps = 1;  // at the 250th point
  EXPECT_FALSE(ConvertMifToTab(Path("lreg.mif"), Path("Image.tab")));
  // Cancelling at the first step keeps the 250 points already converted out of the 600, in a table
  // that still reads back.
  EXPECT_EQ(ReadWithOgr(Path("Image.tab")).features.size(), 250u);
}

}  // namespace
}  // namespace quorvan
