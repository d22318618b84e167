/*
 * Checks TMapFile as a writer and reader against exact byte layouts and against GDAL/OGR. Each
 * test works in a fresh temporary folder and follows the call order the class needs: set the
 * creation time and add fields or settings, call CreateFiles, write field values for each object
 * and end it with WritePoint or WriteRegion, then call CloseFiles. The test then compares the
 * bytes or reads them back. Golden cases cover shapefile, dBase, comma-separated, MapInfo
 * interchange and target raster output. Further tests pin the target raster clock, rate codes,
 * checksum and refused settings, field texts and names, MapInfo tables, and shapefile reading,
 * including damaged files.
 */
#include "mapsets/io/MapFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include "mapsets/io/InOutError.h"
#include "mapsets/io/MFALError.h"
#include "tests/mapsets/VectorFileChecks.h"

namespace quorvan {
namespace {

using namespace quorvan::test;

// A fixed creation time keeps header bytes stable: 5 March 2024 at 00:07:09 appears in the golden
// target raster as "03052024120709AM", with hour 0 shown as 12 AM.
const QDateTime kCreated(QDate(2024, 3, 5), QTime(0, 7, 9));

// Each test gets its own temporary folder, which is deleted with the fixture, so tests can reuse
// the same file names.
class MapFileTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // Names may include subfolders or leave out the extension; in these tests the writer adds each
  // kind's own extension.
  QString Path(const QString& name) const { return dir.filePath(name); }
};

// ---------------------------------------------------------------------------------------------
// Golden files: every byte as the layouts give it, then the same files through OGR.

struct GoldenCase {
  const char* name;
  std::uint8_t kind;
  // Runs before CreateFiles to declare the fields or the target raster settings.
  std::function<void(TMapFile&)> fields;
  // Runs after CreateFiles to write the objects: field values first, then the geometry call that
  // ends the row.
  std::function<void(TMapFile&)> objects;
  std::map<QString, std::string> files;  // extension -> the whole file
  QString ogrFile;                       // empty where OGR does not read the format
  // OGR's view of the result; a feature's WKT is empty where the layer carries no geometry.
  std::vector<std::string> ogrFieldNames;
  std::vector<OgrFeature> ogrFeatures;
};

// Each expected file is built with the Bytes helpers, so offsets and lengths can be read from the
// calls.
std::vector<GoldenCase> GoldenCases() {
  // The four corners of a one-degree square; the writers store it as a closed ring of five
  // vertices that repeats the first corner.
  const TMapFile::TCorners square = {QPointF(-93, 45), QPointF(-93, 46), QPointF(-92, 46), QPointF(-92, 45)};
  // Polygon record content in the shapefile layout: type 5, bounding box, one part, five points,
  // the part starting at index 0, then the ring. That is 4 + 32 + 4 + 4 + 4 + 80 = 128 bytes, or
  // 64 16-bit words, the length used in its record header below.
  const Bytes squareRecord = Bytes().le32(5).f64(-93).f64(45).f64(-92).f64(46).le32(1).le32(5).le32(0)
                                 .f64(-93).f64(45).f64(-93).f64(46).f64(-92).f64(46).f64(-92).f64(45).f64(-93).f64(45);
  // The dBase descriptors these writers give a Float field (numeric, width 19, 9 decimals) and an
  // Integer field (numeric, width 11).
  const std::vector<Field> valueCol = {{"VALUE", 'N', 19, 9}, {"COL", 'N', 11, 0}};
  auto valueColFields = [](TMapFile& f) {
    f.AddField("Value", "Float", 0, 0);
    f.AddField("Col", "Integer", 0, 0);
  };

  std::vector<GoldenCase> cases;
  // With no objects, .shp and .shx hold only their 100-byte headers, 50 words each. The bounding
  // box arrives inverted, minimum 180, 90 and maximum -180, -90. The .dbf has zero records and
  // only its end marker, and a WGS 84 .prj is written.
  cases.push_back({"EmptyShapefile", TMapFile::kShapefile, [](TMapFile& f) { f.AddField("Value", "Float", 0, 0); },
                   [](TMapFile&) {},
                   {{".shp", ShapeHeader(50, 5, 180, 90, -180, -90).s},
                    {".shx", ShapeHeader(50, 5, 180, 90, -180, -90).s},
                    {".dbf", DBFHeader(0, {{"VALUE", 'N', 19, 9}}).u8(0x1A).s},
                    {".prj", "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
                             "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]"}},
                   ".shp", {"VALUE"}, {}});
  // One point: the .shp is 50 header words plus a 4-word record header plus 10 content words (4
  // bytes of type and two 8-byte coordinates), 64 in all. The .shx adds one 4-word entry, making
  // 54, that points at word offset 50.
  cases.push_back({"PointShapefile", TMapFile::kShapefile, valueColFields,
                   [](TMapFile& f) {
                     f.WriteFieldValue(0, 1.5);
                     f.WriteFieldValue(1, 2);
                     // WritePoint takes latitude first, then longitude, then the symbol size 9,
                     // shape 34 and colour 0; the record stores x = -93.25 before y = 45.5.
                     f.WritePoint(45.5, -93.25, 9, 34, 0);
                   },
                   {{".shp", ShapeHeader(64, 1, -93.25, 45.5, -93.25, 45.5)
                                 .be32(1).be32(10).le32(1).f64(-93.25).f64(45.5).s},
                    {".shx", ShapeHeader(54, 1, -93.25, 45.5, -93.25, 45.5).be32(50).be32(10).s},
                    {".dbf", DBFHeader(1, valueCol).text(" " + R("1.500000000", 19) + R("2", 11)).u8(0x1A).s}},
                   ".shp", {"VALUE", "COL"},
                   {{"POINT (-93.25 45.5)", {{"VALUE", "1.500000000"}, {"COL", "2"}}}}});
  // 118 words = 50 for the header + 4 for the record header + 64 of polygon content, with shape
  // type 5 and the square's box in the header.
  cases.push_back({"SquareShapefile", TMapFile::kShapefile, valueColFields,
                   [square](TMapFile& f) {
                     f.WriteFieldValue(0, 0);
                     f.WriteFieldValue(1, 7);
                     f.WriteRegion(square);
                   },
                   {{".shp", ShapeHeader(118, 5, -93, 45, -92, 46).be32(1).be32(64).add(squareRecord).s},
                    {".shx", ShapeHeader(54, 5, -93, 45, -92, 46).be32(50).be32(64).s},
                    {".dbf", DBFHeader(1, valueCol).text(" " + R("0.000000000", 19) + R("7", 11)).u8(0x1A).s}},
                   ".shp", {"VALUE", "COL"},
                   {{"POLYGON ((-93 45,-93 46,-92 46,-92 45,-93 45))", {{"VALUE", "0.000000000"}, {"COL", "7"}}}}});
  // A dBase-only kind still needs WritePoint to end each row. The date text 12/31/1999 is stored
  // as 19991231, and 3.14159 is rounded to the Decimal field's 2 places.
  cases.push_back({"DBase", TMapFile::kDBase,
                   [](TMapFile& f) {
                     f.AddField("Name", "Char", 6, 0);
                     f.AddField("Amount", "Decimal", 7, 2);
                     f.AddField("When", "Date", 0, 0);
                   },
                   [](TMapFile& f) {
                     f.WriteFieldValue(0, "Corn");
                     f.WriteFieldValue(1, 3.14159);
                     f.WriteFieldValue(2, "12/31/1999");
                     f.WritePoint(1, 2, 9, 34, 0);
                   },
                   {{".dbf", DBFHeader(1, {{"NAME", 'C', 6, 0}, {"AMOUNT", 'N', 7, 2}, {"WHEN", 'D', 8, 0}})
                                 .text(" " + L("Corn", 6) + R("3.14", 7) + "19991231").u8(0x1A).s}},
                   ".dbf", {"NAME", "AMOUNT", "WHEN"},
                   {{"", {{"NAME", "Corn"}, {"AMOUNT", "3.14"}, {"WHEN", "1999/12/31"}}}}});
  // The header row uses the legalised names. A text holding a comma or a quote is quoted, with
  // inner quotes doubled, and lines end in CR LF.
  cases.push_back({"CommaSeparated", TMapFile::kCommaSeparated,
                   [](TMapFile& f) {
                     f.AddField("Yield (bu/ac)", "Float", 0, 0);
                     f.AddField("Label", "Char", 10, 0);
                   },
                   [](TMapFile& f) {
                     f.WriteFieldValue(0, 12.5);
                     f.WriteFieldValue(1, "a,b");
                     f.WritePoint(1, 2, 9, 34, 0);
                     f.WriteFieldValue(0, -1);
                     f.WriteFieldValue(1, "say \"hi\"");
                     f.WritePoint(1, 2, 9, 34, 0);
                   },
                   {{".csv", "Yield__bu_ac_,Label\r\n12.500000000,\"a,b\"\r\n-1.000000000,\"say \"\"hi\"\"\"\r\n"}},
                   ".csv", {"Yield__bu_ac_", "Label"},
                   {{"", {{"Yield__bu_ac_", "12.500000000"}, {"Label", "a,b"}}},
                    {"", {{"Yield__bu_ac_", "-1.000000000"}, {"Label", "say \"hi\""}}}}});
  // Interchange output goes to .MIF for structure and geometry and .MID for values, both with
  // upper-case extensions. The point keeps 7 decimals, region vertices keep 9, and every Char
  // value is quoted.
  cases.push_back({"InterchangePointAndSquare", TMapFile::kMapInfoInterchange,
                   [](TMapFile& f) {
                     f.AddField("Name, long", "Char", 10, 0);
                     f.AddField("Value", "Float", 0, 0);
                   },
                   [square](TMapFile& f) {
                     f.WriteFieldValue(0, "a,\"b\"");
                     f.WriteFieldValue(1, 1.5);
                     f.WritePoint(45.5, -93.25, 9, 34, 0);
                     f.WriteFieldValue(0, "sq");
                     f.WriteFieldValue(1, 2);
                     f.WriteRegion(square);
                   },
                   {{".MIF",
                     "Version 300\r\nCharset \"WindowsLatin1\"\r\nDelimiter \",\"\r\n"
                     "CoordSys Earth Projection 1, 104\r\nColumns 2\r\n    Name__long Char (10) \r\n"
                     "    Value Float \r\nData\r\n"
                     "Point  -93.2500000  45.5000000\r\n    Symbol (34,0,9)\r\n"
                     "Region 1\r\n5\r\n-93.000000000 45.000000000\r\n-93.000000000 46.000000000\r\n"
                     "-92.000000000 46.000000000\r\n-92.000000000 45.000000000\r\n-93.000000000 45.000000000\r\n"},
                    {".MID", "\"a,\"\"b\"\"\",1.500000000\r\n\"sq\",2.000000000\r\n"}},
                   ".MIF", {"Name__long", "Value"},
                   {{"POINT (-93.25 45.5)", {{"Name__long", "a,\"b\""}, {"Value", "1.5"}}},
                    {"POLYGON ((-93 45,-93 46,-92 46,-92 45,-93 45))", {{"Name__long", "sq"}, {"Value", "2"}}}}});

  // A 2 x 2 target raster: rates 10 to 100, so scale 3543 and offset 96457.
  Bytes tgt;
  // The header is built from 32-byte text blocks: the CreateFiles description padded at bytes 32
  // to 63, then the 16-character creation stamp at 128, which ends at byte 144.
  tgt.text("AG LEADER TECHNOLOGY  ").text("0000000001").text("Quorvan").blanks(25).text("PALVORIN DESIGN").blanks(17)
      .text("PF3000 TARGET RASTER").blanks(12).text("03052024120709AM");
  // The setup block runs 126 bytes from offset 146 up to byte 272, followed by the four cell
  // codes; the golden rates 0, 10, 55 and 100 become codes 0, 1, 128 and 255.
  Bytes setup;
  setup.zeros(2).u8(1).zeros(11).text("Field1  ").zeros(8).text("Urea").blanks(8).zeros(4)
      .tgt32(45123456).tgt32(-93500000).le16(100).le16(150).le16(2).le16(2).u8(114).u8(2).zeros(2)
      .tgt32(10000).tgt32(100000).zeros(4).tgt32(3543).tgt32(96457).zeros(40)
      .u8(0).u8(1).u8(128).u8(255);
  // The checksum is the low 16 bits of the byte sum of the setup block and the cells, and it is
  // stored just before them at offsets 144 and 145.
  unsigned sum = 0;
  for (char c : setup.s) sum += static_cast<unsigned char>(c);
  tgt.le16(sum & 0xFFFF).add(setup);
  // Settings are given through AddTGTSetupValue before CreateFiles; each cell's code comes from
  // the value written to field 0, as in the rate-code test.
  cases.push_back({"TargetRaster", TMapFile::kAgLeaderTarget,
                   [](TMapFile& f) {
                     f.AddField("Rate", "Float", 0, 0);
                     f.AddField("Lat", "Float", 0, 0);
                     const std::pair<const char*, QVariant> settings[] = {
                         {"LogInterval", 1},     {"FldName", "Field1"},      {"ProdName", "Urea"},
                         {"Units", 2},           {"MinRate", 10.0},          {"MaxRate", 100.0},
                         {"DefRate", 50.0},      {"Conversion", 1.0},        {"GridMinLat", 45.123456},
                         {"GridMinLon", -93.5},  {"GridSizeX", 2},           {"GridSizeY", 2},
                         {"CellsizeX", 0.00015}, {"CellSizeY", 0.0001}};
                     for (const auto& [name, value] : settings) f.AddTGTSetupValue(name, value);
                   },
                   [](TMapFile& f) {
                     for (double rate : {0.0, 10.0, 55.0, 100.0}) {
                       f.WriteFieldValue(0, rate);
                       f.WriteFieldValue(1, 45.0);
                       f.WritePoint(45, -93, 9, 34, 0);
                     }
                   },
                   {{".TGT", tgt.s}}, {}, {}, {}});
  return cases;
}

// For each case the test writes with the fixed creation time and compares every listed sibling
// file byte for byte. It then opens the result with OGR and compares field names, geometry WKT and
// field texts.
TEST_F(MapFileTest, WritesEveryKindByteForByteAndOgrReadsIt) {
  for (const GoldenCase& c : GoldenCases()) {
    SCOPED_TRACE(c.name);
    const QString base = Path(QString::fromLatin1(c.name));
    {
      // The .any extension is replaced by each kind's own, so one base name serves every case.
      TMapFile file(base + ".any", c.kind, TMapFile::kNativeTable);
      file.SetCreationTime(kCreated);
      c.fields(file);
      file.CreateFiles("Quorvan");
      c.objects(file);
      file.CloseFiles();
    }
    for (const auto& [extension, expected] : c.files) {
      SCOPED_TRACE(extension.toStdString());
      EXPECT_TRUE(SameBytes(ReadBytes(base + extension), expected));
    }
    if (c.ogrFile.isEmpty()) continue;
    const OgrLayer layer = ReadWithOgr(base + c.ogrFile);
    ASSERT_TRUE(layer.opened);
    // EPSG 4326 is checked for shapefiles only, where it comes from the .prj.
    if (c.kind == TMapFile::kShapefile) EXPECT_EQ(layer.epsg, 4326) << "the .prj says WGS 84";
    EXPECT_EQ(layer.fieldNames, c.ogrFieldNames);
    ASSERT_EQ(layer.features.size(), c.ogrFeatures.size());
    for (std::size_t i = 0; i < c.ogrFeatures.size(); ++i) {
      EXPECT_EQ(layer.features[i].wkt, c.ogrFeatures[i].wkt);
      // at() throws if OGR lacks an expected field, which fails the test.
      for (const auto& [name, value] : c.ogrFeatures[i].fields) EXPECT_EQ(layer.features[i].fields.at(name), value) << name;
    }
  }
}

// An existing Export.DBF that differs only in case is removed when Export.dbf is created, and
// missing parent folders are made on the way.
TEST_F(MapFileTest, CreatingReplacesOldFilesOfAnyCaseAndTheFolderIsMade) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("old"));
  WriteBytes(Path("old/Export.DBF"), "stale");
  // Neither new nor new/deeper exists yet.
  TMapFile file(Path("new/deeper/Export.dbf"), TMapFile::kDBase);
  file.AddField("Value", "Integer", 0, 0);
  file.CreateFiles("Quorvan");
  file.CloseFiles();
  EXPECT_TRUE(QFile::exists(Path("new/deeper/Export.dbf")));

  TMapFile again(Path("old/Export.dbf"), TMapFile::kDBase);
  again.AddField("Value", "Integer", 0, 0);
  again.CreateFiles("Quorvan");
  again.CloseFiles();
  EXPECT_FALSE(QFile::exists(Path("old/Export.DBF")));
  EXPECT_TRUE(QFile::exists(Path("old/Export.dbf")));
}

// ---------------------------------------------------------------------------------------------
// Target raster: the header clock and the rate codes.

TEST_F(MapFileTest, TargetRasterClockIsTwelveHour) {
  // Hours 0 and 12 both show as 12, one second past noon is already PM, and hour 23 shows as 11
  // PM.
  const struct {
    QTime time;
    const char* text;
  } cases[] = {{QTime(0, 0, 0), "03052024120000AM"},
               {QTime(11, 59, 59), "03052024115959AM"},
               {QTime(12, 0, 1), "03052024120001PM"},
               {QTime(23, 5, 6), "03052024110506PM"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The file is read back as Clock.TGT because the writer names it with an upper-case extension.
    TMapFile file(Path("Clock.tgt"), TMapFile::kAgLeaderTarget);
    file.SetCreationTime(QDateTime(QDate(2024, 3, 5), c.time));
    file.AddField("Rate", "Float", 0, 0);
    // Zero grid sizes leave no cells, so the file is the bare 272-byte header; MinRate and MaxRate
    // are set apart because equal rates are refused.
    for (const char* name : {"LogInterval", "FldName", "ProdName", "Units", "DefRate", "GridMinLat", "GridMinLon",
                             "GridSizeX", "GridSizeY", "CellSizeX", "CellSizeY"})
      file.AddTGTSetupValue(name, 0);
    file.AddTGTSetupValue("MinRate", 0);
    file.AddTGTSetupValue("MaxRate", 10);
    file.AddTGTSetupValue("Conversion", 1);
    // A description over 32 characters is cut to its first 32, stored at bytes 32 to 63.
    file.CreateFiles("A description longer than thirty-two characters");
    file.CloseFiles();
    const std::string bytes = ReadBytes(Path("Clock.TGT"));
    ASSERT_EQ(bytes.size(), 272u);
    EXPECT_EQ(bytes.substr(32, 32), "A description longer than thirty");
    EXPECT_EQ(bytes.substr(128, 16), c.text);
  }
}

// The rate range and conversion used by NewTarget for one case.
struct RateSettings {
  double minRate, maxRate, conversion;
};

// Makes a target raster writer for a 1 x 1 grid with the given rate range, with DefRate equal to
// the minimum. The writer is owned by holder, so the returned pointer stays valid only while
// holder keeps it.
TMapFile* NewTarget(const QString& path, RateSettings s, std::unique_ptr<TMapFile>& holder) {
  holder = std::make_unique<TMapFile>(path, TMapFile::kAgLeaderTarget);
  holder->AddField("Rate", "Float", 0, 0);
  for (const char* name : {"LogInterval", "FldName", "ProdName", "Units", "GridMinLat", "GridMinLon", "GridSizeX",
                           "GridSizeY"})
    holder->AddTGTSetupValue(name, 1);
  holder->AddTGTSetupValue("CellSizeX", 0.0001);
  holder->AddTGTSetupValue("CellSizeY", 0.0001);
  holder->AddTGTSetupValue("MinRate", s.minRate);
  holder->AddTGTSetupValue("MaxRate", s.maxRate);
  holder->AddTGTSetupValue("DefRate", s.minRate);
  holder->AddTGTSetupValue("Conversion", s.conversion);
  return holder.get();
}

// RateToCode and the byte written for field 0 must agree. Rate 0 gives 0, positive rates below the
// range clamp to 1, and rates above it clamp to 255. With a range of 0 to 100, rate 100 gives 254,
// not 255. A conversion of 0.001 on 10000 to 100000 gives the same codes as 10 to 100 unconverted.
TEST_F(MapFileTest, RateCodesSpanOneTo255AndZeroMeansNoApplication) {
  const struct {
    RateSettings settings;
    double rate;
    int code;
  } cases[] = {
      {{10, 100, 1}, 0, 0},      {{10, 100, 1}, 5, 1},        {{10, 100, 1}, 10, 1},
      {{10, 100, 1}, 55, 128},   {{10, 100, 1}, 100, 255},    {{10, 100, 1}, 150, 255},
      {{0, 100, 1}, 100, 254},   {{0, 100, 1}, 0.1, 1},       {{0, 100, 1}, 0, 0},
      {{1, 2, 1}, 1, 1},         {{1, 2, 1}, 2, 255},  // the formula gives 257, which a byte cannot hold
      {{10000, 100000, 0.001}, 10000, 1},                     {{10000, 100000, 0.001}, 100000, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.settings.minRate << ".." << c.settings.maxRate << " x"
                                    << c.settings.conversion << " rate " << c.rate);
    std::unique_ptr<TMapFile> holder;
    TMapFile* file = NewTarget(Path("Rates.tgt"), c.settings, holder);
    file->CreateFiles("Quorvan");
    EXPECT_EQ(file->RateToCode(c.rate), c.code);
    // On a 1 x 1 grid this single write is the only cell, placed at byte 272 after the header, so
    // the file is 273 bytes.
    file->WriteFieldValue(0, c.rate);
    file->CloseFiles();
    const std::string bytes = ReadBytes(Path("Rates.TGT"));
    ASSERT_EQ(bytes.size(), 273u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[272]), c.code);
  }
}

// Settings the header cannot store make CreateFiles throw runtime_error naming the cause, and no
// .TGT file is left behind.
TEST_F(MapFileTest, TargetRasterSettingsThatCannotBeStoredAreRefused) {
  const struct {
    const char* what;
    std::function<void(TMapFile&)> change;
    const char* message;
  } cases[] = {
      {"scale rounding to 0", [](TMapFile& f) { f.AddTGTSetupValue("MaxRate", 100.01); }, "rate scale of 0"},
      {"equal rates", [](TMapFile& f) { f.AddTGTSetupValue("MaxRate", 100); }, "rate scale of 0"},
      {"cell size beyond 16 bits", [](TMapFile& f) { f.AddTGTSetupValue("CellSizeX", 0.07); },
       "\"CellSizeX\" is out of the range"},
      {"grid size beyond 16 bits", [](TMapFile& f) { f.AddTGTSetupValue("GridSizeY", 70000); },
       "\"GridSizeY\" is out of the range"},
      {"a missing setting", [](TMapFile&) {}, "\"LogInterval\" is missing"},
      {"a setting that is no number", [](TMapFile& f) { f.AddTGTSetupValue("LogInterval", "soon"); },
       "\"LogInterval\" is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TMapFile file(Path("Refused.tgt"), TMapFile::kAgLeaderTarget);
    file.AddField("Rate", "Float", 0, 0);
    c.change(file);  // the first setting of a name wins
    // The baseline is valid: a rate range of 100 to 200 on a 2 x 2 grid. Each case changes one
    // setting by giving it before the baseline does.
    for (const auto& [name, value] : std::vector<std::pair<const char*, QVariant>>{
             {"FldName", "F"}, {"ProdName", "P"}, {"Units", 1}, {"MinRate", 100.0}, {"MaxRate", 200.0},
             {"DefRate", 100.0}, {"Conversion", 1.0}, {"GridMinLat", 45.0}, {"GridMinLon", -93.0},
             {"GridSizeX", 2}, {"GridSizeY", 2}, {"CellSizeX", 0.0001}, {"CellSizeY", 0.0001}})
      file.AddTGTSetupValue(name, value);
    // LogInterval comes last, so the missing-setting case can leave it out and the not-a-number
    // case's earlier value takes precedence.
    if (std::string(c.what) != "a missing setting") file.AddTGTSetupValue("LogInterval", 1);
    try {
      file.CreateFiles("Quorvan");
      ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // The refusal comes before the file is created.
    EXPECT_FALSE(QFile::exists(Path("Refused.TGT")));
  }
}

TEST_F(MapFileTest, TargetRasterChecksumCoversTheCellsOfTheGridOnly) {
  std::unique_ptr<TMapFile> holder;
  // All grid settings are 1 in NewTarget, so the grid holds one cell.
  TMapFile* file = NewTarget(Path("Sum.tgt"), {10, 100, 1}, holder);  // a 1 x 1 grid
  file->CreateFiles("Quorvan");
  // Two writes to a one-cell grid make a 274-byte file. The checksum at 144 and 145, read
  // little-endian here, sums bytes 146 to 272 (the setup and the single cell) and leaves out byte
  // 273.
  for (double rate : {100.0, 100.0}) file->WriteFieldValue(0, rate);
  file->CloseFiles();
  const std::string bytes = ReadBytes(Path("Sum.TGT"));
  ASSERT_EQ(bytes.size(), 274u);
  unsigned sum = 0;
  for (std::size_t i = 146; i < 273; ++i) sum += static_cast<unsigned char>(bytes[i]);
  EXPECT_EQ(static_cast<unsigned char>(bytes[144]) | static_cast<unsigned char>(bytes[145]) << 8, sum & 0xFFFF);
}

// ---------------------------------------------------------------------------------------------
// Field texts: what each kind makes of a value for a field type.

TEST_F(MapFileTest, FieldTextsByTypeValueAndKind) {
  // Numbers never follow the user's locale.
  const std::string savedLocale = std::setlocale(LC_ALL, nullptr);
  // de_DE uses a decimal comma, so a locale-bound formatter would write 1.5 as 1,5 here; the saved
  // locale is restored at the end.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  const struct {
    const char* type;
    int width, decimals;
    QVariant value;
    // dbf is the field's text inside the dBase record; csv and mid are the whole data line without
    // its line end.
    std::string dbf, csv, mid;
  } cases[] = {
      {"Char", 6, 0, "Corn", "Corn  ", "Corn", "\"Corn\""},
      {"Char", 6, 0, "  x  ", "  x   ", "x", "\"x\""},
      {"Char", 8, 0, "a,\"b\"", "a,\"b\"   ", "\"a,\"\"b\"\"\"", "\"a,\"\"b\"\"\""},
      {"Char", 6, 0, 42, "    42", "42", "\"42\""},
      {"Char", 10, 0, QDate(1999, 12, 31), "19991231  ", "19991231", "\"19991231\""},
      {"Date", 0, 0, "12/31/1999", "19991231", "12/31/1999", "19991231"},
      {"Date", 0, 0, "19991231", "19991231", "19991231", "19991231"},
      {"Date", 0, 0, "1999", "00000000", "00000000", "00000000"},
      {"Date", 0, 0, QDate(2001, 2, 3), "20010203", "20010203", "20010203"},
      {"Float", 0, 0, 1.5, "        1.500000000", "1.500000000", "1.500000000"},
      {"Float", 0, 0, 0, "        0.000000000", "0.000000000", "0.000000000"},
      {"Float", 0, 0, -2.25, "       -2.250000000", "-2.250000000", "-2.250000000"},
      {"Integer", 0, 0, 7, "          7", "7", "7"},
      {"Smallint", 0, 0, -3, "    -3", "-3", "-3"},
      {"Decimal", 7, 2, 3.14159, "   3.14", "3.14", "3.14"},
      {"Decimal", 7, 2, "n/a", "    n/a", "n/a", "n/a"},
      {"Logical", 0, 0, true, "T", "T", "T"},
  };
  int n = 0;
  // The table shows these rules. Char text keeps leading blanks in dBase but is trimmed in the
  // other kinds, and dBase right-aligns a number given to a Char field. Dates accept MM/DD/YYYY,
  // YYYYMMDD or a QDate and otherwise become zeros, and comma-separated output keeps a MM/DD/YYYY
  // date as written. A non-numeric Decimal text passes through unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.value.toString().toStdString());
    const QString base = Path(QStringLiteral("Text%1").arg(++n));
    // The three kinds share one base name and each adds its own extension, so their files do not
    // collide.
    for (std::uint8_t kind : {TMapFile::kDBase, TMapFile::kCommaSeparated, TMapFile::kMapInfoInterchange}) {
      TMapFile file(base, kind);
      file.AddField("F", c.type, c.width, static_cast<std::uint8_t>(c.decimals));
      file.CreateFiles("Quorvan");
      file.WriteFieldValue(0, c.value);
      file.WritePoint(1, 2, 9, 34, 0);
      file.CloseFiles();
    }
    const std::string dbf = ReadBytes(base + ".dbf");
    ASSERT_GE(dbf.size(), 67u);
    // The one-field dBase header is 32 + 32 + 1 = 65 bytes, so the row starts at 65 with its
    // deletion flag; a length of size - 66 drops the 65 header bytes and the trailing 0x1A.
    EXPECT_EQ(dbf.substr(65, dbf.size() - 66), " " + c.dbf);
    EXPECT_EQ(ReadBytes(base + ".csv"), "F\r\n" + c.csv + "\r\n");
    EXPECT_EQ(ReadBytes(base + ".MID"), c.mid + "\r\n");
  }
  std::setlocale(LC_ALL, savedLocale.c_str());
}

// Values wider than a field widen it in the finished file: Value grows from 19 to 30 and Label
// from 4 to 8. Every row, earlier ones included, is laid out at the final widths.
TEST_F(MapFileTest, DBaseFieldsGrowToFitLongValuesWithoutShiftingRows) {
  TMapFile file(Path("Wide.dbf"), TMapFile::kDBase);
  file.SetCreationTime(kCreated);
  file.AddField("Value", "Float", 0, 0);
  file.AddField("Label", "Char", 4, 0);
  file.AddField("Col", "Integer", 0, 0);
  file.CreateFiles("Quorvan");
  const struct {
    double value;
    const char* label;
    int col;
  } rows[] = {{1.5, "ab", 1}, {12345678901.5, "abcdef", 2}, {2, "x", 3}, {-3.4e38 / 1e20, "abcdefgh", 4}};
  for (const auto& r : rows) {
    file.WriteFieldValue(0, r.value);
    file.WriteFieldValue(1, r.label);
    file.WriteFieldValue(2, r.col);
    file.WritePoint(0, 0, 9, 34, 0);
  }
  file.CloseFiles();

  const std::string bytes = ReadBytes(Path("Wide.dbf"));
  // -3.4e38 / 1e20 is -3.4e18: a sign, 19 digits, a point and 9 decimals.
  const std::string value18 = "-3400000000000000000.000000000";  // 30 characters
  EXPECT_TRUE(SameBytes(bytes, DBFHeader(4, {{"VALUE", 'N', 30, 9}, {"LABEL", 'C', 8, 0}, {"COL", 'N', 11, 0}})
                                   .text(" " + R("1.500000000", 30) + L("ab", 8) + R("1", 11))
                                   .text(" " + R("12345678901.500000000", 30) + L("abcdef", 8) + R("2", 11))
                                   .text(" " + R("2.000000000", 30) + L("x", 8) + R("3", 11))
                                   .text(" " + value18 + L("abcdefgh", 8) + R("4", 11))
                                   .u8(0x1A)
                                   .s));
  // OGR reads the widened header and gets the full values back.
  const OgrLayer layer = ReadWithOgr(Path("Wide.dbf"));
  ASSERT_EQ(layer.features.size(), 4u);
  EXPECT_EQ(layer.features[1].fields.at("VALUE"), "12345678901.500000000");
  EXPECT_EQ(layer.features[1].fields.at("LABEL"), "abcdef");
  EXPECT_EQ(layer.features[3].fields.at("COL"), "4");
}

// A 256-character text makes WriteFieldValue throw. The row already ended by WritePoint survives,
// and the file can still be closed and read.
TEST_F(MapFileTest, DBaseRefusesATextLongerThanAnyFieldCanHold) {
  TMapFile file(Path("TooLong.dbf"), TMapFile::kDBase);
  file.AddField("Label", "Char", 40, 0);
  file.CreateFiles("Quorvan");
  file.WriteFieldValue(0, "short");
  file.WritePoint(0, 0, 9, 34, 0);
  EXPECT_THROW(file.WriteFieldValue(0, QString(256, QLatin1Char('x'))), std::runtime_error);
  file.CloseFiles();
  const OgrLayer layer = ReadWithOgr(Path("TooLong.dbf"));
  ASSERT_EQ(layer.features.size(), 1u);  // the rows before are intact
  EXPECT_EQ(layer.features[0].fields.at("LABEL"), "short");
}

// Shapefile and interchange writers encode text in Windows code page 1252: ü becomes 0xFC, €
// becomes 0x80, and the tick, which that page lacks, becomes a question mark.
TEST_F(MapFileTest, TextIsWindowsLatin1) {
  const QString label = QString::fromUtf8("Düngung € ✓");  // the tick has no place in code page 1252
  for (std::uint8_t kind : {TMapFile::kShapefile, TMapFile::kMapInfoInterchange}) {
    // With no extension, one base name yields Latin.shp and its siblings for one kind and
    // Latin.MIF and Latin.MID for the other.
    TMapFile file(Path("Latin"), kind);
    file.AddField("Label", "Char", 12, 0);
    file.CreateFiles("Quorvan");
    file.WriteFieldValue(0, label);
    file.WritePoint(45, -93, 9, 34, 0);
    file.CloseFiles();
  }
  EXPECT_EQ(ReadBytes(Path("Latin.MID")), "\"D\xFCngung \x80 ?\"\r\n");
  const OgrLayer mif = ReadWithOgr(Path("Latin.MIF"));
  ASSERT_EQ(mif.features.size(), 1u);
  EXPECT_EQ(mif.features[0].fields.at("Label"), "Düngung € ?");

  // Reading back through TMapFile decodes the dBase text from code page 1252; records count from
  // 1.
  TMapFile file(Path("Latin.shp"), TMapFile::kShapefile);
  file.ReadStructure();
  QStringList values;
  double lat, lon;
  ASSERT_TRUE(file.ReadLocation(1, &values, lat, lon));
  EXPECT_EQ(values, QStringList{QString::fromUtf8("Düngung € ?")});
}

// ---------------------------------------------------------------------------------------------
// Field names

TEST(MapFileNames, FieldNamesAreMadeLegal) {
  EXPECT_EQ(MakeDBFFieldName("Layer.Name.Long"), "NAME_LONG");
  EXPECT_EQ(MakeDBFFieldName("Yield.Corn"), "YIELD_CORN");  // not longer than 10: the whole name
  EXPECT_EQ(MakeFieldName("Yield (bu/ac)"), "Yield__bu_ac_");
  EXPECT_EQ(MakeFieldName(QString(40, QLatin1Char('a'))), QString(31, QLatin1Char('a')));
  EXPECT_EQ(MakeFieldName(QString::fromUtf8("Düngung")), "D_ngung");
}

// Names are made unique within a file. In dBase a collision gets a _1 suffix inside the 10
// characters (LONGLAYE_1), and "Points Yield", having no dot, is cut to POINTS_YIE. A leading
// digit gets an F prefix, and an empty name becomes FIELD. Interchange keeps case, so both Points
// names become Points_Yield and the second gets _1.
TEST_F(MapFileTest, DBaseAndInterchangeFieldNamesAreLegalAndUnique) {
  const QStringList names = {"LongLayerName1", "LongLayerName2", "2019", "", "Points.Yield", "Points Yield"};
  for (std::uint8_t kind : {TMapFile::kShapefile, TMapFile::kMapInfoInterchange}) {
    TMapFile file(Path("Names"), kind);
    for (const QString& name : names) file.AddField(name, "Integer", 0, 0);
    file.CreateFiles("Quorvan");
    // Field i holds i, so the value 5 identifies the last field after renaming.
    for (int i = 0; i < names.size(); ++i) file.WriteFieldValue(static_cast<std::uint8_t>(i), i);
    file.WritePoint(45, -93, 9, 34, 0);
    file.CloseFiles();
  }
  // "Points.Yield" is longer than 10 characters: its dBase name is the part after the dot.
  const std::vector<std::string> dbfNames = {"LONGLAYERN", "LONGLAYE_1", "F2019", "FIELD", "YIELD", "POINTS_YIE"};
  OgrLayer shp = ReadWithOgr(Path("Names.shp"));
  EXPECT_EQ(shp.fieldNames, dbfNames);
  ASSERT_EQ(shp.features.size(), 1u);
  EXPECT_EQ(shp.features[0].fields.at("POINTS_YIE"), "5");

  const std::string mif = ReadBytes(Path("Names.MIF"));
  EXPECT_NE(mif.find("Columns 6\r\n    LongLayerName1 Integer \r\n    LongLayerName2 Integer \r\n"
                     "    F2019 Integer \r\n    FIELD Integer \r\n    Points_Yield Integer \r\n"
                     "    Points_Yield_1 Integer \r\nData\r\n"),
            std::string::npos)
      << mif;
  OgrLayer tab = ReadWithOgr(Path("Names.MIF"));
  EXPECT_EQ(tab.fieldNames, (std::vector<std::string>{"LongLayerName1", "LongLayerName2", "F2019", "FIELD",
                                                      "Points_Yield", "Points_Yield_1"}));
  ASSERT_EQ(tab.features.size(), 1u);
  EXPECT_EQ(tab.features[0].fields.at("Points_Yield_1"), "5");
}

// ---------------------------------------------------------------------------------------------
// MapInfo tables, through the table access

TEST_F(MapFileTest, MapInfoTablesOfPointsAndSquaresReadBack) {
  const TMapFile::TCorners squares[] = {
      {QPointF(-93, 45), QPointF(-93, 46), QPointF(-92, 46), QPointF(-92, 45)},
      {QPointF(-91, 44), QPointF(-91, 44.5), QPointF(-90, 44.5), QPointF(-90, 44)}};
  for (bool asRegions : {false, true}) {
    SCOPED_TRACE(asRegions ? "squares" : "points");
    const QString path = Path(asRegions ? "Squares.tab" : "Points.tab");
    {
      TMapFile file(path, TMapFile::kMapInfoTable, TMapFile::kNativeTable);
      file.AddField("Yield", "Float", 0, 0);
      file.AddField("Crop", "Char", 12, 0);
      file.AddField("From", "Decimal", 7, 2);
      file.AddField("Sown", "Date", 0, 0);
      file.AddField("Col", "Integer", 0, 0);
      file.CreateFiles("Quorvan");
      // Row 2 holds Yield 21, "Spring wheat", and either the point at 44.5, -92.25 or the second
      // square.
      for (int i = 0; i < 2; ++i) {
        file.WriteFieldValue(0, 10.5 * (i + 1));
        file.WriteFieldValue(1, i == 0 ? "Corn" : "Spring wheat");
        file.WriteFieldValue(2, 3.14159);
        file.WriteFieldValue(3, "04/30/2023");
        file.WriteFieldValue(4, i + 1);
        if (asRegions)
          file.WriteRegion(squares[i]);
        else
          file.WritePoint(45.5 - i, -93.25 + i, 9, 34, 0);
      }
      file.CloseFiles();
    }

    TMapFile file(path, TMapFile::kMapInfoTable);
    file.ReadStructure();
    EXPECT_EQ(file.ObjectCount(), 2);
    EXPECT_EQ(file.FieldNames(), (QStringList{"YIELD", "CROP", "FROM", "SOWN", "COL"}));
    // Types come back as MapInfo names with width and decimals, and as dBase-style letters with
    // Float as N19,9 and Integer as N11,0.
    EXPECT_EQ(file.FieldTypes(), (QStringList{"Float", "Char (12)", "Decimal (7,2)", "Date", "Integer"}));
    std::string letters;
    for (const auto& d : file.FieldDescriptors()) letters += d.Type + std::to_string(d.Width) + "," + std::to_string(d.Decimals) + " ";
    EXPECT_EQ(letters, "N19,9 C12,0 N7,2 D8,0 N11,0 ");

    QStringList values;
    double lat = 0, lon = 0;
    bool isPoint = !asRegions;
    // ReadRow also reports whether the row is a point.
    ASSERT_TRUE(file.ReadRow(2, &values, lat, lon, isPoint));
    EXPECT_EQ(isPoint, !asRegions);
    EXPECT_EQ(values, (QStringList{"21", "Spring wheat", "3.14", "20230430", "2"}));
    // MapInfo keeps coordinates as integers on a grid of about 1e-7 degrees.
    double minLat, minLon, maxLat, maxLon;
    file.GetExtents(minLat, minLon, maxLat, maxLon);
    // A square's position is its box centre, 44.25 and -90.5 for the second square, and the
    // extents cover both squares. Its single part comes back as five vertices with the first
    // repeated at the end, hence v % 4.
    if (asRegions) {
      EXPECT_NEAR(lat, 44.25, 1e-6);
      EXPECT_NEAR(lon, -90.5, 1e-6);
      EXPECT_TRUE(Near({minLat, minLon, maxLat, maxLon}, {44, -93, 46, -90}));
      ASSERT_EQ(file.GetPartCount(2), 1);
      ASSERT_EQ(file.GetPartLength(0), 5);
      for (int v = 0; v < 5; ++v) {
        file.GetVertex(0, v, lon, lat);
        EXPECT_TRUE(Near({lon, lat}, {squares[1][v % 4].x(), squares[1][v % 4].y()})) << v;
      }
    } else {
      EXPECT_TRUE(Near({lon, lat}, {-92.25, 44.5}));
      EXPECT_TRUE(Near({minLat, minLon, maxLat, maxLon}, {44.5, -93.25, 45.5, -92.25}));
      // A point row has no parts, and a part length asked for then is 0.
      EXPECT_EQ(file.GetPartCount(1), 0);
      EXPECT_EQ(file.GetPartLength(0), 0);
    }

    const OgrLayer layer = ReadWithOgr(path);
    ASSERT_EQ(layer.features.size(), 2u);
    EXPECT_EQ(layer.features[0].wkt.substr(0, 5), asRegions ? "POLYG" : "POINT");
    EXPECT_TRUE(Near(NumbersIn(layer.features[0].wkt),
                     asRegions ? std::vector<double>{-93, 45, -93, 46, -92, 46, -92, 45, -93, 45}
                               : std::vector<double>{-93.25, 45.5}));
    // Symbol shape 34, colour 0, size 9; squares in a solid white brush and a one-pixel black pen.
    EXPECT_EQ(layer.features[1].style,
              asRegions ? "BRUSH(fc:#ffffff,bc:#000000,id:\"mapinfo-brush-2,ogr-brush-0\");"
                          "PEN(w:1px,c:#000000,id:\"mapinfo-pen-2,ogr-pen-0\",cap:r,j:r)"
                        : "SYMBOL(a:0,c:#000000,s:9pt,id:\"mapinfo-sym-34,ogr-sym-3\")");
    EXPECT_EQ(layer.features[1].fields.at("CROP"), "Spring wheat");
    EXPECT_EQ(layer.features[1].fields.at("SOWN"), "2023/04/30");
  }

  // The table is found whatever the case of its extension; a missing one says so.
  ASSERT_TRUE(QFile::rename(Path("Points.tab"), Path("Points.TAB")));
  TMapFile renamed(Path("Points.tab"), TMapFile::kMapInfoTable);
  renamed.ReadStructure();
  EXPECT_EQ(renamed.ObjectCount(), 2);
  TMapFile missing(Path("Nothing.tab"), TMapFile::kMapInfoTable);
  try {
    missing.ReadStructure();
    ADD_FAILURE() << "no error";
  } catch (const EMFALTableError& e) {
    // rfind from position 0 checks that the message starts with this text.
    EXPECT_EQ(std::string(e.what()).rfind("Could not open table \"" + Path("Nothing.tab").toStdString() + "\"", 0), 0u)
        << e.what();
  }
}

// ---------------------------------------------------------------------------------------------
// Reading shapefiles

struct ReadRecord {
  // False where the shape gives no position.
  bool readable;
  bool isPoint;
  double lat, lon;
  std::vector<std::vector<QPointF>> parts;
  QStringList values;
};

// Reads every record of a shapefile. ReadRow gives the values and position; GetPartCount takes the
// record number, and the part calls that follow take none. lat and lon start at -999 so a record
// that ReadRow leaves untouched stands out.
std::vector<ReadRecord> ReadAllRecords(const QString& path) {
  TMapFile file(path, TMapFile::kShapefile);
  file.ReadStructure();
  std::vector<ReadRecord> out;
  for (int r = 1; r <= file.ObjectCount(); ++r) {
    ReadRecord rec{};
    rec.lat = rec.lon = -999;
    rec.readable = file.ReadRow(r, &rec.values, rec.lat, rec.lon, rec.isPoint);
    for (int p = 0; p < file.GetPartCount(r); ++p) {
      std::vector<QPointF> part;
      for (int v = 0; v < file.GetPartLength(p); ++v) {
        double lon = 0, lat = 0;
        // GetVertex gives longitude before latitude.
        file.GetVertex(p, v, lon, lat);
        part.emplace_back(lon, lat);
      }
      rec.parts.push_back(part);
    }
    out.push_back(rec);
  }
  return out;
}

// A shapefile of one shape type written by OGR, one feature per WKT ("" for no geometry).
void WriteWithOgr(const QString& path, const char* shapeType, const std::vector<const char*>& wkts) {
  // Registers the drivers; GDALCreate with zero size and GDT_Unknown makes a vector dataset.
  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
  GDALDatasetH ds = GDALCreate(driver, QFile::encodeName(path).constData(), 0, 0, 0, GDT_Unknown, nullptr);
  // A failed ASSERT returns from this void helper and fails the calling test.
  ASSERT_NE(ds, nullptr);
  // shapeType is a layer creation option such as SHPT=POINTZ, which fixes the shape type in place
  // of wkbUnknown.
  const char* options[] = {shapeType, nullptr};
  OGRLayerH layer = GDALDatasetCreateLayer(ds, "data", nullptr, wkbUnknown, const_cast<char**>(options));
  ASSERT_NE(layer, nullptr);
  // An 8-wide text field holding "row 1", "row 2" and so on identifies each record when it is read
  // back.
  OGRFieldDefnH name = OGR_Fld_Create("NAME", OFTString);
  OGR_Fld_SetWidth(name, 8);
  OGR_L_CreateField(layer, name, TRUE);
  OGR_Fld_Destroy(name);
  int n = 0;
  for (const char* wkt : wkts) {
    OGRFeatureH f = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGR_F_SetFieldString(f, 0, ("row " + std::to_string(++n)).c_str());
    // An empty WKT leaves the feature without geometry, which the shapefile driver writes as a
    // null shape.
    if (*wkt) {
      OGRGeometryH g = nullptr;
      char* text = const_cast<char*>(wkt);
      ASSERT_EQ(OGR_G_CreateFromWkt(&text, nullptr, &g), OGRERR_NONE) << wkt;
      // The feature takes ownership of g, so g is not freed here.
      OGR_F_SetGeometryDirectly(f, g);
    }
    ASSERT_EQ(OGR_L_CreateFeature(layer, f), OGRERR_NONE);
    OGR_F_Destroy(f);
  }
  GDALClose(ds);
}

// Each shape type is written by OGR and read with TMapFile, and Z and M values are dropped. A
// point gives its own position, and a polygon gives the mean of all its vertices, closing ones
// included. For the square with a hole that is 15/10 = 1.5 on each axis; for the 2 x 2 square it
// is (0+0+2+2+0)/5 = 0.8. Multipoints are not readable.
TEST_F(MapFileTest, ReadsPointPolygonZMAndNullRecords) {
  const struct {
    const char* shapeType;
    std::vector<const char*> wkts;
    std::vector<ReadRecord> expected;
  } cases[] = {
      {"SHPT=POINTZ",
       {"POINT Z (-93.5 45.25 7)", "", "POINT Z (-92 44 1)"},
       {{true, true, 45.25, -93.5, {}, {"row 1"}},
        {false, false, -999, -999, {}, {"row 2"}},  // a null shape has no position to give
        {true, true, 44, -92, {}, {"row 3"}}}},
      {"SHPT=POINTM", {"POINT M (10 20 3)"}, {{true, true, 20, 10, {}, {"row 1"}}}},
      {"SHPT=POLYGONZ",
       {"POLYGON Z ((0 0 1,0 4 1,4 4 1,4 0 1,0 0 1),(1 1 2,2 1 2,2 2 2,1 2 2,1 1 2))"},
       {{true, false, 1.5, 1.5,
         {{{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 1}}},  // as OGR turns rings
         {"row 1"}}}},
      {"SHPT=POLYGONM", {"POLYGON M ((0 0 1,0 2 1,2 2 1,2 0 1,0 0 1))"},
       {{true, false, 0.8, 0.8, {{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}}}, {"row 1"}}}},
      {"SHPT=MULTIPOINT", {"MULTIPOINT ((1 2),(3 4))"}, {{false, false, -999, -999, {}, {"row 1"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shapeType);
    // c.shapeType + 5 skips "SHPT=", giving names such as POINTZ.shp.
    const QString path = Path(QString::fromLatin1(c.shapeType + 5) + ".shp");
    WriteWithOgr(path, c.shapeType, c.wkts);
    const std::vector<ReadRecord> records = ReadAllRecords(path);
    ASSERT_EQ(records.size(), c.expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(records[i].readable, c.expected[i].readable);
      EXPECT_EQ(records[i].isPoint, c.expected[i].isPoint);
      EXPECT_DOUBLE_EQ(records[i].lat, c.expected[i].lat);
      EXPECT_DOUBLE_EQ(records[i].lon, c.expected[i].lon);
      EXPECT_EQ(records[i].parts, c.expected[i].parts);
      EXPECT_EQ(records[i].values, c.expected[i].values);
    }
  }
}

TEST_F(MapFileTest, ReadsItsOwnShapefilesWithSiblingsOfAnyCase) {
  {
    TMapFile file(Path("Own.shp"), TMapFile::kShapefile);
    file.AddField("Label", "Char", 10, 0);
    file.AddField("Value", "Decimal", 8, 3);
    file.CreateFiles("Quorvan");
    file.WriteFieldValue(0, "Corn");
    file.WriteFieldValue(1, 1.25);
    file.WriteRegion({QPointF(-93, 45), QPointF(-93, 46), QPointF(-92, 46), QPointF(-92, 45)});
    file.WriteFieldValue(0, "Wheat x");
    file.WriteFieldValue(1, -2);
    file.WriteRegion({QPointF(-91, 44), QPointF(-91, 45), QPointF(-90, 45), QPointF(-90, 44)});
    file.CloseFiles();
  }
  // The siblings are renamed to other cases and must still be found.
  ASSERT_TRUE(QFile::rename(Path("Own.shx"), Path("Own.SHX")));
  ASSERT_TRUE(QFile::rename(Path("Own.dbf"), Path("Own.Dbf")));

  TMapFile file(Path("Own.shp"), TMapFile::kShapefile);
  file.ReadStructure();
  EXPECT_EQ(file.ObjectCount(), 2);
  EXPECT_EQ(file.FieldNames(), (QStringList{"LABEL", "VALUE"}));
  // Shapefile field types end in a space and a semicolon, unlike the MapInfo table's.
  EXPECT_EQ(file.FieldTypes(), (QStringList{"Char (10) ;", "Decimal (8,3) ;"}));
  double minLat, minLon, maxLat, maxLon;
  file.GetExtents(minLat, minLon, maxLat, maxLon);
  EXPECT_EQ(std::vector<double>({minLat, minLon, maxLat, maxLon}), std::vector<double>({44, -93, 46, -90}));

  QStringList values;
  double lat = 0, lon = 0;
  // The second square's position is the mean of its five vertices: longitude (-91-91-90-90-91)/5 =
  // -90.6, latitude (44+45+45+44+44)/5 = 44.4.
  EXPECT_TRUE(file.ReadLocation(2, &values, lat, lon));
  EXPECT_EQ(values, (QStringList{"Wheat x", "  -2.000"}));  // text without its trailing blanks
  EXPECT_DOUBLE_EQ(lat, 44.4);
  EXPECT_DOUBLE_EQ(lon, -90.6);
  // Record 1 has one part of five vertices. A part index past the last gives length 0, while a
  // vertex index past the last throws out_of_range.
  EXPECT_EQ(file.GetPartCount(1), 1);
  EXPECT_EQ(file.GetPartLength(0), 5);
  EXPECT_EQ(file.GetPartLength(1), 0);
  file.GetVertex(0, 2, lon, lat);
  EXPECT_EQ(QPointF(lon, lat), QPointF(-92, 46));
  EXPECT_THROW(file.GetVertex(0, 5, lon, lat), std::out_of_range);
}

// A missing file raises EInOutError carrying the system's text. Record numbers out of range, an
// oversized point count and a truncated record each raise runtime_error with the method's prefix.
TEST_F(MapFileTest, ReadFailuresNameTheirCause) {
  // A missing file: the system's reason.
  TMapFile missing(Path("Nothing.shp"), TMapFile::kShapefile);
  try {
    missing.ReadStructure();
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
  }

  {
    TMapFile file(Path("Cut.shp"), TMapFile::kShapefile);
    file.AddField("Value", "Integer", 0, 0);
    file.CreateFiles("Quorvan");
    for (int i = 0; i < 2; ++i) {
      file.WriteFieldValue(0, i);
      file.WriteRegion({QPointF(0, 0), QPointF(0, 1), QPointF(1, 1), QPointF(1, 0)});
    }
    file.CloseFiles();
  }
  std::string shp = ReadBytes(Path("Cut.shp"));
  // Record 1 claims a million points; record 2 is cut short.
  shp[100 + 8 + 40] = 0;
  shp[100 + 8 + 41] = 0;
  shp[100 + 8 + 42] = 0x10;
  // Dropping the last 10 bytes truncates record 2's points.
  WriteBytes(Path("Cut.shp"), shp.substr(0, shp.size() - 10));
  TMapFile file(Path("Cut.shp"), TMapFile::kShapefile);
  file.ReadStructure();
  double lat, lon;
  bool isPoint;
  // Records 0 and 3 lie outside the two records; records 1 and 2 are damaged.
  for (int recNo : {0, 1, 2, 3}) {
    SCOPED_TRACE(recNo);
    try {
      file.GetPointShapeAndType(recNo, nullptr, lat, lon, isPoint);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("TMapFile.GetPointShapeAndType: ", 0), 0u) << e.what();
    }
  }
}

// The index may claim a record of any length: the points are allocated only for what the shapes
// file holds, so a damaged index costs an error, not gigabytes.
TEST_F(MapFileTest, AnIndexLengthBeyondTheShapesFileIsRefused) {
  {
    TMapFile file(Path("Long.shp"), TMapFile::kShapefile);
    file.AddField("Value", "Integer", 0, 0);
    file.CreateFiles("Quorvan");
    file.WriteFieldValue(0, 1);
    file.WriteRegion({QPointF(0, 0), QPointF(0, 1), QPointF(1, 1), QPointF(1, 0)});
    file.CloseFiles();
  }
  std::string shp = ReadBytes(Path("Long.shp"));
  // FF FF FF 07 read little-endian is 0x07FFFFFF = 134217727 points.
  shp[100 + 8 + 40] = '\xFF';  // 134 million points
  shp[100 + 8 + 41] = '\xFF';
  shp[100 + 8 + 42] = '\xFF';
  shp[100 + 8 + 43] = 0x07;
  WriteBytes(Path("Long.shp"), shp);
  std::string shx = ReadBytes(Path("Long.shx"));
  // The first index entry holds its offset at bytes 100 to 103 and its content length at 104 to
  // 107, big-endian and in 16-bit words. 7F FF FF FF is 2147483647 words, or 4294967294 bytes, the
  // figure in the expected message; offset 50 words is byte 100.
  for (int i = 104; i < 108; ++i) shx[i] = '\xFF';  // a length of 4 GiB
  shx[104] = 0x7F;
  WriteBytes(Path("Long.shx"), shx);
  TMapFile file(Path("Long.shp"), TMapFile::kShapefile);
  file.ReadStructure();
  double lat, lon;
  bool isPoint;
  try {
    file.GetPointShapeAndType(1, nullptr, lat, lon, isPoint);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "TMapFile.GetPointShapeAndType: the index gives record 1 4294967294 bytes at "
                                     "offset 100, beyond the end of \"" + Path("Long.shp").toStdString() + "\"");
  }
}

// A .dbf whose header length is 33 (a 32-byte header plus the terminator) has no field
// descriptors. The reader reports no fields and a row of no values, while the point still reads.
TEST_F(MapFileTest, ADBaseHeaderOfLength33HasNoFields) {
  {
    TMapFile file(Path("Bare.shp"), TMapFile::kShapefile);
    file.AddField("Value", "Integer", 0, 0);
    file.CreateFiles("Quorvan");
    file.WriteFieldValue(0, 1);
    file.WritePoint(45, -93, 9, 34, 0);
    file.CloseFiles();
  }
  std::string dbf = ReadBytes(Path("Bare.dbf"));
  // Bytes 8 and 9 of a dBase header hold its length, little-endian.
  dbf[8] = 33;
  dbf[9] = 0;
  WriteBytes(Path("Bare.dbf"), dbf);
  TMapFile file(Path("Bare.shp"), TMapFile::kShapefile);
  file.ReadStructure();
  EXPECT_EQ(file.FieldCount(), 0);
  QStringList values;
  double lat = 0, lon = 0;
  bool isPoint = false;
  EXPECT_TRUE(file.ReadRow(1, &values, lat, lon, isPoint));
  EXPECT_TRUE(values.isEmpty());
  EXPECT_TRUE(isPoint);
}

}  // namespace
}  // namespace quorvan
