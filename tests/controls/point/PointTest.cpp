// The Point operation over points files and point lists the tests write: the origin flip,
// the header, the four methods, the result header, and every way a run fails.

#include "controls/point/Point.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/types.h>

#include <clocale>
#include <cstring>
#include <memory>

#include "controls/common/InputTextFile.h"
#include "tests/controls/point/PointFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

struct CloseFile {
  // Closes fopencookie streams when a FilePtr goes out of scope.
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, CloseFile>;

// What a run hands to the operation besides its source.
struct Settings {
  // Defaults: a 10 x 5 map and the explicit method. Origin is set, so file rows count from the
  // bottom. Null is NullCellValue, with no offsets and no On map.
  std::int16_t rows = 10;
  std::int16_t columns = 5;
  std::int32_t method = PointEXPLICITLY;
  std::uint8_t origin = 1;
  double nullValue = NullCellValue;
  std::int16_t rowOffset = 0;
  std::int16_t columnOffset = 0;
  std::string onMap;
};

class PointOperation : public ::testing::Test {
 protected:
  // Errors are cleared on both sides of every test so PopModuleErrors sees only that test's
  // records.
  void SetUp() override { ClearModuleErrors(); }
  void TearDown() override { ClearModuleErrors(); }

  fs::path Result() const { return folder_ / "result.v"; }

  // The operation as the control hands it over, with the points file `file` (none: a list).
  std::unique_ptr<Point> Make(const Settings& s, std::FILE* file) {
    // The constructor is given 1, 1 here; the map size comes from SetRows and SetColumns below.
    auto op = std::make_unique<Point>(1, 1);
    EXPECT_TRUE(op->SetForMap(Result().string()));
    if (!s.onMap.empty()) op->SetOnMap(s.onMap);
    // The operation gets either a points file or an empty point list. With neither, ExecutePoint
    // fails (SourcesAndDimensions).
    if (file)
      op->SetPointsFile(file);
    else
      EXPECT_TRUE(op->MakePointList());
    EXPECT_TRUE(op->SetMethod(s.method));
    op->SetColumnOffset(s.columnOffset);
    op->SetRowOffset(s.rowOffset);
    op->SetNullValue(s.nullValue);
    // Fixed extents and cell size; ResultHeaderTakesTheSettings checks that they reach the result
    // header.
    op->SetLLX(1);
    op->SetLLY(2);
    op->SetURX(3);
    op->SetURY(4);
    op->SetCellSize(0.5);
    op->SetOrigin(s.origin);
    op->SetRows(s.rows);
    op->SetColumns(s.columns);
    op->SetZeroRelative(1);
    return op;
  }

  // Runs over a points file holding `text`, opened as the control opens it.
  bool RunFile(const std::string& text, const Settings& s = {}) {
    // Every run rewrites points.txt and result.v in the same folder, so each case of a loop
    // replaces the last one's result.
    WriteText(folder_ / "points.txt", text);
    automation::SCODE error = 0;
    // Only the returned file is checked, not the error code. The file owns the stream and lives
    // until ExecutePoint has returned.
    const InputTextFile file = OpenInputText((folder_ / "points.txt").string(), error);
    EXPECT_TRUE(file);
    return Make(s, file.get())->ExecutePoint();
  }

  // With default settings this reads result.v as 10 x 5.
  std::vector<float> Cells(const Settings& s = {}) { return ReadMap(Result(), s.rows, s.columns); }

  // A map of `s`'s size, zero but for the cells given as {row, column, value}.
  static std::vector<double> Expected(const Settings& s, std::initializer_list<std::array<double, 3>> cells) {
    std::vector<double> all(std::size_t(s.rows) * s.columns, 0.0);
    // The index is row x columns + column; for example {9, 3, 7.5} in a 10 x 5 map goes to index
    // 48.
    for (const auto& c : cells) all[std::size_t(c[0]) * s.columns + std::size_t(c[1])] = c[2];
    return all;
  }

  test::TempFolder folder_;
};

TEST_F(PointOperation, OriginFlipsFileRowsFromTheBottom) {
  Settings bottom;
  // "3 0 7.5" is column 3, row 0. With origin set, row 0 counts from the bottom, 10-1-0 = 9; with
  // origin clear it stays row 0.
  ASSERT_TRUE(RunFile("3 0 7.5\n", bottom));
  ExpectCells(Cells(), Expected(bottom, {{9, 3, 7.5}}), "origin set");

  Settings top;
  top.origin = 0;
  ASSERT_TRUE(RunFile("3 0 7.5\n", top));
  ExpectCells(Cells(), Expected(top, {{0, 3, 7.5}}), "origin clear");
  EXPECT_TRUE(PopModuleErrors().empty());
}

TEST_F(PointOperation, LinesSplitOnBlanksCommasAndTabs) {
  Settings s;
  s.origin = 0;
  // Each case places column 1, row 2 at 3.5. A fourth token is ignored, and a last line without a
  // line end is still read.
  const struct {
    const char* text;
    const char* what;
  } cases[] = {
      {"1,2,3.5\n", "commas"},
      {"1\t2\t3.5\n", "tabs"},
      {"  1 ,, 2 ,3.5  \n", "runs of separators"},
      {"1 2 3.5\r\n", "CR LF"},
      {"1 2 3.5 ignored more\n", "a fourth token"},
      {"1 2 +3.5", "no last line end, a plus sign"},
      {"1 2 35e-1\n", "an exponent"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(RunFile(c.text, s)) << c.what << ": " << ::testing::PrintToString(PopModuleErrors());
    ExpectCells(Cells(), Expected(s, {{2, 1, 3.5}}), c.what);
  }
}

TEST_F(PointOperation, NumbersReadTheSameUnderADecimalCommaLocale) {
  // Under this locale a comma is the decimal separator. The points still read "3.5" as 3.5 and
  // "-1.25e1" as -12.5, so number parsing does not follow the C locale.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
  Settings s;
  s.origin = 0;
  const bool ran = RunFile("1 2 3.5\n0 0 -1.25e1\n", s);
  // The locale is restored before the assertion, so a failed run cannot leave it set for later
  // tests.
  std::setlocale(LC_ALL, "C");
  ASSERT_TRUE(ran);
  ExpectCells(Cells(), Expected(s, {{2, 1, 3.5}, {0, 0, -12.5}}), "German locale");
}

TEST_F(PointOperation, AnEmptyLineEndsThePoints) {
  Settings s;
  s.origin = 0;
  // An empty line, or one holding only separators, ends the points. Later lines, even malformed
  // ones, are never read, and an empty file succeeds with every cell 0.
  ASSERT_TRUE(RunFile("1 1 2\n\n2 2 3\nnot read at all\n", s));
  ExpectCells(Cells(), Expected(s, {{1, 1, 2}}), "empty line");
  ASSERT_TRUE(RunFile("1 1 2\n \t, \n2 2 3\n", s));
  ExpectCells(Cells(), Expected(s, {{1, 1, 2}}), "a line of separators");
  ASSERT_TRUE(RunFile("", s));
  ExpectCells(Cells(), Expected(s, {}), "an empty file");
}

TEST_F(PointOperation, Methods) {
  // Two points in one cell, a null point and a last point elsewhere, in file order.
  const char* text = "1 1 2\n1 1 5\n3 2 -9999\n0 0 4\n";
  // Explicit: the last value in cell (1,1) wins, 5. Implicit: points are numbered 1, 2, 3 in file
  // order, skipping the null point, so (1,1) ends at 2 and (0,0) at 3. Counting gives 2 and 1 and
  // ignores the null point; summing gives 2+5 = 7.
  const struct {
    std::int32_t method;
    std::vector<std::array<double, 3>> cells;
  } cases[] = {
      {PointEXPLICITLY, {{1, 1, 5}, {2, 3, N}, {0, 0, 4}}},
      {PointIMPLICITLY, {{1, 1, 2}, {2, 3, N}, {0, 0, 3}}},  // a null point takes no number
      {PointCOUNTING, {{1, 1, 2}, {0, 0, 1}}},
      {PointSUMMING, {{1, 1, 7}, {0, 0, 4}}},
  };
  for (const auto& c : cases) {
    Settings s;
    s.origin = 0;
    s.method = c.method;
    s.nullValue = -9999;
    ASSERT_TRUE(RunFile(text, s)) << c.method;
    std::vector<double> want = Expected(s, {});
    for (const auto& cell : c.cells) want[std::size_t(cell[0]) * s.columns + std::size_t(cell[1])] = cell[2];
    ExpectCells(Cells(), want, "method " + std::to_string(c.method));
  }
}

TEST_F(PointOperation, NullValueMatchesAsACellHoldsIt) {
  // The null value reaches the operation as a float; 0.1 has no exact double twin of it.
  Settings s;
  s.origin = 0;
  s.method = PointCOUNTING;
  // The point 0.1 is read as a double yet still matches this float-rounded null. Values 3.4e38 and
  // 1e300 are not counted either; only "1 0 0.2" counts, at row 0, column 1.
  s.nullValue = static_cast<float>(0.1);
  ASSERT_TRUE(RunFile("0 0 0.1\n0 0 3.4e38\n0 0 1e300\n1 0 0.2\n", s));
  ExpectCells(Cells(), Expected(s, {{0, 1, 1}}), "nulls are not counted");
}

TEST_F(PointOperation, OffsetsMoveEveryPoint) {
  Settings s;
  s.origin = 0;
  s.rowOffset = 2;
  s.columnOffset = 1;
  // Offsets are added after reading: "0 0 1" moves to row 2, column 1, and "3 7 2" to row 7+2 = 9,
  // column 3+1 = 4.
  ASSERT_TRUE(RunFile("0 0 1\n3 7 2\n", s));
  ExpectCells(Cells(), Expected(s, {{2, 1, 1}, {9, 4, 2}}), "offsets");
}

TEST_F(PointOperation, APointOutsideTheMapFailsAndKeepsTheOldResult) {
  WriteMap(Result(), 10, 5, std::vector<double>(50, 8));
  Settings s;
  s.origin = 0;
  // Each case fails with one non-fatal record. The row and column are given after offsets, so "0 9
  // 1" with offset 1 reports row 10 of 10. The last case reports 2147483647+32767 = 2147516414
  // exactly.
  const struct {
    const char* text;
    std::int16_t rowOffset;
    const char* record;
  } cases[] = {
      {"0 0 1\n5 0 1.5\n0 1 1\n", 0,
       " Error     : Point::DoPoint (Point at row/column 0/5 (value = 1.500000) lies outside the map)"},
      {"40000 2 1\n", 0,
       " Error     : Point::DoPoint (Point at row/column 2/40000 (value = 1.000000) lies outside the map)"},
      {"0 9 1\n", 1,
       " Error     : Point::DoPoint (Point at row/column 10/0 (value = 1.000000) lies outside the map)"},
      {"0 0 1\n", -1,
       " Error     : Point::DoPoint (Point at row/column -1/0 (value = 1.000000) lies outside the map)"},
      // Far beyond 32 bits, and with an offset added: outside, never a wrapped-round cell.
      {"99999999999 0 1\n", 0,
       " Error     : Point::DoPoint (Point at row/column 0/99999999999 (value = 1.000000) lies outside the map)"},
      {"0 2147483647 1\n", 32767,
       " Error     : Point::DoPoint (Point at row/column 2147516414/0 (value = 1.000000) lies outside the map)"},
  };
  // The valid point before the bad one in the first case is not written either: result.v keeps all
  // its 8s.
  for (const auto& c : cases) {
    s.rowOffset = c.rowOffset;
    EXPECT_FALSE(RunFile(c.text, s)) << c.text;
    EXPECT_EQ(PopModuleErrors(), std::vector<std::string>{c.record});
    ExpectCells(Cells(), std::vector<double>(50, 8), c.text);
  }
  // After all the failed runs only the two files remain, so no staged file is left behind.
  EXPECT_EQ(FolderEntries(folder_.Path()).size(), 2u);  // points.txt, result.v: nothing staged left
}

// Whole numbers written with a zero fraction, as some programs write every number, and a
// file that begins with a UTF-8 byte-order mark.
TEST_F(PointOperation, ZeroFractionsAndAByteOrderMarkAreRead) {
  Settings s;
  s.origin = 0;
  // "3.0, 4.0, 7.5" lands at row 4, column 3 and "1. 2.000 10.0" at row 2, column 1, so "1."
  // counts as a whole number.
  ASSERT_TRUE(RunFile("3.0, 4.0, 7.5\n1. 2.000 10.0\n", s)) << ::testing::PrintToString(PopModuleErrors());
  ExpectCells(Cells(), Expected(s, {{4, 3, 7.5}, {2, 1, 10}}), "zero fractions");
  // The byte-order mark is skipped before the first point.
  ASSERT_TRUE(RunFile("\xEF\xBB\xBF" "0 1 2.5\n", s)) << ::testing::PrintToString(PopModuleErrors());
  ExpectCells(Cells(), Expected(s, {{1, 0, 2.5}}), "after a byte-order mark");
  // A header after the mark is still recognised: "2 3 4" under MATRIX lands at row 3, column 2,
  // and MAPNAME becomes the title.
  ASSERT_TRUE(RunFile("\xEF\xBB\xBF" "MAPNAME Wells\nNCOLS 5 NROWS 10\nORIGIN 0\nMATRIX\nMIN 0 MAX 9\nLLX 0 LLY 0\n"
                      "URX 5 URY 10\nNULL -1\nCELLSIZE 1\n2 3 4\n",
                      s))
      << ::testing::PrintToString(PopModuleErrors());
  ExpectCells(Cells(), Expected(s, {{3, 2, 4}}), "a header after a byte-order mark");
  EXPECT_EQ(test::VFileBytes(Result()).Title(), "Wells");
}

TEST_F(PointOperation, MalformedLinesAreRefusedWithTheirPlace) {
  WriteMap(Result(), 10, 5, std::vector<double>(50, 8));
  const std::string longToken(2000, '1');
  const struct {
    std::string text;
    const char* where;  // line/field
    std::string token;
  } cases[] = {
      {"1 1 1\na 0 1\n", "2/1", "a"},  // on the first line, the header's code 17
      {"1 2 3\n-1 0 1\n", "2/1", "-1"},
      {"1.5 2 3\n", "1/1", "column 1.5 is not a whole number"},
      {"1 2.05 3\n", "1/2", "row 2.05 is not a whole number"},
      {"1.0x 2 3\n", "1/1", "1.0x"},
      {"1 x 1\n", "1/2", "x"},
      {"1 2e0 1\n", "1/2", "2e0"},
      {"1\n", "1/2", ""},
      {"1 2\n", "1/3", ""},
      {"1 2 .5\n", "1/3", ".5"},
      {"1 2 1e\n", "1/3", "1e"},
      {"1 2 nan\n", "1/3", "nan"},
      {"1 2 -inf\n", "1/3", "-inf"},
      {"1 2 7;\n", "1/3", "7;"},
      {std::string("1 2 3\n1 2 \0\n", 12), "2/3", ""},  // the record's text ends at the NUL
      // A token is kept up to 1024 characters and marked cut, and the message keeps it whole.
      {"1 2 " + longToken + "\n", "1/3", longToken.substr(0, 1024) + "..."},
  };
  // Each case fails with one fatal record giving line/field and, when not empty, the token in
  // brackets. A missing field leaves no brackets, and a fractional row or column gives an
  // explanation in place of the token.
  for (const auto& c : cases) {
    EXPECT_FALSE(RunFile(c.text)) << c.text;
    const std::string want = "Fatal Error: Point::ReadPointRecord (Uninterpretable data in the points file at row/column " +
                             std::string(c.where) + (c.token.empty() ? "" : " (" + std::string(c.token) + ")") + ")";
    EXPECT_EQ(PopModuleErrors(), std::vector<std::string>{want}) << c.text;
    // The refused run leaves result.v with its 8s.
    ExpectCells(Cells(), std::vector<double>(50, 8), c.text);
  }
}

// A stream whose reads fail once its first line has been read.
struct FailingSource {
  std::string text;
  std::size_t position = 0;
  // Serves bytes only up to the end of the first line, then fails with EIO on every later call.
  // The first record is read and the second read fails.
  static ssize_t Read(void* cookie, char* buffer, size_t size) {
    auto* self = static_cast<FailingSource*>(cookie);
    // The first line's length, newline included: 6 for "1 1 1\n".
    const std::size_t line = self->text.find('\n') + 1;
    if (self->position >= line) {
      errno = EIO;
      return -1;
    }
    // Caps the copy at what is left of the first line, so even a large buffer request stops at the
    // newline.
    const std::size_t n = std::min(size, line - self->position);
    std::memcpy(buffer, self->text.data() + self->position, n);
    self->position += n;
    return static_cast<ssize_t>(n);
  }
  // Moves from the start, the current position or the end by *offset, and hands the new position
  // back through *offset as fopencookie expects.
  static int Seek(void* cookie, off64_t* offset, int whence) {
    auto* self = static_cast<FailingSource*>(cookie);
    off64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<off64_t>(self->position);
    if (whence == SEEK_END) base = static_cast<off64_t>(self->text.size());
    self->position = static_cast<std::size_t>(base + *offset);
    *offset = static_cast<off64_t>(self->position);
    return 0;
  }
};

TEST_F(PointOperation, AFailingStreamIsAReadError) {
  FailingSource source{"1 1 1\n2 2 2\n"};
  // The stream is read-only, with no write or close callbacks; FilePtr closes it.
  FilePtr file(fopencookie(&source, "r", {&FailingSource::Read, nullptr, &FailingSource::Seek, nullptr}));
  ASSERT_TRUE(file);
  // A failed read is fatal.
  EXPECT_FALSE(Make(Settings{}, file.get())->ExecutePoint());
  EXPECT_EQ(PopModuleErrors(),
            std::vector<std::string>{"Fatal Error: Point::ReadPointRecord (Error reading the points file)"});
  // No result file is created after the failed read.
  EXPECT_FALSE(fs::exists(Result()));
}

TEST_F(PointOperation, ResultHeaderTakesTheSettings) {
  Settings s;
  // Default settings: the size, extents and cell size given in Make reach the header. With no
  // points-file header the title is empty, and the units are "Meters" though none were set.
  ASSERT_TRUE(RunFile("0 0 1\n", s));
  const test::VFileBytes file(Result());
  EXPECT_EQ(file.Rows(), 10);
  EXPECT_EQ(file.Columns(), 5);
  EXPECT_EQ(file.Title(), "");
  EXPECT_EQ(file.CellSize(), 0.5);
  EXPECT_EQ(file.Units(), "Meters");
  EXPECT_EQ(file.LLX(), 1);
  EXPECT_EQ(file.LLY(), 2);
  EXPECT_EQ(file.URX(), 3);
  EXPECT_EQ(file.URY(), 4);
}

// The %s is filled with the orientation word by Header, not by printf. The name is longer than the
// 49 characters the title keeps, and the LLX line uses commas.
constexpr const char* kHeader =
    "MAPNAME Field_7_with_a_name_longer_than_forty-nine_characters_in_all\n"
    "NCOLS 5 NROWS 4\n"
    "ORIGIN 0\n"
    "%s\n"
    "MIN 0 MAX 10\n"
    "LLX,100.5,LLY,200.25\n"
    "URX 105.5 URY 204.25\n"
    "NULL -9999\n"
    "CELLSIZE 1.25\n";

std::string Header(const char* orientation) {
  std::string text = kHeader;
  // Replaces only the first "%s", two characters, with the orientation word.
  text.replace(text.find("%s"), 2, orientation);
  return text;
}

TEST_F(PointOperation, AHeaderReplacesTheSettings) {
  // NROWS (4), not the map's 10 rows, is what the flip counts from; NULL replaces NullValue.
  Settings s;
  s.origin = 0;  // CARTESIAN sets it again
  // NROWS 4 makes file row r land at row 4-1-r. "0 0 1.5" goes to row 3, column 0, and "2 1 -9999"
  // to row 2, column 2, null because NULL -9999 replaces NullCellValue. "4 0 6" goes to row 3,
  // column 4.
  ASSERT_TRUE(RunFile(Header("CARTESIAN") + "0 0 1.5\n2 1 -9999\n4 0 6\n", s));
  ExpectCells(Cells(), Expected(s, {{3, 0, 1.5}, {2, 2, N}, {3, 4, 6}}), "cartesian");
  const test::VFileBytes file(Result());
  EXPECT_EQ(file.Rows(), 10) << "the map keeps its size";
  // kHeader + 8 skips "MAPNAME ", so the title is the name's first 49 characters.
  EXPECT_EQ(file.Title(), std::string(kHeader + 8, 49));
  EXPECT_EQ(file.CellSize(), 1.25);
  EXPECT_EQ(file.Units(), "Meters");
  EXPECT_EQ(file.LLX(), 100.5);
  EXPECT_EQ(file.LLY(), 200.25);
  EXPECT_EQ(file.URX(), 105.5);
  EXPECT_EQ(file.URY(), 204.25);

  Settings matrix;  // origin set: MATRIX clears it
  // Origin is set by default, but MATRIX clears it, so row 0 stays at row 0.
  ASSERT_TRUE(RunFile(Header("MATRIX") + "0 0 1.5\n", matrix));
  ExpectCells(Cells(), Expected(matrix, {{0, 0, 1.5}}), "matrix");
  EXPECT_TRUE(PopModuleErrors().empty());
}

TEST_F(PointOperation, LinesAfterAHeaderCountFromTheFileStart) {
  EXPECT_FALSE(RunFile(Header("MATRIX") + "0 0 1\n0 x 1\n"));
  EXPECT_EQ(PopModuleErrors(), std::vector<std::string>{"Fatal Error: Point::ReadPointRecord (Uninterpretable data in the "
                                                   "points file at row/column 11/2 (x))"});
}

TEST_F(PointOperation, ABadHeaderEndsTheRun) {
  std::string misspelt = Header("CARTESIAN");
  misspelt.replace(misspelt.find("NROWS"), 5, "NROWZ");
  // A misspelt key gives a non-fatal record from ReadHeader, and no result file is made.
  EXPECT_FALSE(RunFile(misspelt + "0 0 1\n"));
  EXPECT_EQ(PopModuleErrors(), std::vector<std::string>{" Error     : kLYNHeader::ReadHeader (Token read from import file "
                                                   "header not expected (NROWZ))"});
  EXPECT_FALSE(fs::exists(Result()));

  // A lower-case first key is refused with a fatal DetectHeader record, again with no result file.
  EXPECT_FALSE(RunFile("mapname x\n0 0 1\n"));
  EXPECT_EQ(PopModuleErrors(), std::vector<std::string>{"Fatal Error: kLYNHeader::DetectHeader (Token MAPNAME should be "
                                                   "first name of kLYN header)"});
  EXPECT_FALSE(fs::exists(Result()));
}

TEST_F(PointOperation, PointListIsTakenNewestFirst) {
  Settings s;  // the origin flag applies to file rows only
  auto op = Make(s, nullptr);
  // PushPoint takes row, column, value. Row -32768 is accepted here but fails when ExecutePoint
  // places it.
  ASSERT_TRUE(op->PushPoint(2, 2, 1));
  ASSERT_TRUE(op->PushPoint(2, 2, 5));
  ASSERT_TRUE(op->PushPoint(-32768, 0, 5)) << "no row value is planial";
  EXPECT_FALSE(op->ExecutePoint());
  EXPECT_EQ(PopModuleErrors(), std::vector<std::string>{" Error     : Point::DoPoint (Point at row/column -32768/0 (value = "
                                                   "5.000000) lies outside the map)"});

  // A fresh operation; the earlier one failed and wrote no cells.
  op = Make(s, nullptr);
  ASSERT_TRUE(op->PushPoint(2, 2, 1));
  ASSERT_TRUE(op->PushPoint(2, 2, 5));
  ASSERT_TRUE(op->ExecutePoint());
  // The point pushed first, value 1, is applied last and wins under the explicit method. It lands
  // at row 2 unflipped, though origin is set.
  ExpectCells(Cells(), Expected(s, {{2, 2, 1}}), "newest first");
}

TEST_F(PointOperation, OntoAnExistingMap) {
  const fs::path on = folder_ / "on.v";
  WriteMap(on, 3, 2, {1, 2, N, 4, 5, 6});
  Settings s;
  s.rows = 3;
  s.columns = 2;
  s.origin = 0;
  s.onMap = on.string();

  // The On map supplies every other cell, the null one included. "1 0 9" sets row 0, column 1,
  // index 1.
  ASSERT_TRUE(RunFile("1 0 9\n", s));
  ExpectCells(Cells(s), {1, 9, N, 4, 5, 6}, "explicitly");
  EXPECT_TRUE(PopModuleErrors().empty());

  s.method = PointSUMMING;
  // Each run starts again from on.v, so index 1 is back to 2. Index 2 is null in on.v and stays
  // null though 1e34 lands there, and index 3 is 4+10 = 14.
  ASSERT_TRUE(RunFile("0 1 1e34\n1 1 10\n", s));
  ExpectCells(Cells(s), {1, 2, N, 14, 5, 6}, "a null cell stays null");

  s.method = PointCOUNTING;
  // Counts are added onto the On values, 4+2 = 6. The run succeeds but leaves a non-fatal record.
  ASSERT_TRUE(RunFile("1 1 0\n1 1 0\n", s));
  ExpectCells(Cells(s), {1, 2, N, 6, 5, 6}, "counting");
  EXPECT_EQ(PopModuleErrors(), std::vector<std::string>{" Error     : Point::ExecutePoint (Caller should confirm that "
                                                   "COUNTING is compatible with the \"On\" map)"});
  // on.v is unchanged after all three runs.
  ExpectCells(ReadMap(on, 3, 2), {1, 2, N, 4, 5, 6}, "the on map is read only");
}

TEST_F(PointOperation, OntoItselfReplacesTheMap) {
  WriteMap(Result(), 3, 2, {1, 2, 3, 4, 5, 6});
  Settings s;
  s.rows = 3;
  s.columns = 2;
  s.origin = 0;
  s.method = PointSUMMING;
  // The "." makes the path differ in text while naming result.v itself. "0 2 10" is row 2, column
  // 0, index 4: 5+10 = 15.
  s.onMap = (folder_ / "." / "result.v").string();
  ASSERT_TRUE(RunFile("0 2 10\n", s));
  ExpectCells(Cells(s), {1, 2, 3, 4, 15, 6}, "in place");
}

TEST_F(PointOperation, AnOnMapOfOtherDimensionsFails) {
  const fs::path on = folder_ / "on.v";
  WriteMap(on, 3, 2, {1, 2, 3, 4, 5, 6});
  WriteMap(Result(), 10, 5, std::vector<double>(50, 8));
  Settings s;
  s.onMap = on.string();
  // A 3 x 2 On map against a 10 x 5 run fails in OpenVFile, and result.v keeps its 8s.
  EXPECT_FALSE(RunFile("0 0 1\n", s));
  EXPECT_EQ(PopModuleErrors(),
            std::vector<std::string>{"Fatal Error: Varray::OpenVFile (Dimensions in file header don't match VArray)"});
  ExpectCells(Cells(), std::vector<double>(50, 8), "kept");

  s.onMap = (folder_ / "missing.v").string();
  // A missing On map leaves one record and no extra file in the folder.
  EXPECT_FALSE(RunFile("0 0 1\n", s));
  ASSERT_EQ(PopModuleErrors().size(), 1u);
  EXPECT_EQ(FolderEntries(folder_.Path()).size(), 3u);  // on.v, points.txt, result.v
}

TEST_F(PointOperation, SourcesAndDimensions) {
  auto op = std::make_unique<Point>(10, 5);
  op->SetForMap(Result().string());
  op->SetRows(10);
  op->SetColumns(5);
  // With no points file and no list, the run is fatal and no result file appears.
  EXPECT_FALSE(op->ExecutePoint());
  EXPECT_EQ(PopModuleErrors(), std::vector<std::string>{"Fatal Error: Point::ExecutePoint (Caller must identify a "
                                                   "\"Points\" file, or push points into the map)"});
  EXPECT_FALSE(fs::exists(Result()));

  // NumberOfRows and NumberOfColumns left at 0 make no map at all.
  Settings empty;
  empty.rows = 0;
  empty.columns = 0;
  // Zero rows and columns fail when the map is built, in Varray::Varray.
  EXPECT_FALSE(RunFile("0 0 1\n", empty));
  EXPECT_EQ(PopModuleErrors(),
            std::vector<std::string>{"Fatal Error: Varray::Varray (Rows and Columns must be greater than zero)"});

  op = std::make_unique<Point>(10, 5);
  // Method 4 is refused and logged.
  EXPECT_FALSE(op->SetMethod(4));
  EXPECT_EQ(PopModuleErrors(), std::vector<std::string>{"Fatal Error: Point::SetMethod (Function received a bad value "
                                                   "for argument Method 4)"});
  ASSERT_TRUE(op->MakePointList());
  op->SetRows(2);
  op->SetColumns(2);
  // With no ForMap the run fails with "Failed to create file " and an empty name.
  EXPECT_FALSE(op->ExecutePoint()) << "no ForMap";
  EXPECT_EQ(PopModuleErrors(), std::vector<std::string>{"Fatal Error: Point::ExecutePoint (Failed to create file )"});
}

}  // namespace
}  // namespace quorvan
