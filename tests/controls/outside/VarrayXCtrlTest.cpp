// The grid-file control in process: its members, creating and opening files, cells one by one
// and in rows, the header properties, and the refusals.

#include "controls/outside/varray/VarrayXCtrl.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "controls/common/ModuleErrors.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace automation;
using namespace quorvan::testing;
namespace varray_ids = controls::varray;

// A fixture holding one in-process control behind a DispatchDriver. Its helpers pass rows, columns
// and indices as 16-bit integers, the type the member table gives them.
class VarrayControl : public ::testing::Test {
 protected:
  void SetUp() override {
    // Module errors are cleared before and after each test, so a PopErrors call sees only that
    // test's records.
    ClearModuleErrors();
    // The raw pointer is kept beside the driver so a test can swap in a fresh control later.
    object_ = new CVarrayXCtrl;
    control_ = DispatchDriver(ComPtr<IDispatch>::Share(object_));
  }
  void TearDown() override { ClearModuleErrors(); }

  void Size(int rows, int columns, const std::string& file) {
    control_.Put(varray_ids::Rows, Variant(static_cast<std::int16_t>(rows)));
    control_.Put(varray_ids::Columns, Variant(static_cast<std::int16_t>(columns)));
    control_.Put(varray_ids::Map, Variant((folder_ / file).string()));
  }
  // Returns the method's Int32 result as unsigned, so codes such as 0x80040004u compare directly
  // as hex literals.
  std::uint32_t Do(DispId method) { return static_cast<std::uint32_t>(control_.Call(method).ToInt32()); }
  SCODE Refusal(DispId id, unsigned flags, std::vector<Variant> args) {
    ExcepInfo excep;
    const SCODE s = control_.Invoke(id, flags, args, nullptr, &excep);
    // When Invoke reports kException, the real code is the scode in the ExcepInfo. Returning that
    // lets tests compare against kInvalidPropertyValue or kSetNotPermitted whichever way the
    // control reports them.
    return s == kException ? excep.scode : s;
  }
  void SetCell(int row, int column, float value) {
    // Cell is an indexed property: the put passes row and column first, then the value last.
    std::vector<Variant> args{Variant(std::int16_t(row)), Variant(std::int16_t(column)), Variant(value)};
    ASSERT_EQ(control_.Invoke(varray_ids::Cell, kInvokePropertyPut, args, nullptr, nullptr), kOk);
  }
  float Cell(int row, int column) {
    return control_.Get(varray_ids::Cell, {Variant(std::int16_t(row)), Variant(std::int16_t(column))}).ToFloat();
  }

  test::TempFolder folder_;
  CVarrayXCtrl* object_ = nullptr;
  DispatchDriver control_;
};

TEST_F(VarrayControl, Members) {
  using K = MemberKind;
  using T = VarType;
  // Lists all 21 members with their dispids, kinds and types, AboutBox at the standard dispid
  // among them; the expected count is passed separately as 21.
  test::ExpectMembers(CVarrayXCtrl::Table(),
                      {{varray_ids::ErrorStack, "ErrorStack", K::Property, T::Object},
                       {varray_ids::Map, "Map", K::Property, T::Text},
                       {varray_ids::Rows, "Rows", K::Property, T::Int16},
                       {varray_ids::Columns, "Columns", K::Property, T::Int16},
                       {varray_ids::MinValue, "MinValue", K::Property, T::Double},
                       {varray_ids::MaxValue, "MaxValue", K::Property, T::Double},
                       {varray_ids::Null, "Null", K::Property, T::Float},
                       {varray_ids::MapName, "MapName", K::Property, T::Text},
                       {varray_ids::CellUnits, "CellUnits", K::Property, T::Text},
                       {varray_ids::CellSize, "CellSize", K::Property, T::Double},
                       {varray_ids::OppositeYCoordinate, "OppositeYCoordinate", K::Property, T::Double},
                       {varray_ids::OppositeXCoordinate, "OppositeXCoordinate", K::Property, T::Double},
                       {varray_ids::OriginYCoordinate, "OriginYCoordinate", K::Property, T::Double},
                       {varray_ids::OriginXCoordinate, "OriginXCoordinate", K::Property, T::Double},
                       {varray_ids::MeanValue, "MeanValue", K::Property, T::Double},
                       {varray_ids::SetNull, "SetNull", K::Method, T::Int32},
                       {varray_ids::CloseMap, "CloseMap", K::Method, T::Int32},
                       {varray_ids::CreateMap, "CreateMap", K::Method, T::Int32},
                       {varray_ids::OpenMap, "OpenMap", K::Method, T::Int32},
                       {varray_ids::Cell, "Cell", K::Property, T::Float},
                       {kDispIdAboutBox, "AboutBox", K::Method, T::Empty}},
                      21);
  EXPECT_EQ(control_.Get(varray_ids::Null).ToFloat(), 3.4e38f);
}

TEST_F(VarrayControl, CreatesWritesAndReopensAMap) {
  // The missing size gives 0x80040001, a different code from the 0x80040004 of a failed open.
  EXPECT_EQ(Do(varray_ids::CreateMap), 0x80040001u);  // no rows and columns yet
  Size(2, 3, "map.v");
  control_.Put(varray_ids::MapName, Variant("Elevation"));  // before the file: goes into it
  ASSERT_EQ(Do(varray_ids::CreateMap), 0u);
  // A 200-byte header plus cells padded to whole 50-row tiles. The 2 rows fill one tile of 50 rows
  // x 3 columns x 4 bytes = 600, giving 800 bytes in all.
  EXPECT_EQ(std::filesystem::file_size(folder_ / "map.v"), 200u + 50 * 3 * 4);
  SetCell(0, 1, 5.0f);
  SetCell(1, 0, -2.5f);
  control_.Call(varray_ids::SetNull, {Variant(std::int16_t(1)), Variant(std::int16_t(2))});
  // These header properties are put while the map is open, before CloseMap, and still reach the
  // file: the reopening control reads them all back.
  control_.Put(varray_ids::CellUnits, Variant("ft"));
  control_.Put(varray_ids::CellSize, Variant(10.0));
  control_.Put(varray_ids::OriginXCoordinate, Variant(-96.21));
  control_.Put(varray_ids::OriginYCoordinate, Variant(41.48));
  control_.Put(varray_ids::OppositeXCoordinate, Variant(-96.2));
  control_.Put(varray_ids::OppositeYCoordinate, Variant(41.49));
  ASSERT_EQ(Do(varray_ids::CloseMap), 0u);
  // The statistics are read after CloseMap. Max 5 and min -2.5, and mean (0+5+0-2.5+0)/5 = 0.5
  // over the five cells not set null, so the null cell is left out of the mean.
  EXPECT_EQ(control_.Get(varray_ids::MaxValue).ToDouble(), 5);
  EXPECT_EQ(control_.Get(varray_ids::MinValue).ToDouble(), -2.5);
  EXPECT_EQ(control_.Get(varray_ids::MeanValue).ToDouble(), 0.5);
  // In row-major order, (0,1) is index 1, (1,0) is index 3, and (1,2), set null, is index 5.
  ExpectCells(ReadMap(folder_ / "map.v", 2, 3), {0, 5, 0, -2.5, 0, N}, "written");

  // Another control reads it back, header and all.
  object_ = new CVarrayXCtrl;
  control_ = DispatchDriver(ComPtr<IDispatch>::Share(object_));
  // The reopening control must be given the same Rows and Columns, because OpenMap checks them
  // against the file header (see the next test).
  Size(2, 3, "map.v");
  ASSERT_EQ(Do(varray_ids::OpenMap), 0u);
  EXPECT_EQ(Cell(0, 1), 5.0f);
  EXPECT_EQ(Cell(1, 2), 3.4e38f);
  EXPECT_EQ(control_.Get(varray_ids::MapName).ToText(), "Elevation");
  EXPECT_EQ(control_.Get(varray_ids::CellUnits).ToText(), "ft");
  EXPECT_EQ(control_.Get(varray_ids::CellSize).ToDouble(), 10);
  EXPECT_EQ(control_.Get(varray_ids::OriginXCoordinate).ToDouble(), -96.21);
  EXPECT_EQ(control_.Get(varray_ids::OriginYCoordinate).ToDouble(), 41.48);
  EXPECT_EQ(control_.Get(varray_ids::OppositeXCoordinate).ToDouble(), -96.2);
  EXPECT_EQ(control_.Get(varray_ids::OppositeYCoordinate).ToDouble(), 41.49);
  // MaxValue is available straight after OpenMap with no cell read, taken from the header written
  // at close.
  EXPECT_EQ(control_.Get(varray_ids::MaxValue).ToDouble(), 5);
  EXPECT_EQ(Do(varray_ids::CloseMap), 0u);
}

TEST_F(VarrayControl, RefusesAFileOfAnotherSize) {
  // The file is written as 2 x 3 and opened as 3 x 3. The open fails with 0x80040004 and leaves
  // exactly one record naming Varray::OpenVFile.
  WriteMap(folder_ / "map.v", 2, 3, {1, 2, 3, 4, 5, 6});
  Size(3, 3, "map.v");
  EXPECT_EQ(Do(varray_ids::OpenMap), 0x80040004u);
  EXPECT_EQ(test::PopErrors(control_, varray_ids::ErrorStack),
            std::vector<std::string>{"Fatal Error: Varray::OpenVFile (Dimensions in file header don't match VArray)"});
  // After the failed open nothing is open, so a cell read is refused rather than returning a
  // value.
  EXPECT_EQ(Refusal(varray_ids::Cell, kInvokePropertyGet, {Variant(std::int16_t(0)), Variant(std::int16_t(0))}),
            kInvalidPropertyValue);  // nothing is open

  // A missing file fails with the same code and one record; the record's text is not pinned here.
  Size(2, 3, "missing.v");
  EXPECT_EQ(Do(varray_ids::OpenMap), 0x80040004u);
  EXPECT_EQ(test::PopErrors(control_, varray_ids::ErrorStack).size(), 1u);
}

TEST_F(VarrayControl, RefusesCellsOutsideTheMapAndWritesToStatistics) {
  Size(2, 3, "map.v");
  ASSERT_EQ(Do(varray_ids::CreateMap), 0u);
  // Indices are checked against both bounds. Row 2 of 2 rows, column -1, and column 3 of 3 columns
  // are each refused with kInvalidPropertyValue.
  EXPECT_EQ(Refusal(varray_ids::Cell, kInvokePropertyGet, {Variant(std::int16_t(2)), Variant(std::int16_t(0))}),
            kInvalidPropertyValue);
  EXPECT_EQ(Refusal(varray_ids::Cell, kInvokePropertyPut,
                    {Variant(std::int16_t(0)), Variant(std::int16_t(-1)), Variant(1.0f)}),
            kInvalidPropertyValue);
  EXPECT_EQ(Refusal(varray_ids::SetNull, kInvokeMethod, {Variant(std::int16_t(0)), Variant(std::int16_t(3))}),
            kInvalidPropertyValue);
  // MinValue and Null are read-only: a put is refused with kSetNotPermitted.
  EXPECT_EQ(Refusal(varray_ids::MinValue, kInvokePropertyPut, {Variant(1.0)}), kSetNotPermitted);
  EXPECT_EQ(Refusal(varray_ids::Null, kInvokePropertyPut, {Variant(1.0f)}), kSetNotPermitted);
  EXPECT_EQ(Do(varray_ids::CloseMap), 0u);
  EXPECT_EQ(Do(varray_ids::CloseMap), 0u);  // nothing open: harmless
}

TEST_F(VarrayControl, MovesWholeRows) {
  // 60 rows span two 50-row tiles, so the reads at row 49 cross the tile boundary.
  Size(60, 4, "rows.v");  // two tiles of 50 rows
  ASSERT_EQ(Do(varray_ids::CreateMap), 0u);
  // Whole-row transfers go through a second interface, IVarrayRows, taken from the same object.
  // Each call takes a start row, a row count and a row-major float buffer of count x columns
  // cells.
  auto rows = ComPtr<IDispatch>::Share(control_.Object()).As<varray_ids::IVarrayRows>();
  ASSERT_TRUE(rows);
  std::vector<float> cells(60 * 4);
  for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = static_cast<float>(i);
  cells[5] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(rows->WriteRows(0, 60, cells.data()), kOk);
  // Rows 59 and 60 would end at row 61 of a 60-row map, so the write is refused with kInvalidArg;
  // a negative start row is refused too.
  EXPECT_EQ(rows->WriteRows(59, 2, cells.data()), kInvalidArg);
  EXPECT_EQ(rows->ReadRows(-1, 1, cells.data()), kInvalidArg);
  ASSERT_EQ(Do(varray_ids::CloseMap), 0u);
  // Once the map is closed, row reads are refused until OpenMap runs again.
  EXPECT_EQ(rows->ReadRows(0, 1, cells.data()), kInvalidArg);  // closed

  // OpenMap reuses the Rows, Columns and Map still set on the control.
  ASSERT_EQ(Do(varray_ids::OpenMap), 0u);
  std::vector<float> back(2 * 4);
  // Row 49 starts at cell 49*4 = 196, so rows 49 and 50 hold the eight values 196 to 203.
  ASSERT_EQ(rows->ReadRows(49, 2, back.data()), kOk);  // across the tiles
  EXPECT_EQ(back, (std::vector<float>{196, 197, 198, 199, 200, 201, 202, 203}));
  // Row 1 fills the first four slots; slot 1 is column 1, the cell written as NaN.
  ASSERT_EQ(rows->ReadRows(1, 1, back.data()), kOk);
  EXPECT_EQ(back[1], 3.4e38f);  // the NaN was stored as null
  // The last cell, 59*4+3 = 239, shows the second tile was written in full.
  EXPECT_EQ(Cell(59, 3), 239.0f);
}

// Rows move straight between the file and the caller; cells set one at a time sit in the tile
// cache. Each way sees what the other wrote, and the statistics cover both.
TEST_F(VarrayControl, RowsAndCellsSeeEachOther) {
  Size(60, 4, "mixed.v");
  ASSERT_EQ(Do(varray_ids::CreateMap), 0u);
  auto rows = ComPtr<IDispatch>::Share(control_.Object()).As<varray_ids::IVarrayRows>();
  ASSERT_TRUE(rows);
  // Row 2 falls inside rows 1 to 3 of the next write. Cell(2,1) then reads 5, so the row write
  // replaces the cached cell.
  SetCell(2, 1, 7);  // cached, then written over by the rows
  const std::vector<float> written(3 * 4, 5.0f);
  ASSERT_EQ(rows->WriteRows(1, 3, written.data()), kOk);
  EXPECT_EQ(Cell(2, 1), 5.0f);
  // The row read at 55 returns the cached -2 with no CloseMap between, so cached cells reach row
  // reads.
  SetCell(55, 3, -2);  // cached, then read as a row
  std::vector<float> back(4);
  ASSERT_EQ(rows->ReadRows(55, 1, back.data()), kOk);
  EXPECT_EQ(back, (std::vector<float>{0, 0, 0, -2}));
  ASSERT_EQ(Do(varray_ids::CloseMap), 0u);
  // Max 5 comes only from the rows and min -2 only from the single cell, so the statistics cover
  // both paths.
  EXPECT_EQ(control_.Get(varray_ids::MaxValue).ToDouble(), 5.0);
  EXPECT_EQ(control_.Get(varray_ids::MinValue).ToDouble(), -2.0);
}

}  // namespace
}  // namespace quorvan
