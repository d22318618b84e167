// The KLYNVARRAYX and KLYNVCONVERTX modules from outside: registered like the operation
// controls (no property page), and driven through qv-invoke.

#include <gtest/gtest.h>

#include "controls/common/OutsideControlIds.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/MapFiles.h"

namespace quorvan {
namespace {

using namespace quorvan::testing;

// Registers each module, then runs it as a separate process through qv-invoke. Each action prints
// one line: "Name -> code" for a method or "Name = value" for a property read.
TEST(OutsideModules, RegisterAndRun) {
  test::RegisteredModule varray(QV_VARRAY_MODULE);
  ASSERT_TRUE(varray.Registered());
  test::TempFolder folder;
  const std::string map = (folder / "map.v").string();
  // The Varray control is named here by its ProgID. The actions run in order, so CreateMap must
  // come before SetNull, and CloseMap before the file is read back.
  const auto made = varray.Invoke("KLYN.KLYNVarrayXCtrl.1",
                                  {"Rows=2", "Columns=2", "Map=" + map, "CreateMap", "SetNull(1,0)", "CloseMap",
                                   "MaxValue?"});
  EXPECT_EQ(made.exitCode, 0) << made.err;
  EXPECT_EQ(made.out, "CreateMap -> 0x00000000\nSetNull -> 0x00000000\nCloseMap -> 0x00000000\nMaxValue = 0\n");
  // SetNull(1,0) marks row 1, column 0 of the 2 x 2 map. In row-major order that is index 1*2+0 =
  // 2; the other three cells stay 0.
  ExpectCells(ReadMap(map, 2, 2), {0, 0, N, 0}, "set through qv-invoke");

  test::RegisteredModule vconvert(QV_VCONVERT_MODULE);
  ASSERT_TRUE(vconvert.Registered());
  // The converter is named by its class id string rather than a ProgID. Its refusal prints the
  // 0x80040004 result first, then the fatal record naming the target file.
  const auto refused = vconvert.Invoke("{6E2FB57B-A0B1-4D4E-B33D-8BF0D796C725}",
                                       {"Rows=2", "Columns=2", "FromFile=" + map, "ForFile=x.mig", "Vconvert"});
  EXPECT_EQ(refused.out,
            "Vconvert -> 0x80040004\n"
            "Fatal Error: Vconvert::Vconvert (The MapInfo grid format is not supported (x.mig))\n");
}

}  // namespace
}  // namespace quorvan
