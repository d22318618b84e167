/*
 * Exercises TMITable, which writes and reads MapInfo tables through virtual table ids that the
 * table manager maps onto open handles. GDAL/OGR reads the same files as an independent check of
 * what TMITable wrote. OGR also deletes a row behind TMITable's back. Each test works in its own
 * temporary directory. Every writing table is destroyed or closed before the file is read again.
 * Failures are compared by their full message text, including the library reason and code.
 */
#include "mapsets/io/MITable.h"

#include "mapsets/io/MFALError.h"
#include "mapsets/io/TableManager.h"

#include <QDir>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <vector>

namespace quorvan {
namespace {

// Lets unique_ptr release datasets with GDALClose, so an OGR edit is written out when its scope
// ends, before TMITable opens the file.
struct DatasetCloser {
  void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

// Registers the drivers and opens the file as a vector dataset, read-only unless update is asked
// for; a failed open gives an empty pointer.
Dataset OpenWithOgr(const QString& path, bool update = false) {
  GDALAllRegister();
  return Dataset(GDALDataset::Open(path.toUtf8().constData(), GDAL_OF_VECTOR | (update ? GDAL_OF_UPDATE : 0)));
}

// Returns Message() of the named error type thrown by the call, or a marker text when nothing is
// thrown.
template <typename Error, typename Call>
QString MessageOf(Call call) {
  try {
    call();
  } catch (const Error& error) {
    return error.Message();
  }
  return "(nothing raised)";
}

class MITableTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path(const QString& name) const { return dir_.filePath(name); }

  // A table of one Integer column with a point per value.
  void MakeIdTable(const QString& name, const std::vector<std::pair<int, mfal::Vertex>>& rows) {
    // The table is destroyed at the end of this call, so the file is complete before a test opens
    // it.
    TMITable table;
    table.ColumnNames() = {"ID"};
    table.ColumnTypes() = {"Integer"};
    table.CreateTable(Path(name));
    for (const auto& [id, at] : rows) {
      // Each position goes through the table's own point builder into the record that AddRow
      // writes.
      table.Point().SetPoint(at);
      table.AddRow(QString::number(id), table.Point().Point());
    }
  }

  QTemporaryDir dir_;
};

TEST_F(MITableTest, EveryColumnTypeAndObjectRoundTripsAndOgrReadsTheSame) {
  {
    TMITable table;
    // Names and type texts as the vector-file writer hands them over.
    table.ColumnNames() = {"Name", "Amount", "Count", "Small", "When", "Flag", "Ratio"};
    table.ColumnTypes() = {"Char (12) ;", "Decimal (7,2) ;", "Integer ;", "Smallint ;",
                           "Date ;",      "Logical ;",       "Float ;"};
    const int id = table.CreateTable(Path("all.tab"));
    EXPECT_EQ(id, table.VirtualId());
    EXPECT_EQ(table.ColumnNames(), QStringList({"NAME", "AMOUNT", "COUNT", "SMALL", "WHEN", "FLAG", "RATIO"}));
    EXPECT_EQ(table.ColumnTypes(), QStringList({"Char (12)", "Decimal (7,2)", "Integer", "SmallInt", "Date",
                                                "Logical", "Float"}));

    table.Point().SetPoint({7.5, 47.25});
    // Row text holds the values in column order, separated by tabs; rows are numbered from 1.
    EXPECT_EQ(table.AddRow(QString::fromUtf8("Zürich Nord\t12.5\t-7\t-1234\t12/31/1999\tT\t0.1"),
                           table.Point().Point()), 1);

    // A square as the vector-file writer builds it, then a square with a hole.
    TMIRegionHandler& regions = table.RegionHandler();
    regions.NewRegion();
    regions.SetPen({1, 2, 0, 0});
    regions.SetBrush({2, 0xFFFFFF, 0, 0});
    TMIPoly& square = regions.GetPolygon(regions.AddPolygon());
    for (const mfal::Vertex& v : {mfal::Vertex{10, 50}, {11, 50}, {11, 51}, {10, 51}}) square.SetVertex(square.AddVertex(), v);
    mfal::Vertex first;
    square.GetVertex(0, first);
    // Repeating the first vertex closes the ring, so the square has five vertices.
    square.SetVertex(square.AddVertex(), first);
    EXPECT_EQ(table.AddRow("square\t1\t1\t1\t\tF\t1", *regions.Region()), 2);

    // A second polygon is added to the same region after row 2 was written, so row 2 keeps one
    // ring and row 3 gets the square with a hole; "holed" fills only the first column.
    TMIPoly& hole = regions.GetPolygon(regions.AddPolygon());
    for (const mfal::Vertex& v : {mfal::Vertex{10.25, 50.25}, {10.5, 50.25}, {10.5, 50.75}, {10.25, 50.75}, {10.25, 50.25}})
      hole.SetVertex(hole.AddVertex(), v);
    EXPECT_EQ(table.AddRow("holed", *regions.Region()), 3);

    mfal::ObjectRecord line;
    line.Code = mfal::kObjectPolyline;
    line.Pen = {2, 2, 0x0000FF, 0};
    line.Polygons = {{{{-3, 40}, {-2, 41}, {-1, 40}}}};
    EXPECT_EQ(table.AddRow("line", line), 4);
  }

  TMITable table;
  table.OpenRead(Path("all.tab"));
  EXPECT_TRUE(table.SetCoordSys(104));
  ASSERT_EQ(table.GetRowCount(), 4);
  EXPECT_EQ(table.GetColumnCount(), 7);

  QStringList values;
  double lat = 0, lon = 0;
  bool isPoint = false;
  // Values come back as text: the Decimal with two places, the date as yyyymmdd, and for a point
  // its own latitude and longitude with isPoint set.
  ASSERT_TRUE(table.ReadRow(1, &values, lat, lon, isPoint));
  EXPECT_EQ(values, QStringList({QString::fromUtf8("Zürich Nord"), "12.50", "-7", "-1234", "19991231", "T", "0.1"}));
  EXPECT_TRUE(isPoint);
  EXPECT_NEAR(lat, 47.25, 1e-6);
  EXPECT_NEAR(lon, 7.5, 1e-6);

  ASSERT_TRUE(table.ReadRow(2, &values, lat, lon, isPoint));
  EXPECT_EQ(values, QStringList({"square", "1.00", "1", "1", "", "F", "1"}));
  EXPECT_FALSE(isPoint);
  // A region's location is (50.5, 10.5) here, the centre of the square.
  EXPECT_NEAR(lat, 50.5, 1e-6);
  EXPECT_NEAR(lon, 10.5, 1e-6);

  mfal::ObjectRecord holed;
  table.FetchRow(3, nullptr, holed);
  TMIRegionHandler reader(false);
  reader.AttachRegion(&holed);
  ASSERT_EQ(reader.GetPolygonCount(), 2);
  ASSERT_EQ(reader.GetPolygon(1).GetVertexCount(), 5);
  mfal::Vertex corner;
  reader.GetPolygon(1).GetVertex(2, corner);
  EXPECT_NEAR(corner.X, 10.5, 1e-6);
  EXPECT_NEAR(corner.Y, 50.75, 1e-6);
  ASSERT_TRUE(table.ReadLocation(3, nullptr, lat, lon));
  EXPECT_NEAR(lon, 10.75, 1e-6);  // the wider stretch beside the hole

  ASSERT_TRUE(table.ReadRow(4, &values, lat, lon, isPoint));
  EXPECT_FALSE(isPoint);
  // The polyline's location is its middle vertex (-2, 41); the centre of its box would have
  // latitude 40.5.
  EXPECT_NEAR(lon, -2, 1e-6);
  EXPECT_NEAR(lat, 41, 1e-6);

  // Points and region vertices; polylines do not count.
  double minLat, minLon, maxLat, maxLon;
  // The minima come from the point (47.25, 7.5) and the maxima from the square (51, 11); the
  // polyline's (-3, 40) would lower both minima if it counted.
  ASSERT_TRUE(table.GetExtents(minLat, minLon, maxLat, maxLon));
  EXPECT_NEAR(minLat, 47.25, 1e-6);
  EXPECT_NEAR(minLon, 7.5, 1e-6);
  EXPECT_NEAR(maxLat, 51, 1e-6);
  EXPECT_NEAR(maxLon, 11, 1e-6);

  Dataset dataset = OpenWithOgr(Path("all.tab"));
  ASSERT_TRUE(dataset);
  OGRLayer* layer = dataset->GetLayer(0);
  EXPECT_EQ(layer->GetFeatureCount(), 4);
  // OGR feature ids match TMITable's row numbers, so row n is feature n.
  const OGRwkbGeometryType kinds[] = {wkbPoint, wkbPolygon, wkbPolygon, wkbLineString};
  for (int row = 1; row <= 4; ++row) {
    OGRFeatureUniquePtr feature(layer->GetFeature(row));
    ASSERT_TRUE(feature && feature->GetGeometryRef()) << row;
    EXPECT_EQ(wkbFlatten(feature->GetGeometryRef()->getGeometryType()), kinds[row - 1]) << row;
  }
  OGRFeatureUniquePtr third(layer->GetFeature(3));
  // OGR reads the second ring of row 3 as a hole.
  EXPECT_EQ(third->GetGeometryRef()->toPolygon()->getNumInteriorRings(), 1);
  OGRFeatureUniquePtr firstRow(layer->GetFeature(1));
  EXPECT_STREQ(firstRow->GetFieldAsString(0), "Zürich Nord");
  EXPECT_EQ(firstRow->GetFieldAsInteger(3), -1234);
}

TEST_F(MITableTest, AThirtySixthTableClosesTheHandleUsedLongestAgo) {
  std::vector<std::unique_ptr<TMITable>> tables;
  for (int i = 0; i < 36; ++i) {
    auto table = std::make_unique<TMITable>();
    table->ColumnNames() = {"ID"};
    table->ColumnTypes() = {"Integer"};
    table->CreateTable(Path(QString("t%1.tab").arg(i)));
    tables.push_back(std::move(table));
  }
  TTableManager& manager = TableManager();
  // At most 35 handles stay open: creating the 36th closed the one used longest ago, that of the
  // first table.
  EXPECT_EQ(manager.OpenHandleCount(), 35);
  EXPECT_FALSE(manager.IsHandleOpen(tables[0]->Handle()));
  EXPECT_TRUE(manager.IsHandleOpen(tables[1]->Handle()));

  // Selecting the first again reopens it for writing, as registered, and closes the second.
  const int oldHandle = tables[0]->Handle();
  tables[0]->Point().SetPoint({1, 2});
  // Writing through the first table reopens it under a new handle, and the second table, now the
  // least recently used, is closed to stay at 35.
  EXPECT_EQ(tables[0]->AddRow("5", tables[0]->Point().Point()), 1);
  EXPECT_NE(tables[0]->Handle(), oldHandle);
  EXPECT_TRUE(manager.IsHandleOpen(tables[0]->Handle()));
  EXPECT_FALSE(manager.IsHandleOpen(tables[1]->Handle()));
  EXPECT_EQ(manager.OpenHandleCount(), 35);

  tables.clear();
  // Destroying the tables closes every handle they held.
  EXPECT_EQ(manager.OpenHandleCount(), 0);
}

TEST_F(MITableTest, OneFileHasOneIdHoweverItsPathIsSpelt) {
  MakeIdTable("same.tab", {{1, {0, 0}}, {2, {1, 1}}});
  // Differs only in case from same.tab; on a case-sensitive file system it is a second file.
  MakeIdTable("SAME.tab", {{3, {0, 0}}});

  // The spelling through sub/.. below then names a directory that exists.
  ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
  TMITable first, second, other;
  const int id = first.OpenRead(Path("same.tab"));
  // The path with ./ and sub/.. names the same file, so the table manager gives back the id
  // already registered.
  EXPECT_EQ(second.OpenRead(dir_.path() + "/./sub/../same.tab"), id);
  EXPECT_NE(other.OpenRead(Path("SAME.tab")), id);  // a file of its own on this system

  // Both objects work, whichever was selected last.
  QStringList values;
  double lat, lon;
  ASSERT_TRUE(second.ReadLocation(2, &values, lat, lon));
  EXPECT_EQ(values, QStringList({"2"}));
  ASSERT_TRUE(first.ReadLocation(1, &values, lat, lon));
  EXPECT_EQ(values, QStringList({"1"}));
  EXPECT_EQ(other.GetRowCount(), 1);

  // Closing one ends the registration for good; the other then names a closed id.
  first.Close();
  EXPECT_EQ(first.VirtualId(), -1);
  // The second object shares the closed id, so any call now throws EMFALTableIDError; its message
  // starts with the id and LastIDSet and runs over four lines.
  const QString message = MessageOf<EMFALTableIDError>([&] { second.GetRowCount(); });
  EXPECT_TRUE(message.startsWith(QString("Invalid virtual table ID requested (%1)\nLastIDSet = ").arg(id))) << message.toStdString();
  EXPECT_EQ(message.count('\n'), 3);
}

TEST_F(MITableTest, RowTextsSplitIntoValues) {
  struct Case {
    QString text;
    QStringList values;
  };
  // Tabs and spaces separate values, and runs of them collapse with nothing kept at the ends.
  // Quotes group a value, "" inside quotes is one quote, and a quoted "" is an empty value. An
  // unclosed quote takes the rest, and text after a closing quote starts a new value. A NUL
  // character ends the text, and empty text gives no value.
  const Case cases[] = {
      {"a\t\"b\"\"c\"\td", {"a", "b\"c", "d"}},
      {"x y", {"x", "y"}},
      {" \t  lead\t\t \ttrail\t", {"lead", "trail"}},
      {"\"\"\t\"in side\"\t12", {"", "in side", "12"}},
      {"\"open", {"open"}},
      {"\"a\"b", {"a", "b"}},
      {QString("cut") + QChar(0) + "\tlost", {"cut"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    QStringList values;
    SplitRowText(c.text, values);
    EXPECT_EQ(values, c.values) << c.text.toStdString();
  }
}

TEST_F(MITableTest, DeletedRowsReadAsAbsent) {
  MakeIdTable("gaps.tab", {{1, {1, 10}}, {2, {-50, 80}}, {3, {3, 30}}});
  {
    Dataset dataset = OpenWithOgr(Path("gaps.tab"), true);
    // The dataset closes at the end of the block, writing the deletion before TMITable opens the
    // file.
    ASSERT_EQ(dataset->GetLayer(0)->DeleteFeature(2), OGRERR_NONE);
  }
  TMITable table;
  const int id = table.OpenRead(Path("gaps.tab"));
  // The deleted row still counts among the rows.
  EXPECT_EQ(table.GetRowCount(), 3);

  mfal::ObjectRecord obj;
  // Fetching a deleted row throws with code 1925, while ReadLocation just answers false.
  EXPECT_EQ(MessageOf<EMFALDeletedRecordError>([&] { table.FetchRow(2, nullptr, obj); }),
            QString("This row (2) has been deleted from table: %1 (row 2 has been deleted) MFAL Code = 1925").arg(id));
  double lat, lon;
  EXPECT_FALSE(table.ReadLocation(2, nullptr, lat, lon));

  double minLat, minLon, maxLat, maxLon;
  // The deleted point (-50, 80) is skipped: otherwise it would set the minimum longitude and the
  // maximum latitude.
  ASSERT_TRUE(table.GetExtents(minLat, minLon, maxLat, maxLon));
  EXPECT_NEAR(minLon, 1, 1e-6);
  EXPECT_NEAR(maxLat, 30, 1e-6);

  // A row beyond the last is a read error with code 1007, and the record is left without an
  // object.
  EXPECT_EQ(MessageOf<EMFALTableReadError>([&] { table.FetchRow(9, nullptr, obj); }),
            QString("Could not fetch row from table: %1 (row 9 is outside rows 1 to 3) MFAL Code = 1007").arg(id));
  EXPECT_EQ(obj.Code, mfal::kObjectNone);
}

TEST_F(MITableTest, AnEmptyTableHasNoExtent) {
  MakeIdTable("empty.tab", {});
  TMITable table;
  table.OpenRead(Path("empty.tab"));
  double minLat = 0, minLon = 0, maxLat = 0, maxLon = 0;
  // With no row the scan leaves its starting values: minima at 90 and 180, maxima at -90 and -180.
  EXPECT_FALSE(table.GetExtents(minLat, minLon, maxLat, maxLon));
  EXPECT_EQ(minLat, 90);
  EXPECT_EQ(minLon, 180);
  EXPECT_EQ(maxLat, -90);
  EXPECT_EQ(maxLon, -180);
}

TEST_F(MITableTest, FailuresNameTheTableAndTheLibraryReason) {
  TMITable table;
  const QString missing = Path("missing.tab");
  // The message quotes the path and repeats it in the library's reason; the failed open leaves the
  // table without an id.
  EXPECT_EQ(MessageOf<EMFALTableError>([&] { table.OpenRead(missing); }),
            QString("Could not open table \"%1\" (%1: No such file or directory) MFAL Code = 1002").arg(missing));
  EXPECT_EQ(table.VirtualId(), -1);

  table.ColumnNames() = {"Amount", "Blob"};
  table.ColumnTypes() = {"Decimal (7,2)", "Blob (3)"};
  // The column is named upper-cased as created, and the type text "Blob (3)" is refused with its
  // code 0.
  EXPECT_EQ(MessageOf<EMFALTableError>([&] { table.CreateTable(Path("bad.tab")); }),
            QString("Could not create table \"%1\" (column BLOB: type code 0 is not a column type) MFAL Code = 1005")
                .arg(Path("bad.tab")));

  table.ColumnNames() = {"Amount"};
  table.ColumnTypes() = {"Decimal (7,2)"};
  const int id = table.CreateTable(Path("amounts.tab"));
  const mfal::ObjectRecord& point = table.Point().Point();
  // 123456.789 does not fit Decimal (7,2) while 1234.56 does; the refusal is an edit error with
  // code 1009.
  EXPECT_EQ(MessageOf<EMFALTableEditError>([&] { table.AddRow("123456.789", point); }),
            QString("AddRowS Error: Could not add row to table: %1 (column AMOUNT Decimal (7,2): \"123456.789\" "
                    "is too wide for the column) MFAL Code = 1009").arg(id));
  EXPECT_EQ(table.AddRow("1234.56", point), 1);  // nothing of the refused row was kept

  TMITable unbound;
  // A table never opened holds id -1, and AddRow reports it as an invalid id inside its edit
  // error.
  EXPECT_TRUE(MessageOf<EMFALTableEditError>([&] { unbound.AddRow("1", point); })
                  .startsWith("AddRowS Error: Invalid virtual table ID requested (-1)\n"));
}

}  // namespace
}  // namespace quorvan
