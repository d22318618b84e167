// The dispatch protocol: grids to and from .v files, the stops before a control runs, the
// control's answers, and the operation's folder removed on every way out.

#include <QFile>

#include "engine/VFileTransfer.h"
#include "mapsets/model/Grid.h"
#include "tests/engine/dispatch/DispatchFixture.h"
#include "tests/support/VFileBytes.h"

namespace quorvan {
namespace {

namespace ids = controls;

// The file's cells in file order, nulls as N.
std::vector<double> FileCells(const std::filesystem::path& path) {
  std::vector<double> cells;
  for (const float x : test::VFileBytes(path).Cells()) cells.push_back(IsNullCellValue(x) ? N : x);
  return cells;
}

// A grid of 3 columns and 2 rows from cells listed column after column, south first.
TVariable Grid(std::vector<double> cells, int columns = 3) {
  TVariable v;
  v.SetCells(TMatrixDouble(columns + 1, 3));
  auto it = cells.begin();
  for (int c = 1; c <= columns; ++c)
    for (int r = 1; r <= 2; ++r) v.SetCell(c, r, *it++);
  return v;
}

TVariable Layer(TGridSet& set, int index) {
  TVariable v;
  const TGrid& layer = set.GetLayer(index);
  TMatrixDouble cells;
  CopyMatrixDouble(cells, layer.Cells());
  v.SetCells(std::move(cells));
  v.FName = layer.Name();
  return v;
}

TVariable Grid3x2() {
  TVariable v;
  v.SetCells(TMatrixDouble(4, 3));
  return v;
}

TEST_F(DispatchTest, GridsTravelTopRowFirstWithTheirNulls) {
  const TVariable elev = Layer(set, 1);  // columns (1, 2), (3, 4), (5, null) from the south
  const QString path = QString::fromStdString((files / "temp1.v").string());
  WriteVariableToVFile(elev, path, &set);
  EXPECT_EQ(FileCells(files / "temp1.v"), (std::vector<double>{2, 4, N, 1, 3, 5}));  // north first
  const test::VFileBytes header(files / "temp1.v");
  EXPECT_EQ(header.Size(), header.ExpectedSize());
  EXPECT_EQ(header.Title(), "Elev");
  EXPECT_EQ(header.LLX(), set.OriginLon());
  EXPECT_EQ(header.LLY(), set.OriginLat());
  EXPECT_EQ(header.CellSize(), set.CellSize());
  EXPECT_EQ(header.URX(), 3 * set.CellWidthDeg() + set.OriginLon());
  EXPECT_EQ(header.URY(), 2 * set.CellHeightDeg() + set.OriginLat());

  TVariable back = Grid3x2();
  ReadVFileToVariable(back, path);
  EXPECT_EQ(Cells(back), Cells(elev));
  EXPECT_EQ(back.GetCell(3, 2), NullCellValue);  // exactly the null value

  ReadVFileToVariableNullAs(back, path, -1);
  EXPECT_EQ(Cells(back), (std::vector<double>{1, 2, 3, 4, 5, -1}));

  const QString half = QString::fromStdString((files / "half.v").string());
  WriteVariableToVFile(Grid({1, 1.8e38, 1.6e38, 4, 5, N}), half, nullptr);
  ReadVFileToVariableHalfNullAs(back, half, 7);
  EXPECT_EQ(Cells(back), (std::vector<double>{1, 7, double(1.6e38f), 4, 5, 7}));

  // A marker value becomes null; the layer's own nulls stay null; no name, no coordinates.
  WriteVariableToVFileWithNull(elev, path, 3);
  EXPECT_EQ(FileCells(files / "temp1.v"), (std::vector<double>{2, 4, N, 1, N, 5}));
  EXPECT_EQ(test::VFileBytes(files / "temp1.v").Title(), "");
}

TEST_F(DispatchTest, AFileOfAnotherSizeIsNotRead) {
  WriteVariableToVFile(Grid({1, 2, 3, 4, 5, 6, 7, 8}, 4), QString::fromStdString((files / "wide.v").string()), nullptr);
  TVariable value = Grid3x2();
  try {
    ReadVFileToVariable(value, QString::fromStdString((files / "wide.v").string()));
    ADD_FAILURE() << "read";
  } catch (const EOperationFailure& e) {
    EXPECT_TRUE(e.Text().contains("Dimensions in file header don't match VArray")) << e.Text().toStdString();
  }
}

TEST_F(DispatchTest, AMissingFirstMapRunsNoControl) {
  EvalResult r = Eval("Slope('Nothere')");
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(r.value.IsGrid());
  EXPECT_EQ(Text(r.value), "NOTHERE");
  EXPECT_EQ(host.prompts.LastMessage(), "Cannot find Map: NOTHERE in the open Map set.");
  EXPECT_EQ(host.prompts.messages.back().icon, host::MessageIcon::None);
  EXPECT_TRUE(Log().empty());
  EXPECT_TRUE(OperationFolders().isEmpty());

  // A later map that names no layer: the first map's name is the result.
  r = Eval("Scan('Elev','TOTAL',,3,'Square','Nothere')");
  EXPECT_EQ(Text(r.value), "Elev");
  EXPECT_EQ(host.prompts.LastMessage(), "Cannot find Map: NOTHERE in the open Map set.");
  EXPECT_EQ(Runs(), 0);
}

TEST_F(DispatchTest, AControlThatRanGivesItsMap) {
  EvalResult r = Eval("Scan('Elev','TOTAL',,3,'Square')");
  ASSERT_TRUE(r.value.IsGrid()) << Text(r.value).toStdString();
  // The recorder writes file row * 1000 + column: the value's row 2 is file row 0.
  EXPECT_EQ(Cells(r.value), (std::vector<double>{1000, 0, 1001, 1, 1002, 2}));
  EXPECT_EQ(r.value.FUnits, "ft") << "a total of the map's values";
  EXPECT_TRUE(r.value.FNumeric);
  const std::vector<std::string> expected{
      "create Scan",
      Put(ids::scan::Rows, "2"),
      Put(ids::scan::Columns, "3"),
      Put(ids::scan::ForMap, "outtemp.v"),
      Put(ids::scan::ScanMap, "temp1.v"),
      Put(ids::scan::Mode, "0"),
      Put(ids::scan::Mode, "3"),
      Put(ids::scan::Ignoring, "0"),
      Put(ids::scan::Within, "1"),
      Put(ids::scan::Within, "3"),
      Put(ids::scan::Shape, "0"),
      Put(ids::scan::Shape, "1"),
      "run",
      "free Scan"};
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(recorder.Get("Live").ToInt32(), 0);
  EXPECT_TRUE(OperationFolders().isEmpty());
}

TEST_F(DispatchTest, RemarksAndFailuresGiveTheRecordsNewestFirst) {
  recorder.Put("Answer", automation::Variant(std::int32_t(1)));
  recorder.Call("AddRecord", {automation::Variant("Fatal Error: Scan::SetWithin (Within must be 1 or more)")});
  EvalResult r = Eval("Scan('Elev')");
  EXPECT_FALSE(r.value.IsGrid());
  EXPECT_EQ(Text(r.value), "Fatal Error: Scan::SetWithin (Within must be 1 or more)");

  recorder.Call("Clear");
  recorder.Put("Answer", automation::Variant(std::int32_t(controls::scode_ExecutionFailure)));
  recorder.Call("AddRecord", {automation::Variant("first")});
  recorder.Call("AddRecord", {automation::Variant("second")});
  r = Eval("Scan('Elev')");
  EXPECT_EQ(Text(r.value), "second\nfirst");
  EXPECT_TRUE(OperationFolders().isEmpty());

  // A failure without a record still says what happened.
  recorder.Call("Clear");
  recorder.Put("Answer", automation::Variant(std::int32_t(controls::scode_ExecutionFailure)));
  r = Eval("Scan('Elev')");
  EXPECT_EQ(Text(r.value), "The Scan operation failed (0x80040004)");
}

TEST_F(DispatchTest, AMissingOrMisfitOutputIsAnError) {
  recorder.Put("WriteOutput", automation::Variant(false));
  EvalResult r = Eval("Scan('Elev')");
  EXPECT_EQ(Text(r.value), "The Scan operation ran but wrote no result map");

  recorder.Put("WriteOutput", automation::Variant(true));
  recorder.Put("RowsDelta", automation::Variant(std::int32_t(1)));
  r = Eval("Scan('Elev')");
  EXPECT_EQ(Text(r.value), "The Scan operation wrote a result map of 3 rows and 3 columns instead of 2 rows and 3 columns");
  EXPECT_TRUE(OperationFolders().isEmpty());
}

TEST_F(DispatchTest, ARefusedValueEndsTheOperationAndCleansUp) {
  recorder.Put("RefusePut", automation::Variant(std::int32_t(controls::scan::Within)));
  EvalResult r = Eval("Scan('Elev','TOTAL',,0)");
  EXPECT_EQ(Text(r.value), "The Scan control refused the value 1 for Within: 0x800A017C (invalid property value)");
  EXPECT_EQ(recorder.Get("Live").ToInt32(), 0);
  EXPECT_TRUE(OperationFolders().isEmpty());
}

TEST_F(DispatchTest, AControlThatCannotBeMadeIsAnError) {
  test::ScopedClassRegistry empty;
  EvalResult r = Eval("Scan('Elev')");
  EXPECT_FALSE(r.value.IsGrid());
  EXPECT_TRUE(Text(r.value).startsWith(
      "The Scan control (KLYNSCANX, class {C9695145-6048-11D2-9FF3-004033E09298}) cannot be created: 0x80040154"))
      << Text(r.value).toStdString();
  EXPECT_TRUE(OperationFolders().isEmpty());
}

}  // namespace
}  // namespace quorvan
