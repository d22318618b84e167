/*
 * Drives the import control through its dispatch interface, as a host does, and checks the grid
 * file it writes, the properties it leaves behind and the module error records it adds. Each test
 * writes input text into a temporary folder. Run resets the control, sets the grid and file
 * properties and calls Import, and VFileBytes reads the result back for its cells, corners and
 * statistics. Module error records are kept outside the control, so the fixture clears them around
 * each test and tests pop them after each run; this keeps one case's records out of the next. The
 * last test calls the Import operation directly, for inputs the control refuses before they reach
 * it.
 */
#include "controls/import/Import.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <clocale>
#include <csignal>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "controls/common/ModuleErrors.h"
#include "controls/import/ImportXCtrl.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/VFileBytes.h"

namespace quorvan {
namespace {

namespace fs = std::filesystem;
using namespace automation;
using test::kNullBits;
using test::VFileBytes;

// Compared with == only to pick out null entries. The map's null cells themselves are checked by
// their bit pattern.
constexpr double N = NullCellValue;  // a null cell in a table of expected cells

// Compares cells in row-major order, so entry i is at row i / Columns and column i % Columns. The
// size check comes first so that a wrong grid size stops the test before any out-of-range cell is
// read.
void ExpectCells(const VFileBytes& map, const std::vector<double>& expected, const std::string& what) {
  ASSERT_EQ(std::size_t(map.Rows()) * map.Columns(), expected.size()) << what;
  EXPECT_EQ(map.Size(), map.ExpectedSize()) << what;
  const std::vector<float> cells = map.Cells();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == N)
      EXPECT_EQ(map.CellBits(int(i / map.Columns()), int(i % map.Columns())), kNullBits) << what << ", cell " << i;
    else
      EXPECT_EQ(cells[i], static_cast<float>(expected[i])) << what << ", cell " << i;
  }
}

// The control, driven through its dispatch interface as a host drives it.
class ImportTest : public ::testing::Test {
 protected:
  // Records are cleared when the fixture is built and again when it is destroyed, so records from
  // another test never reach this one and this test's records never reach the next.
  ImportTest() : control(ComPtr<IDispatch>::Share(new CImportXCtrl)) { ClearModuleErrors(); }
  ~ImportTest() override { ClearModuleErrors(); }

  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = folder / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // From the defaults, with Rows and Columns 0 unless `properties` set them.
  SCODE Run(const std::string& text, ImportFormat format, std::vector<std::pair<const char*, Variant>> properties = {}) {
    // Resetting first means each run starts from the defaults. Properties from an earlier run or
    // case never carry over.
    Face()->ResetState();
    control.Put("Rows", Variant(std::int16_t{0}));
    control.Put("Columns", Variant(std::int16_t{0}));
    // The input is always rewritten to in.txt. ExpectNoResult relies on in.txt being the only file
    // a run is meant to leave when it fails.
    control.Put("FromFile", Variant(Write("in.txt", text).string()));
    control.Put("ForMap", Variant(out.string()));
    control.Put("Format", Variant(std::int32_t{format}));
    // The extra properties are set after the defaults, so a case can override the 0 Rows and
    // Columns or the format.
    for (auto& [name, value] : properties) control.Put(name, value);
    return control.Call("Import").ToInt32();
  }

  ComPtr<IControlObject> Face() const {
    return ComPtr<IDispatch>::Share(control.Object()).As<IControlObject>();
  }
  float Float(const char* name) const { return control.Get(name).ToFloat(); }
  int Int(const char* name) const { return control.Get(name).ToInt32(); }

  // Nothing but the inputs is left in the folder.
  void ExpectNoResult(const std::string& what) {
    EXPECT_FALSE(fs::exists(out)) << what;
    std::set<std::string> names;
    // This catches both the result and any temporary file a failed run might leave beside it.
    for (const auto& entry : fs::directory_iterator(folder.Path())) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"in.txt"}) << what;
  }

  test::TempFolder folder;
  fs::path out = folder / "out.v";
  DispatchDriver control;
};

// A map text header that declares 3 rows and 2 columns, a null value of -1 and corners
// (10,20)–(12,23). The orientation line is filled in by WithOrientation.
const std::string kMapHeader =
    "MAPNAME Ignored\n"
    "NCOLS 2 NROWS 3\n"
    "ORIGIN 1\n"
    "%ORIENTATION%\n"
    "MIN 1 MAX 6\n"
    "LLX 10 LLY 20\n"
    "URX 12 URY 23\n"
    "NULL -1\n"
    "CELLSIZE 1\n";

std::string WithOrientation(const std::string& orientation) {
  std::string text = kMapHeader;
  // The 13 is the length of "%ORIENTATION%": one percent sign, eleven letters and one more percent
  // sign.
  text.replace(text.find("%ORIENTATION%"), 13, orientation);
  return text;
}

TEST_F(ImportTest, MembersAndDispatchIds) {
  constexpr auto P = MemberKind::Property;
  constexpr auto M = MemberKind::Method;
  // The dispatch ids must stay stable for hosts. The last argument, 18, is the number of members
  // the table must hold, so an extra member fails the test.
  test::ExpectMembers(CImportXCtrl::Table(),
                      {{1, "ErrorStack", P, VarType::Object},
                       {2, "Rows", P, VarType::Int16},
                       {3, "Columns", P, VarType::Int16},
                       {4, "ForMap", P, VarType::Text},
                       {5, "FromFile", P, VarType::Text},
                       {6, "Format", P, VarType::Int32},
                       {7, "NullValue", P, VarType::Float},
                       {8, "MapName", P, VarType::Text},
                       {9, "LLXCoordinate", P, VarType::Float},
                       {10, "LLYCoordinate", P, VarType::Float},
                       {11, "URXCoordinate", P, VarType::Float},
                       {12, "URYCoordinate", P, VarType::Float},
                       {13, "CellSize", P, VarType::Float},
                       {14, "Origin", P, VarType::Bool},
                       {15, "Import", M, VarType::Int32},
                       {16, "ImportA", M, VarType::Int32},
                       {17, "CancelA", M, VarType::Int32},
                       {-552, "AboutBox", M, VarType::Empty}},
                      18);
}

// A text grid that begins with a UTF-8 byte-order mark, as some editors write one.
TEST_F(ImportTest, AByteOrderMarkIsSkipped) {
  const struct {
    const char* name;
    std::string text;
    ImportFormat format;
  } cases[] = {
      {"bare", "\xEF\xBB\xBF" "1 2\n3 4\n", ImportBARE},
      {"bare with a header", "\xEF\xBB\xBF" + WithOrientation("MATRIX") + "1 2\n3 4\n5 6\n", ImportBARE},
      {"ESRI", "\xEF\xBB\xBF" "ncols 2\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -1\n1 2\n3 4\n",
       ImportGRID},
      {"Surfer", "\xEF\xBB\xBF" "DSAA\n2 2\n0 1\n0 1\n1 4\n3 4\n1 2\n", ImportSURFER},
  };
  for (const auto& c : cases) {
    // Only a bare file without a header needs its grid given. Origin false puts the first value in
    // the top row.
    const bool sized = c.format == ImportBARE && c.text.find("MAPNAME") == std::string::npos;
    EXPECT_EQ(Run(c.text, c.format,
                  sized ? std::vector<std::pair<const char*, Variant>>{{"Rows", Variant(std::int16_t{2})},
                                                                       {"Columns", Variant(std::int16_t{2})},
                                                                       {"Origin", Variant(false)}}
                        : std::vector<std::pair<const char*, Variant>>{}),
              0)
        << c.name << ": " << ::testing::PrintToString(test::PopModuleErrors());
    // Each case puts the value 1 at row 0, column 0. In the Surfer case the rows are filled bottom
    // row first, so the last data line "1 2" is the top row.
    EXPECT_EQ(VFileBytes(out).Cell(0, 0), 1) << c.name;
  }
}

// A grid that declares the largest size and holds no value fails at once: no result is made
// (so none is written or scanned), and the end of the file is the one thing reported.
TEST_F(ImportTest, AnEmptyHugeGridCostsNothing) {
  const std::string text = "ncols 32767\nnrows 32767\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -1\n";
  // The run happens in a child process, so the file-size limit and the ignored signal never affect
  // this process. A non-empty returned text lists what went wrong.
  const std::string answer = test::InChild([&] {
    // A 4 GiB result could not even be made here.
    ::signal(SIGXFSZ, SIG_IGN);
    // Sets a file-size limit of 1 MiB (1 << 20 = 1048576 bytes), far below any result this grid
    // could fill, so a run that tried to write the result would show up as a different failure.
    const rlimit limit{1 << 20, 1 << 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string findings;
    if (Run(text, ImportGRID) != static_cast<SCODE>(0x80040004)) findings += "the run did not fail\n";
    const auto records = test::PopModuleErrors();
    if (records != std::vector<std::string>{"Fatal Error: Import::DoGridASCII (Forced to stop by end-of-file)"})
      findings += "records: " + ::testing::PrintToString(records) + "\n";
    return findings;
  });
  EXPECT_EQ(answer, "");
  // This check runs in the parent: the child's run must not have left a file in the shared folder.
  ExpectNoResult("an empty huge grid");
}

TEST_F(ImportTest, BareFileWithHeaderTakesItsGridOrientationAndNullValue) {
  struct Case {
    const char* orientation;
    std::vector<double> cells;  // file order: row 0 is the top row
  };
  // The file lines are 1 2 / 3 -1 / 5 6, and the header's NULL -1 makes -1 null. CARTESIAN puts
  // the first line at the bottom, so the top row is 5 6, while MATRIX keeps the file order.
  const Case cases[] = {{"CARTESIAN", {5, 6, 3, N, 1, 2}}, {"MATRIX", {1, 2, 3, N, 5, 6}}};
  for (const Case& c : cases) {
    ASSERT_EQ(Run(WithOrientation(c.orientation) + "1 2\n3 -1\n5 6\n", ImportBARE,
                  {{"MapName", Variant("Elev")}, {"Origin", Variant(c.orientation[0] == 'M')}}),
              0)
        << test::PopModuleErrors().front();
    const VFileBytes map(out);
    ExpectCells(map, c.cells, c.orientation);
    EXPECT_EQ(map.Title(), "Elev");
    EXPECT_EQ(map.LLX(), 10);
    EXPECT_EQ(map.LLY(), 20);
    EXPECT_EQ(map.URX(), 12);
    EXPECT_EQ(map.URY(), 23);
    EXPECT_EQ(map.CellSize(), 1);
    EXPECT_EQ(map.Maximum(), 6);
    EXPECT_EQ(map.Minimum(), 1);
    // There are five non-null cells: 1+2+3+5+6 = 17, and 17/5 = 3.4.
    EXPECT_EQ(map.Mean(), 17.0 / 5);
    EXPECT_EQ(map.Modified(), 0);
    EXPECT_EQ(map.Scratch(), 0);
    // The host learns the file's grid from the properties.
    EXPECT_EQ(Int("Rows"), 3);
    EXPECT_EQ(Int("Columns"), 2);
    EXPECT_EQ(Float("LLXCoordinate"), 10);
    EXPECT_EQ(Float("LLYCoordinate"), 20);
    EXPECT_EQ(Float("URXCoordinate"), 12);
    EXPECT_EQ(Float("URYCoordinate"), 23);
    EXPECT_EQ(Float("CellSize"), 1);
    EXPECT_TRUE(test::PopModuleErrors().empty());
  }
}

TEST_F(ImportTest, BareFileWithoutHeaderFillsTheGivenGrid) {
  // Origin at the bottom: the first value goes to the bottom row; values and lines need not
  // match rows; tokens after the last cell are not read.
  ASSERT_EQ(Run("1 2\r\n3,4\t5\r\n\r\n6 not-read\n", ImportBARE,
                {{"Rows", Variant(std::int16_t{2})}, {"Columns", Variant(std::int16_t{3})}}),
            0)
      << test::PopModuleErrors().front();
  // Origin at the bottom means 1 2 3 fill the bottom row (row 1) and 4 5 6 fill row 0. The table
  // is in file order, so it reads {4, 5, 6, 1, 2, 3}.
  ExpectCells(VFileBytes(out), {4, 5, 6, 1, 2, 3}, "origin at the bottom");

  ASSERT_EQ(Run("1 2 3 4 5 6", ImportBARE,
                {{"Rows", Variant(std::int16_t{2})}, {"Columns", Variant(std::int16_t{3})},
                 {"Origin", Variant(false)}, {"NullValue", Variant(5.0f)}}),
            0);
  // With Origin false, 1 2 3 go to the top row. NullValue 5 turns the fifth value into a null
  // cell.
  ExpectCells(VFileBytes(out), {1, 2, 3, 4, N, 6}, "origin at the top");

  // A line far longer than any buffer: one row of 3000 cells.
  std::string line;
  std::vector<double> cells;
  for (int column = 0; column < 3000; ++column) {
    cells.push_back(column * 0.25 - 100);
    // std::to_string writes six decimals, for example "-99.750000", so the line runs to tens of
    // thousands of characters. Quarter steps are exact in a float, so the cells can be compared
    // with ==.
    line += std::to_string(column * 0.25 - 100) + "   ";
  }
  ASSERT_EQ(Run(line, ImportBARE, {{"Rows", Variant(std::int16_t{1})}, {"Columns", Variant(std::int16_t{3000})}}), 0)
      << test::PopModuleErrors().front();
  ExpectCells(VFileBytes(out), cells, "one long line");
}

TEST_F(ImportTest, HeaderDimensionsMustAgreeWithTheGivenOnes) {
  // The header says 3 rows and 2 columns, but Rows was given as 10.
  EXPECT_EQ(Run(WithOrientation("MATRIX") + "1 2 3 4 5 6\n", ImportBARE,
                {{"Rows", Variant(std::int16_t{10})}, {"Columns", Variant(std::int16_t{2})}}),
            controls::scode_ExecutionFailure);
  EXPECT_EQ(test::PopModuleErrors(), std::vector<std::string>{"Fatal Error: Import::DoBare (Grid attributes do not match (Number of "
                                               "columns and rows are different))"});
  ExpectNoResult("dimensions differ");
  // A failed import does not overwrite the given Rows with the header's value.
  EXPECT_EQ(Int("Rows"), 10);
}

// NROWS is in capitals and the other keywords in lower case, so GRID keywords are matched without
// regard to case.
const std::string kEsri =
    "ncols 3\n"
    "NROWS 2\n"
    "xllcorner 100.5\n"
    "yllcorner -7\n"
    "cellsize 0.5\n";

TEST_F(ImportTest, EsriGridReadsTopRowFirstAndNoDataOnlyWhenNamed) {
  struct Case {
    std::string sixth;  // the lines after the first five
    float nullValue;
    std::vector<double> cells;
  };
  const float kDefaultNull = static_cast<float>(NullCellValue);
  const Case cases[] = {
      // The grid's own no-data value is null whatever NullValue says, and so is NullValue.
      {"NODATA_value -9999\n", kDefaultNull, {1, N, 3, 4, 5, 6}},
      {"nodata_VALUE -9999\n", 5, {1, N, 3, 4, N, 6}},
      {"", kDefaultNull, {1, -9999, 3, 4, 5, 6}},  // no such line: the sixth line is data
      {"", -9999, {1, N, 3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run(kEsri + c.sixth + "1 -9999 3\n4 5 6\n", ImportGRID, {{"NullValue", Variant(c.nullValue)}}), 0)
        << c.sixth << test::PopModuleErrors().front();
    const VFileBytes map(out);
    ExpectCells(map, c.cells, c.sixth);
    EXPECT_EQ(map.LLX(), 100.5);
    EXPECT_EQ(map.LLY(), -7);
    EXPECT_EQ(map.URX(), 102);
    EXPECT_EQ(map.URY(), -6);
    EXPECT_EQ(map.CellSize(), 0.5);
    EXPECT_EQ(Float("LLXCoordinate"), 100.5f);
    EXPECT_EQ(Float("LLYCoordinate"), -7);
    EXPECT_EQ(Float("URXCoordinate"), 102);
    EXPECT_EQ(Float("URYCoordinate"), -6);
    EXPECT_EQ(Float("CellSize"), 0.5);
    EXPECT_EQ(Int("Rows"), 2);
    EXPECT_EQ(Int("Columns"), 3);
  }
}

// Headers of other programs: cells not square (dx, dy), the lower-left cell's centre instead
// of its corner, and the texts written for no number.
TEST_F(ImportTest, EsriGridHeadersOfOtherProgramsAndNoNumberTokens) {
  struct Case {
    std::string text;
    double llx, lly, urx, ury, cellSize;
    std::vector<double> cells;
  };
  const Case cases[] = {
      {"ncols 3\nnrows 2\nxllcorner 10\nyllcorner 20\ndx 0.5\ndy 1.5\nNODATA_value -1\n1 nan 3\n-nan -1 inf\n", 10,
       20, 11.5, 23, 1.5, {1, N, 3, N, N, N}},
      {"ncols 3\nnrows 2\nxllcenter 10.25\nyllcenter 20.25\ncellsize 0.5\n-INF 2 NaN\n4 5 6\n", 10, 20, 11.5, 21, 0.5,
       {N, 2, N, 4, 5, 6}},
      // A grid whose no-data value is NaN, as GDAL writes it.
      {"ncols 3\nnrows 2\nxllcorner 10\nyllcorner 20\ncellsize 1\nNODATA_value  nan\n1 nan 3\n-nan 5 6\n", 10, 20, 13,
       22, 1, {1, N, 3, N, 5, 6}},
      // NaN and infinities as one widely used C library prints them (GDAL reads them so too).
      {"ncols 3\nnrows 2\nxllcorner 10\nyllcorner 20\ncellsize 1\nNODATA_value 1.#QNAN\n1 1.#QNAN 3\n-1.#IND 5 "
       "1.#INF00\n",
       10, 20, 13, 22, 1, {1, N, 3, N, 5, N}},
      {"ncols 2\nnrows 1\nxllcorner 10\nyllcorner 20\ncellsize 1\nNODATA_value -1.#QNAN0e+000\n-1.#INF 7\n", 10, 20, 12,
       21, 1, {N, 7}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Run(c.text, ImportGRID, {}), 0) << c.text << test::PopModuleErrors().front();
    const VFileBytes map(out);
    ExpectCells(map, c.cells, c.text);
    EXPECT_EQ(map.LLX(), c.llx);
    EXPECT_EQ(map.LLY(), c.lly);
    EXPECT_EQ(map.URX(), c.urx);
    EXPECT_EQ(map.URY(), c.ury);
    EXPECT_EQ(map.CellSize(), c.cellSize);
  }
  // dx without dy says too little.
  EXPECT_EQ(Run("ncols 1\nnrows 1\nxllcorner 0\nyllcorner 0\ndx 1\n5\n", ImportGRID, {}),
            controls::scode_ExecutionFailure);
  EXPECT_EQ(test::PopModuleErrors(), std::vector<std::string>{"Fatal Error: Import::DoGridASCII (Import file doesn't "
                                                              "conform to Grid format (DY expected))"});
}

TEST_F(ImportTest, NumbersAndMessagesIgnoreADecimalCommaLocale) {
  // The current locale is saved so that it can be restored. The test is skipped where the locale
  // is missing.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  const SCODE result = Run(kEsri + "1.5 -2.25 3e2 4 5 6\n", ImportGRID, {{"CellSize", Variant(0.75f)}});
  const std::vector<std::string> records = test::PopModuleErrors();
  // The locale is restored before any check, so a failing check cannot leave the decimal comma
  // locale in place for later tests.
  std::setlocale(LC_ALL, previous.c_str());
  // The values parse with a decimal point even under this locale (3e2 gives 300), and the warning
  // prints "0.750000" with a point.
  EXPECT_EQ(result, 1);
  ExpectCells(VFileBytes(out), {1.5, -2.25, 300, 4, 5, 6}, "decimal comma locale");
  EXPECT_EQ(records, std::vector<std::string>{" Error     : Import::DoGridASCII (Grid attributes do not match (Cell "
                                              "sizes do not match (0.750000, 0.500000)))"});
}

TEST_F(ImportTest, CornersAndCellSizeThatDisagreeOnlyWarn) {
  // LLYCoordinate matches the file's -7, so it adds no record. The two mismatches warn, the run
  // returns 1 and the given values are kept.
  EXPECT_EQ(Run(kEsri + "1 2 3 4 5 6\n", ImportGRID,
                {{"LLXCoordinate", Variant(5.0f)}, {"CellSize", Variant(2.0f)}, {"LLYCoordinate", Variant(-7.0f)}}),
            1);
  EXPECT_EQ(test::PopModuleErrors(),
            (std::vector<std::string>{
                " Error     : Import::DoGridASCII (Grid attributes do not match (Cell sizes do not match (2.000000, "
                "0.500000)))",
                " Error     : Import::DoGridASCII (Grid attributes do not match (LLCORNER X-coordinates do not match "
                "(5.000000, 100.500000)))"}));
  const VFileBytes map(out);
  ExpectCells(map, {1, 2, 3, 4, 5, 6}, "imported all the same");
  EXPECT_EQ(map.LLX(), 5);
  EXPECT_EQ(map.CellSize(), 2);
  EXPECT_EQ(Float("LLXCoordinate"), 5);

  // The same through a map text header, whose upper corner always wins.
  EXPECT_EQ(Run(WithOrientation("MATRIX") + "1 2 3 4 5 6\n", ImportBARE,
                {{"LLYCoordinate", Variant(21.5f)}, {"URXCoordinate", Variant(99.0f)}}),
            1);
  EXPECT_EQ(test::PopModuleErrors(), std::vector<std::string>{" Error     : Import::DoBare (Grid attributes do not match (LLCORNER "
                                               "Y-coordinates do not match (21.500000, 20.000000)))"});
  EXPECT_EQ(Float("URXCoordinate"), 12);
}

// Surfer's nodes are the cells' centres: the corners lie half a node spacing beyond them.
TEST_F(ImportTest, SurferGridFillsTheBottomRowFirst) {
  // Node x range 0..20 over 3 columns gives a spacing of 10, so the corners are at -5 and 25. The
  // y range -5..5.5 over 2 rows gives a spacing of 10.5, so they are at -10.25 and 10.75. The
  // value equal to NullValue becomes null.
  ASSERT_EQ(Run("DSAA\n3 2\n0 20\n-5 5.5\n1 6\n1 2 3\n\n4 5 1.70141e38\n", ImportSURFER,
                {{"NullValue", Variant(1.70141e38f)}}),
            0)
      << test::PopModuleErrors().front();
  const VFileBytes map(out);
  // The first data line fills the bottom row, and the blank line between the rows is skipped.
  ExpectCells(map, {4, 5, N, 1, 2, 3}, "surfer");
  EXPECT_EQ(map.LLX(), -5);
  EXPECT_EQ(map.URX(), 25);
  EXPECT_EQ(map.LLY(), -10.25);
  EXPECT_EQ(map.URY(), 10.75);
  EXPECT_EQ(Int("Rows"), 2);
  EXPECT_EQ(Int("Columns"), 3);
  EXPECT_EQ(Float("URYCoordinate"), 10.75);

  // One row: its height is the nodes' spacing across.
  ASSERT_EQ(Run("DSAA\n3 1\n0 20\n7 7\n1 3\n1 2 3\n", ImportSURFER, {}), 0) << test::PopModuleErrors().front();
  const VFileBytes row(out);
  EXPECT_EQ(row.LLY(), 2);
  EXPECT_EQ(row.URY(), 12);
}

TEST_F(ImportTest, MalformedFilesGiveOneClearRecordAndNoResult) {
  using P = std::vector<std::pair<const char*, Variant>>;
  const P grid1x3{{"Rows", Variant(std::int16_t{1})}, {"Columns", Variant(std::int16_t{3})}};
  const std::string huge(3000, '7');
  struct Case {
    ImportFormat format;
    std::string text;
    P properties;
    std::string record;
  };
  // Only the front record is compared, and only up to the expected text's length. The huge token
  // is cut to its first 1024 characters followed by "...".
  const Case cases[] = {
      {ImportBARE, "1 .5 3", grid1x3,
       "Fatal Error: Import::DoBare (Uninterpretable data in the import file at row/column 0/1 (.5))"},
      {ImportBARE, "1 2 12abc", grid1x3,
       "Fatal Error: Import::DoBare (Uninterpretable data in the import file at row/column 0/2 (12abc))"},
      {ImportBARE, "1 - 3", grid1x3,
       "Fatal Error: Import::DoBare (Uninterpretable data in the import file at row/column 0/1 (-))"},
      {ImportBARE, "1 1.#QNANX 3", grid1x3,
       "Fatal Error: Import::DoBare (Uninterpretable data in the import file at row/column 0/1 (1.#QNANX))"},
      {ImportBARE, "1 2\n", grid1x3, "Fatal Error: Import::DoBare (Forced to stop by end-of-file)"},
      {ImportBARE, "", grid1x3, "Fatal Error: Import::DoBare (Forced to stop by end-of-file)"},
      {ImportBARE, "1 " + huge, grid1x3,
       "Fatal Error: Import::DoBare (Uninterpretable data in the import file at row/column 0/1 (" +
           huge.substr(0, 1024) + "...))"},
      {ImportBARE, "mapname x\n1 2 3\n", grid1x3,
       "Fatal Error: kLYNHeader::DetectHeader (Token MAPNAME should be first name of kLYN header)"},
      {ImportBARE, "MAPNAME x\nNCOLS 3\n", grid1x3,
       " Error     : kLYNHeader::ReadHeader (Token read from import file header not expected)"},
      {ImportBARE, "1 2 3", {},
       "Fatal Error: Import::ExecuteImport (Rows and Columns must be greater than zero)"},
      {ImportGRID, "ncols 3\nnrow 2\n", {},
       "Fatal Error: Import::DoGridASCII (Import file doesn't conform to Grid format (NROWS expected))"},
      {ImportGRID, "ncols 3\nnrows 2\nyllcorner 0\n", {},
       "Fatal Error: Import::DoGridASCII (Import file doesn't conform to Grid format (XLLCORNER expected))"},
      {ImportGRID, "ncols three\n", {},
       "Fatal Error: Import::DoGridASCII (Import file doesn't conform to Grid format (NCOLS value expected))"},
      {ImportGRID, "ncols 40000\n", {},
       "Fatal Error: Import::DoGridASCII (Import file doesn't conform to Grid format (NCOLS value out of range))"},
      {ImportGRID, "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize\n", {},
       "Fatal Error: Import::DoGridASCII (Import file doesn't conform to Grid format (CELLSIZE value expected))"},
      {ImportGRID, "ncols 3\nnrows 2\n", {}, "Fatal Error: Import::DoGridASCII (Forced to stop by end-of-file)"},
      {ImportGRID, "", {}, "Fatal Error: Import::DoGridASCII (Forced to stop by end-of-file)"},
      {ImportGRID, kEsri + "1 2 3\n4 5 x6\n", {},
       "Fatal Error: Import::DoGridASCII (Uninterpretable data in the import file at row/column 1/2 (x6))"},
      {ImportGRID, "ncols 0\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\n", {},
       "Fatal Error: Import::ExecuteImport (Rows and Columns must be greater than zero)"},
      {ImportSURFER, "DSAA\n-3 2\n", {},
       "Fatal Error: Import::DoSurfer (Uninterpretable data in the import file at row/column -1/-1 (-3))"},
      {ImportSURFER, "DSAA\n3\n", {},
       "Fatal Error: Import::DoSurfer (Uninterpretable data in the import file at row/column -1/-1)"},
      {ImportSURFER, "DSAA\n3 2\n0 .5\n", {},
       "Fatal Error: Import::DoSurfer (Uninterpretable data in the import file at row/column -1/-1 (.5))"},
      {ImportSURFER, "DSAA\n3 2\n0 1\n0 1\n0 9\n1 2 3 4 5\n", {},
       "Fatal Error: Import::DoSurfer (Forced to stop by end-of-file)"},
      {ImportSURFER, "DSAA\n3 2\n0 1\n0 1\n0 9\n1 2 3 4 + 5\n", {},
       "Fatal Error: Import::DoSurfer (Uninterpretable data in the import file at row/column 0/1 (+))"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.text, c.format, c.properties), controls::scode_ExecutionFailure) << c.text.substr(0, 60);
    const std::vector<std::string> records = test::PopModuleErrors();
    ASSERT_FALSE(records.empty()) << c.text.substr(0, 60);
    EXPECT_EQ(records.front().substr(0, c.record.size()), c.record) << c.text.substr(0, 60);
    ExpectNoResult(c.text.substr(0, 60));
  }
}

TEST_F(ImportTest, AFailedRunLeavesTheEarlierResultAsItWas) {
  ASSERT_EQ(Run(kEsri + "1 2 3 4 5 6\n", ImportGRID), 0);
  // The first run's result is kept as bytes, so the second, failing run can be shown to leave it
  // unchanged.
  std::ifstream before(out, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(before)), {});
  EXPECT_EQ(Run(kEsri + "1 2 3 4 5\n", ImportGRID), controls::scode_ExecutionFailure);
  std::ifstream after(out, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), bytes);
  // Exactly two files remain (in.txt and out.v), so no temporary file from the failed run is left
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2) << "in.txt, out.v";
}

TEST_F(ImportTest, SourceFileAndPropertyRefusals) {
  // A fresh control has no dimensions.
  EXPECT_EQ(control.Call("Import").ToInt32(), controls::scode_IllegalMapDimension);

  control.Put("Rows", Variant(std::int16_t{0}));
  control.Put("Columns", Variant(std::int16_t{0}));
  control.Put("ForMap", Variant(out.string()));
  // Each of these cases gives back an error code but adds no module record and writes no result.
  for (const auto& [from, code] : std::vector<std::pair<fs::path, SCODE>>{
           {folder / "missing.txt", kPathNotFound}, {folder / "no" / "such.txt", kPathNotFound},
           {fs::path(), kPathNotFound}, {folder.Path(), kPathFileAccessError}, {"/dev/null", kBadFileNameOrNumber},
           // Says it is empty, gives bytes without end.
           {"/proc/self/pagemap", kBadFileNameOrNumber}}) {
    control.Put("FromFile", Variant(from.string()));
    EXPECT_EQ(control.Call("Import").ToInt32(), code) << from;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(test::PopModuleErrors().empty());
  }

  // Each of the two cases that follow fails at the result map, not at the source: first with an
  // empty ForMap, then with ForMap in a folder that does not exist.
  control.Put("FromFile", Variant(Write("in.txt", "1").string()));
  control.Put("ForMap", Variant(std::string()));
  EXPECT_EQ(control.Call("Import").ToInt32(), controls::scode_ExecutionFailure);
  EXPECT_EQ(test::PopModuleErrors(), std::vector<std::string>{"Fatal Error: Import::ExecuteImport (Result map not identified)"});

  control.Put("ForMap", Variant((folder / "no" / "out.v").string()));
  control.Put("Rows", Variant(std::int16_t{1}));
  control.Put("Columns", Variant(std::int16_t{1}));
  EXPECT_EQ(control.Call("Import").ToInt32(), controls::scode_ExecutionFailure);
  EXPECT_EQ(test::PopModuleErrors().front(), "Fatal Error: Import::ExecuteImport (Can't open the result map (" +
                                  (folder / "no" / "out.v").string() + "))");

  // Refused values keep the old ones.
  for (const auto& [name, value] : std::vector<std::pair<const char*, Variant>>{
           {"Format", Variant(std::int32_t{3})}, {"Format", Variant(std::int32_t{-1})},
           {"Rows", Variant(std::int16_t{-1})}, {"Columns", Variant(std::int16_t{-5})}}) {
    const Variant old = control.Get(name);
    // A refused Put throws AutomationError with kInvalidPropertyValue, and the getter must still
    // return the old value.
    try {
      control.Put(name, value);
      ADD_FAILURE() << name << " accepted " << value.Display();
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.Code(), kInvalidPropertyValue) << name;
    }
    EXPECT_EQ(control.Get(name).ToInt32(), old.ToInt32()) << name;
  }
  control.Put("Format", Variant(std::int32_t{ImportSURFER}));
  EXPECT_EQ(Int("Format"), ImportSURFER);
}

TEST_F(ImportTest, ResetRestoresTheDefaults) {
  // This run fails, but it still sets every property that ResetState must put back. Its records
  // are popped and thrown away.
  Run("1", ImportSURFER,
      {{"MapName", Variant("m")}, {"NullValue", Variant(1.0f)}, {"Origin", Variant(false)},
       {"CellSize", Variant(3.0f)}, {"LLXCoordinate", Variant(1.0f)}, {"URYCoordinate", Variant(2.0f)}});
  test::PopModuleErrors();
  Face()->ResetState();
  EXPECT_EQ(Int("Rows"), -1);
  EXPECT_EQ(Int("Columns"), -1);
  EXPECT_EQ(control.Get("ForMap").ToText(), "");
  EXPECT_EQ(control.Get("FromFile").ToText(), "");
  EXPECT_EQ(control.Get("MapName").ToText(), "");
  EXPECT_EQ(Int("Format"), ImportBARE);
  // The default NullValue is 3.4e38, and the default Rows and Columns are -1.
  EXPECT_EQ(Float("NullValue"), 3.4e38f);
  EXPECT_TRUE(control.Get("Origin").ToBool());
  for (const char* name : {"LLXCoordinate", "LLYCoordinate", "URXCoordinate", "URYCoordinate", "CellSize"})
    EXPECT_EQ(Float(name), 0) << name;
}

// The operation on its own: what the control never hands over.
TEST(ImportOperationTest, UnknownFormatMissingStreamAndTheHeadersName) {
  ClearModuleErrors();
  test::TempFolder folder;
  const fs::path out = folder / "out.v";
  {
    // With no source file handed over, ExecuteImport fails and reports that the source file is not
    // identified.
    Import op;
    op.SetForMap(out.string());
    EXPECT_FALSE(op.ExecuteImport());
    EXPECT_EQ(test::PopModuleErrors(), std::vector<std::string>{"Fatal Error: Import::ExecuteImport (Source file not identified)"});
  }
  std::ofstream(folder / "in.txt") << WithOrientation("MATRIX") << "1 2 3 4 5 6\n";
  // Formats 3 and -1 are values the control's Format property refuses, so only the bare operation
  // can receive them.
  for (std::int32_t format : {3, -1}) {
    std::FILE* file = std::fopen((folder / "in.txt").c_str(), "r");
    Import op;
    op.SetForMap(out.string());
    op.SetFile(file);
    op.SetFormat(format);
    EXPECT_FALSE(op.ExecuteImport());
    EXPECT_EQ(test::PopModuleErrors(), std::vector<std::string>{"Fatal Error: Import::Import (An unknown format keyword was set)"});
    // The caller opens and closes the FILE. The operation only reads from it.
    std::fclose(file);
  }
  // No name handed over: the header's name becomes the title.
  std::FILE* file = std::fopen((folder / "in.txt").c_str(), "r");
  Import op;
  op.SetForMap(out.string());
  op.SetFile(file);
  // CellSize 0 and no MapName let the header supply both. The results read back are the header's
  // MAPNAME, 3 rows and cell size 1.
  op.SetCellSize(0);
  ASSERT_TRUE(op.ExecuteImport()) << test::PopModuleErrors().front();
  std::fclose(file);
  EXPECT_EQ(VFileBytes(out).Title(), "Ignored");
  EXPECT_EQ(op.GetRows(), 3);
  EXPECT_EQ(op.GetCellSize(), 1);
  ClearModuleErrors();
}

}  // namespace
}  // namespace quorvan
