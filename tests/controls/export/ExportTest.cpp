// The Export control: each text grid format written byte for byte from a small map, round trips
// through the Import control and through GDAL, its members and failures in process, and a
// run through qv-invoke.

#include "controls/export/Export.h"

#include <gdal.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <random>

#include "controls/common/ControlIds.h"
#include "controls/common/OutsideControlIds.h"
#include "controls/export/ExportXCtrl.h"
#include "controls/import/ImportXCtrl.h"
#include "tests/support/ControlCases.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/InProcessControl.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
using quorvan::test::ControlCase;
namespace ids = controls::export_;

// Code that Export returns when a property refuses its value: an empty map or file name, or an
// output file that cannot be created. The failure cases below show this, while failures met while
// reading the map or writing the file return kExecFailure.
constexpr SCODE kInitFailure = controls::scode_InitializationFailure;
constexpr SCODE kExecFailure = controls::scode_ExecutionFailure;
// Passed as the null value for the Surfer cases, and written as 1.70141e+38 in the Surfer text
// expected below.
constexpr float kSurferNull = 1.70141e38f;

// A map's header: its title, its cell size, and its lower-left and upper-right corners.
// ExportRoundTrip reads the corners as degrees and the cell size as metres, so the cell size need
// not match the corners' spacing.
struct Georeference {
  const char* title;
  double cellSize, llx, lly, urx, ury;
};

// Writes `cells` row-major, where index row * columns + column. Row 0 is the north row: the
// default export puts y 1 on cells 3 to 5, the second stored row.
void WriteGeoMap(const fs::path& path, int rows, int columns, const std::vector<double>& cells, const Georeference& g) {
  Varray map(rows, columns);
  // ASSERT in a void helper only returns from this helper; the calling test goes on and fails
  // later on the missing file.
  ASSERT_TRUE(map.OpenVFile(path.string(), V_CREATE));
  map.SetMapTitle(g.title);
  map.SetCellSize(g.cellSize);
  map.SetLLX(g.llx);
  map.SetLLY(g.lly);
  map.SetURX(g.urx);
  map.SetURY(g.ury);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) map.SetCell(cells[std::size_t(row) * columns + column], row, column);
  map.CloseVFile();
}

class ExportControl : public test::InProcessControl<CExportXCtrl> {
 protected:
  void SetUp() override {
    InProcessControl::SetUp();
    // Corners (10, 20) and (13, 22) with cell size 1 give three columns of width 1 and two rows of
    // height 1. The null at the top right is the one cell each expected text writes with the null
    // value. The cells' range, -2 to 6.25, is what the headers state as MIN and MAX.
    WriteGeoMap(folder_ / "elev.v", 2, 3, {1.5, -2, N, 4, 5, 6.25}, {"Elev Map", 1, 10, 20, 13, 22});
  }
  // Rows and Columns must agree with the map's own header; the "other dimensions" case shows a
  // mismatch failing the export.
  void Prepare(DispatchDriver& c, const char* map = "elev.v", int rows = 2, int columns = 3) const {
    c.Put(ids::Rows, Variant(std::int16_t(rows)));
    c.Put(ids::Columns, Variant(std::int16_t(columns)));
    c.Put(ids::ExportMap, Variant(Path(map)));
    c.Put(ids::OutFile, Variant(Path("out.txt")));
  }
  // Exports elev.v with the control's defaults changed by `change`; the file's text.
  std::string Export(const std::function<void(DispatchDriver&)>& change) {
    // A new control for each call, so no property set for an earlier case carries into the next.
    DispatchDriver control(ComPtr<IDispatch>::Share(new CExportXCtrl));
    Prepare(control);
    change(control);
    // The text is read even when Export fails, so a failure also shows as a text mismatch.
    EXPECT_EQ(control.Call(ids::Export).ToInt32(), 0);
    return ReadText(folder_ / "out.txt");
  }
};

TEST_F(ExportControl, FormatsByteForByte) {
  WriteGeoMap(folder_ / "tall.v", 2, 3, {1.5, -2, N, 4, 5, 6.25}, {"Elev Map", 30, 10, 20, 11.5, 23});
  // format(f) builds a change that sets only Format, so cases can combine it with their own
  // changes.
  auto format = [](std::int32_t f) { return [f](DispatchDriver& c) { c.Put(ids::Format, Variant(f)); }; };
  const struct {
    const char* name;
    std::vector<std::function<void(DispatchDriver&)>> changes;
    const char* text;
  } cases[] = {
      {"points, the defaults", {}, "1 1 4\n2 1 5\n3 1 6.25\n1 2 1.5\n2 2 -2\n3 2 3.4e+38\n"},
      {"points from 0, rows from the top, commas",
       {[](DispatchDriver& c) {
         // Zero-relative x and y with the origin off count from the top-left cell, so the first
         // point is 0,0,1.5; CSV swaps the spaces for commas.
         c.Put(ids::ZeroRelative, Variant(true));
         c.Put(ids::Origin, Variant(false));
         c.Put(ids::CSV, Variant(true));
       }},
       "0,0,1.5\n1,0,-2\n2,0,3.4e+38\n0,1,4\n1,1,5\n2,1,6.25\n"},
      {"bare, the bottom row first", {format(ExportBARE)}, "4 5 6.25\n1.5 -2 3.4e+38\n"},
      {"bare with a header",
       {format(ExportBARE),
        [](DispatchDriver& c) {
          // The header replaces the space in the title with an underscore (Elev_Map). The null
          // value -9999 appears both on the NULL line and in place of the null cell.
          c.Put(ids::Header, Variant(true));
          c.Put(ids::NullValue, Variant(-9999.0f));
        }},
       "MAPNAME Elev_Map\nNCOLS 3 NROWS 2\nORIGIN 1\nCARTESIAN\nMIN -2 MAX 6.25\nLLX 10 LLY 20\nURX 13 URY 22\n"
       "NULL -9999\nCELLSIZE 1\n4 5 6.25\n1.5 -2 -9999\n"},
      {"bare, matrix, named, two values a line",
       {format(ExportBARE),
        [](DispatchDriver& c) {
          // With the origin off, rows run top first and the header says MATRIX instead of
          // CARTESIAN. OutMapName replaces the title. With two values a line, each three-cell row
          // wraps into lines of 2 and 1, and each row starts on a new line.
          c.Put(ids::Origin, Variant(false));
          c.Put(ids::Header, Variant(true));
          c.Put(ids::ZeroRelative, Variant(true));
          c.Put(ids::OutMapName, Variant("Height"));
          c.Put(ids::ColumnsPerOutputLine, Variant(2.0f));
        }},
       "MAPNAME Height\nNCOLS 3 NROWS 2\nORIGIN 0\nMATRIX\nMIN -2 MAX 6.25\nLLX 10 LLY 20\nURX 13 URY 22\n"
       "NULL 3.4e+38\nCELLSIZE 1\n1.5 -2\n3.4e+38\n4 5\n6.25\n"},
      // Surfer's nodes are the cells' centres.
      {"Surfer, commas and origin ignored",
       {format(ExportSURFER),
        [](DispatchDriver& c) {
          // CSV and the origin have no effect on the Surfer text: spaces, bottom row first. The x
          // range 10.5 to 12.5 and the y range 20.5 to 21.5 are the centres of the outer cells,
          // half a cell in from the corners.
          c.Put(ids::NullValue, Variant(kSurferNull));
          c.Put(ids::CSV, Variant(true));
          c.Put(ids::Origin, Variant(false));
        }},
       "DSAA\n3 2\n10.5 12.5\n20.5 21.5\n-2 6.25\n4 5 6.25\n1.5 -2 1.70141e+38\n"},
      {"ESRI grid", {format(ExportGRID), [](DispatchDriver& c) { c.Put(ids::NullValue, Variant(-9999.0f)); }},
       "ncols 3\nnrows 2\nxllcorner 10\nyllcorner 20\ncellsize 1\nNODATA_value -9999\n1.5 -2 -9999\n4 5 6.25\n"},
      // Cells taller than wide in degrees, and a cell size in metres that is no part of the file.
      {"ESRI grid of cells that are not square",
       {format(ExportGRID), [this](DispatchDriver& c) { c.Put(ids::ExportMap, Variant(Path("tall.v"))); }},
       "ncols 3\nnrows 2\nxllcorner 10\nyllcorner 20\ndx 0.5\ndy 1.5\nNODATA_value 3.4e+38\n1.5 -2 3.4e+38\n"
       "4 5 6.25\n"},
  };
  // Each case applies its changes in order after Prepare, so a later change overrides an earlier
  // one on the same property.
  for (const auto& c : cases) {
    // Names the case in any failure message, since all cases share one loop.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Export([&](DispatchDriver& control) {
                for (const auto& change : c.changes) change(control);
              }),
              c.text);
  }
}

TEST_F(ExportControl, NumbersIgnoreADecimalCommaLocale) {
  // Copied into a string, because the text setlocale returns may be overwritten by the next
  // setlocale call.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  const std::string text = Export([](DispatchDriver& c) {
    c.Put(ids::Format, Variant(std::int32_t{ExportBARE}));
    c.Put(ids::Header, Variant(true));
    c.Put(ids::NullValue, Variant(-0.5f));
  });
  // The earlier locale is restored right after the export, so the comparison and later tests run
  // under it again.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(text,
            "MAPNAME Elev_Map\nNCOLS 3 NROWS 2\nORIGIN 1\nCARTESIAN\nMIN -2 MAX 6.25\nLLX 10 LLY 20\nURX 13 URY 22\n"
            "NULL -0.5\nCELLSIZE 1\n4 5 6.25\n1.5 -2 -0.5\n");
}

// A map with a zero cell size and zero corners: the corners come from the cell indices with unit
// cells. Three columns give x centres 0.5 to 2.5, and two rows give y 0.5 to 1.5.
TEST_F(ExportControl, CornersFromTheCellsWhenTheMapHasNone) {
  WriteGeoMap(folder_ / "bare.v", 2, 3, {1, 2, 3, 4, 5, 6}, {"", 0, 0, 0, 0, 0});
  DispatchDriver control(ComPtr<IDispatch>::Share(new CExportXCtrl));
  Prepare(control, "bare.v");
  control.Put(ids::Format, Variant(std::int32_t{ExportSURFER}));
  ASSERT_EQ(control.Call(ids::Export).ToInt32(), 0);
  EXPECT_EQ(ReadText(folder_ / "out.txt"), "DSAA\n3 2\n0.5 2.5\n0.5 1.5\n1 6\n4 5 6\n1 2 3\n");
}

// A 30 x 7 map of random values and nulls, as the program's maps are georeferenced: corners in
// degrees, the cell size in metres.
class ExportRoundTrip : public ExportControl {
 protected:
  // With kRows and kColumns unequal, the 0.25-degree square of kGeo gives cells 0.25/7 wide and
  // 0.25/30 tall, so they are not square.
  static constexpr int kRows = 30;
  static constexpr int kColumns = 7;
  static constexpr Georeference kGeo{"Yield", 30, -117.25, 33.5, -117.0, 33.75};

  void SetUp() override {
    ExportControl::SetUp();
    std::mt19937 random(11);
    std::uniform_real_distribution<double> value(-1000, 1000);
    // Every ninth cell, starting at index 4, is null. Values are rounded to float before they are
    // stored, so cells_ holds the same values the map can give back.
    for (int i = 0; i < kRows * kColumns; ++i) cells_.push_back(i % 9 == 4 ? N : float(value(random)));
    WriteGeoMap(folder_ / "map.v", kRows, kColumns, cells_, kGeo);
  }
  // `change` runs last, so it can override the format and null value as well as set other
  // properties.
  void ExportAs(std::int32_t format, float null, const std::function<void(DispatchDriver&)>& change = {}) {
    DispatchDriver control(ComPtr<IDispatch>::Share(new CExportXCtrl));
    Prepare(control, "map.v", kRows, kColumns);
    control.Put(ids::Format, Variant(format));
    control.Put(ids::NullValue, Variant(null));
    if (change) change(control);
    ASSERT_EQ(control.Call(ids::Export).ToInt32(), 0);
  }

  std::vector<double> cells_;
};

TEST_F(ExportRoundTrip, ThroughTheImportControl) {
  namespace in = controls::import;
  const struct {
    const char* name;
    std::int32_t exportFormat;
    std::int32_t importFormat;
    float null;
    bool header;
    bool origin;
  } cases[] = {
      {"bare, bottom row first", ExportBARE, ImportBARE, -9999, false, true},
      {"bare, top row first, with its header", ExportBARE, ImportBARE, 3.4e38f, true, false},
      {"ESRI grid", ExportGRID, ImportGRID, -9999, false, true},
      {"Surfer grid", ExportSURFER, ImportSURFER, kSurferNull, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExportAs(c.exportFormat, c.null, [&](DispatchDriver& e) {
      e.Put(ids::Header, Variant(c.header));
      e.Put(ids::Origin, Variant(c.origin));
      e.Put(ids::ColumnsPerOutputLine, Variant(3.0f));
    });
    // As the engine imports into the same map set: its corner and cell size given, so any
    // disagreement with the file would be a warning and the result 1.
    DispatchDriver import(ComPtr<IDispatch>::Share(new CImportXCtrl));
    // Only a bare file without a header leaves out its dimensions, so only then are Rows and
    // Columns given. Otherwise they are 0, and the import must read them from the file and report
    // them back, as the checks after Import show.
    const bool sized = c.exportFormat == ExportBARE && !c.header;
    import.Put(in::Rows, Variant(std::int16_t(sized ? kRows : 0)));
    import.Put(in::Columns, Variant(std::int16_t(sized ? kColumns : 0)));
    import.Put(in::FromFile, Variant(Path("out.txt")));
    import.Put(in::Format, Variant(c.importFormat));
    import.Put(in::NullValue, Variant(c.null));
    import.Put(in::Origin, Variant(c.origin));
    import.Put(in::LLXCoordinate, Variant(float(kGeo.llx)));
    import.Put(in::LLYCoordinate, Variant(float(kGeo.lly)));
    // The engine hands over the map set's cell height in degrees, as the files state it.
    import.Put(in::CellSize, Variant(float((kGeo.ury - kGeo.lly) / kRows)));
    import.Put(in::ForMap, Variant(Path("back.v")));
    // A result of 0 and an empty error stack mean that the file's corner and cell size matched the
    // ones given, with no warning.
    EXPECT_EQ(import.Call(in::Import).ToInt32(), 0);
    test::ExpectRecords(test::PopErrors(import, in::ErrorStack), {});
    EXPECT_EQ(import.Get(in::Rows).ToInt32(), kRows);
    EXPECT_EQ(import.Get(in::Columns).ToInt32(), kColumns);
    // Null cells must come back as nulls and every other cell unchanged.
    ExpectCells(ReadMap(folder_ / "back.v", kRows, kColumns), cells_, c.name);
  }
}

TEST_F(ExportRoundTrip, ThroughGdal) {
  GDALAllRegister();
  const struct {
    const char* name;
    std::int32_t format;
    float null;
    const char* driver;
  } cases[] = {
      {"ESRI grid", ExportGRID, -9999, "AAIGrid"},
      {"Surfer grid", ExportSURFER, kSurferNull, "GSAG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Four values a line, so each seven-cell row wraps and GDAL must join the wrapped lines into
    // one row.
    ExportAs(c.format, c.null, [](DispatchDriver& e) { e.Put(ids::ColumnsPerOutputLine, Variant(4.0f)); });
    // The driver is named so that the file's own layout, not its extension, is checked.
    const char* const drivers[] = {c.driver, nullptr};
    // The driver list ends with nullptr, as GDALOpenEx requires.
    GDALDatasetH dataset = GDALOpenEx(Path("out.txt").c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, drivers, nullptr, nullptr);
    ASSERT_NE(dataset, nullptr) << CPLGetLastErrorMsg();
    EXPECT_EQ(GDALGetRasterXSize(dataset), kColumns);
    EXPECT_EQ(GDALGetRasterYSize(dataset), kRows);
    // Placed where the map lies: its corners, and cells of their width and height (not the
    // cell size in metres, nor Surfer's nodes on the corners).
    double transform[6];
    ASSERT_EQ(GDALGetGeoTransform(dataset, transform), CE_None);
    // transform[0] is the west edge and transform[3] the north edge, so they must equal llx and
    // ury.
    EXPECT_NEAR(transform[0], kGeo.llx, 1e-12);
    EXPECT_NEAR(transform[3], kGeo.ury, 1e-12);
    // Cell width (-117.0 - -117.25) / 7 and a negative height of 0.25 / 30, since the rows run
    // south from the north edge.
    EXPECT_NEAR(transform[1], (kGeo.urx - kGeo.llx) / kColumns, 1e-14);
    EXPECT_NEAR(transform[5], -(kGeo.ury - kGeo.lly) / kRows, 1e-14);
    // Checks that the far edges land on urx and lly, so no half-cell shift of Surfer's node layout
    // remains.
    EXPECT_NEAR(transform[0] + kColumns * transform[1], kGeo.urx, 1e-12);
    EXPECT_NEAR(transform[3] + kRows * transform[5], kGeo.lly, 1e-12);
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    int hasNoData = 0;
    // The file must declare a no-data value so that the null cells can be compared with it
    // exactly.
    const double noData = GDALGetRasterNoDataValue(band, &hasNoData);
    EXPECT_TRUE(hasNoData);
    std::vector<double> read(std::size_t(kRows) * kColumns);
    ASSERT_EQ(GDALRasterIO(band, GF_Read, 0, 0, kColumns, kRows, read.data(), kColumns, kRows, GDT_Float64, 0, 0),
              CE_None);
    // GDAL's row 0 is the north row, as the map's.
    for (std::size_t i = 0; i < read.size(); ++i) {
      // Non-null cells are compared after rounding to float, the precision held in cells_.
      if (IsNullCell(cells_[i]))
        EXPECT_EQ(read[i], noData) << "cell " << i;
      else
        EXPECT_EQ(float(read[i]), float(cells_[i])) << "cell " << i;
    }
    GDALClose(dataset);
  }
}

TEST_F(ExportControl, MembersAndRefusals) {
  test::ExpectMembers(CExportXCtrl::Table(),
                      {{1, "ErrorStack", MemberKind::Property, VarType::Empty},
                       {2, "Rows", MemberKind::Property, VarType::Int16},
                       {3, "Columns", MemberKind::Property, VarType::Int16},
                       {4, "ExportMap", MemberKind::Property, VarType::Text},
                       {5, "Format", MemberKind::Property, VarType::Int32},
                       {6, "CSV", MemberKind::Property, VarType::Bool},
                       {7, "NullValue", MemberKind::Property, VarType::Float},
                       {8, "Header", MemberKind::Property, VarType::Bool},
                       {9, "OutFile", MemberKind::Property, VarType::Text},
                       {10, "ZeroRelative", MemberKind::Property, VarType::Bool},
                       {11, "ColumnsPerOutputLine", MemberKind::Property, VarType::Float},
                       {12, "Origin", MemberKind::Property, VarType::Bool},
                       {13, "OutMapName", MemberKind::Property, VarType::Text},
                       {14, "Export", MemberKind::Method, VarType::Int32}},
                      15u);
  DispatchDriver control(ComPtr<IDispatch>::Share(new CExportXCtrl));
  // The defaults: point format, the Cartesian origin, spaces, and 3.4e38 as the null value, as the
  // first byte-for-byte case shows.
  EXPECT_EQ(control.Get(ids::Format).ToInt32(), ExportPOINT);
  EXPECT_TRUE(control.Get(ids::Origin).ToBool());
  EXPECT_FALSE(control.Get(ids::CSV).ToBool());
  EXPECT_FLOAT_EQ(control.Get(ids::NullValue).ToFloat(), 3.4e38f);
  // 4, one past the 3 that gives an ESRI grid in the module run, is refused, and so is -1.
  EXPECT_EQ(test::PutCode(control, ids::Format, Variant(std::int32_t{4})), kInvalidPropertyValue);
  EXPECT_EQ(test::PutCode(control, ids::Format, Variant(std::int32_t{-1})), kInvalidPropertyValue);
}

TEST_F(ExportControl, FailuresKeepAnEarlierFile) {
  // After every case the folder must hold only these entries, so no failure leaves a new or staged
  // file.
  const std::vector<std::string> files{"elev.v", "out.txt"};
  const std::vector<ControlCase> cases{
      {"no map", [](DispatchDriver& c) { c.Put(ids::ExportMap, Variant(std::string())); }, kInitFailure,
       {"Fatal Error: Export::SetExportMap (Map to export not identified)"}, files},
      {"no file", [](DispatchDriver& c) { c.Put(ids::OutFile, Variant(std::string())); }, kInitFailure,
       {"Fatal Error: Export::SetOutFile (Output file not identified)"}, files},
      {"file over a folder", [this](DispatchDriver& c) { c.Put(ids::OutFile, Variant(Path(""))); }, kInitFailure,
       {"*Failed to create file"}, files},
      {"missing map", [this](DispatchDriver& c) { c.Put(ids::ExportMap, Variant(Path("none.v"))); }, kExecFailure,
       {"*Failed to open file"}, files},
      {"other dimensions", [](DispatchDriver& c) { c.Put(ids::Rows, Variant(std::int16_t{3})); }, kExecFailure,
       {"*Dimensions in file header don't match VArray"}, files},
  };
  // Rewrites out.txt with a known text, so each case can show that its failure did not replace or
  // truncate it.
  auto restore = [this] { std::ofstream(folder_ / "out.txt") << "earlier\n"; };
  test::RunControlCases<CExportXCtrl>(cases, folder_.Path(), [this](DispatchDriver& c) { Prepare(c); }, restore);
  // The earlier text is still there after the last case.
  EXPECT_EQ(ReadText(folder_ / "out.txt"), "earlier\n");
}

// A file size limit makes the writes fail part way: the run fails and the earlier file stays,
// with no staged file left beside it.
TEST_F(ExportRoundTrip, AFailedWriteKeepsTheEarlierFile) {
  std::ofstream(folder_ / "out.txt") << "earlier\n";
  DispatchDriver control(ComPtr<IDispatch>::Share(new CExportXCtrl));
  Prepare(control, "map.v", kRows, kColumns);
  control.Put(ids::Format, Variant(std::int32_t{ExportGRID}));
  // The old limit is kept so it can be restored right after the call, before anything else in the
  // process writes.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Ignoring SIGXFSZ makes a write past the limit fail with EFBIG instead of ending the process.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = old;
  // 1000 bytes, less than the grid text of the 30 x 7 map, so the writes fail part way through.
  limited.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const std::int32_t result = control.Call(ids::Export).ToInt32();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, kExecFailure);
  // The message carries the system's text for EFBIG, so the failure is shown to come from the size
  // limit.
  test::ExpectRecords(test::PopErrors(control, ids::ErrorStack),
                      {"Fatal Error: Export::ExecuteExport (Failed writing to file " + Path("out.txt") + " (" +
                       std::strerror(EFBIG) + "))"});
  EXPECT_EQ(ReadText(folder_ / "out.txt"), "earlier\n");
  // No staged file is left beside out.txt, and out.txt is unchanged.
  EXPECT_EQ(SortedEntries(folder_.Path()), (std::vector<std::string>{"elev.v", "map.v", "out.txt"}));
}

TEST(ExportModule, RunsThroughInvoke) {
  test::RegisteredModule module;
  ASSERT_TRUE(module.Registered());
  test::TempFolder folder;
  WriteMap(folder / "temp1.v", 1, 2, {7, N});
  const std::string out = (folder / "elev.asc").string();
  // Each "name=value" sets a property and the bare "Export" calls the method. The output line
  // gives the method's result in hex.
  const auto run = module.Invoke("KLYN.KLYNExportXCtrl.1",
                                 {"Rows=1", "Columns=2", "ExportMap=" + (folder / "temp1.v").string(), "Format=3",
                                  "NullValue=-9999", "OutFile=" + out, "Export"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Export -> 0x00000000\n");
  // Format 3 gives the ESRI grid. A map with no georeference is written with corners 0 0 and cell
  // size 1, and its null cell as -9999.
  EXPECT_EQ(ReadText(out), "ncols 2\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n7 -9999\n");
}

}  // namespace
}  // namespace quorvan
