// The MapInfo grid converter in process: every member kept, and both conversions refused with
// one record and nothing written.

#include "controls/outside/vconvert/VconvertXCtrl.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "controls/common/ModuleErrors.h"
#include "platform/automation/DispatchDriver.h"
#include "tests/support/ControlFixture.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

using namespace automation;
namespace vconvert_ids = controls::vconvert;

// Checks the 16 members the converter keeps, then shows that both conversion modes refuse and a
// Mode outside them is rejected.
TEST(VconvertControl, KeepsEveryMemberAndConvertsNothing) {
  using K = MemberKind;
  using T = VarType;
  test::ExpectMembers(CVconvertXCtrl::Table(),
                      {{vconvert_ids::ErrorStack, "ErrorStack", K::Property, T::Object},
                       {vconvert_ids::Rows, "Rows", K::Property, T::Int16},
                       {vconvert_ids::Columns, "Columns", K::Property, T::Int16},
                       {vconvert_ids::ForFile, "ForFile", K::Property, T::Text},
                       {vconvert_ids::Mode, "Mode", K::Property, T::Int32},
                       {vconvert_ids::LLXCoordinate, "LLXCoordinate", K::Property, T::Double},
                       {vconvert_ids::LLYCoordinate, "LLYCoordinate", K::Property, T::Double},
                       {vconvert_ids::URXCoordinate, "URXCoordinate", K::Property, T::Double},
                       {vconvert_ids::URYCoordinate, "URYCoordinate", K::Property, T::Double},
                       {vconvert_ids::NullValue, "NullValue", K::Property, T::Float},
                       {vconvert_ids::Projection, "Projection", K::Property, T::Text},
                       {vconvert_ids::FromFile, "FromFile", K::Property, T::Text},
                       {vconvert_ids::CellSize, "CellSize", K::Property, T::Double},
                       {vconvert_ids::DLLPath, "DLLPath", K::Property, T::Text},
                       {vconvert_ids::Vconvert, "Vconvert", K::Method, T::Int32},
                       {vconvert_ids::AddColorBreak, "AddColorBreak", K::Method, T::Int32}});

  // Clears records left by earlier tests so the PopErrors calls below see only this test's.
  ClearModuleErrors();
  test::TempFolder folder;
  auto* object = new CVconvertXCtrl;
  DispatchDriver control(ComPtr<IDispatch>::Share(object));
  control.Put(vconvert_ids::Rows, Variant(std::int16_t(2)));
  control.Put(vconvert_ids::Columns, Variant(std::int16_t(3)));
  control.Put(vconvert_ids::Projection, Variant("CoordSys Earth Projection 1, 104"));
  // AddColorBreak takes red, green and blue as bytes, then the break value. The stored break is
  // checked through ColorBreaks() on the C++ object, which is why the raw pointer is kept.
  control.Call(vconvert_ids::AddColorBreak, {Variant(std::uint8_t(0)), Variant(std::uint8_t(128)), Variant(std::uint8_t(0)),
                                    Variant(6.5f)});
  ASSERT_EQ(object->ColorBreaks().size(), 1u);
  EXPECT_EQ(object->ColorBreaks()[0].green, 128);
  EXPECT_EQ(object->ColorBreaks()[0].value, 6.5f);

  const std::string grid = (folder / "out.mig").string();
  control.Put(vconvert_ids::FromFile, Variant((folder / "in.v").string()));
  control.Put(vconvert_ids::ForFile, Variant(grid));
  // With Mode left unset, the run returns 0x80040004.
  EXPECT_EQ(static_cast<std::uint32_t>(control.Call(vconvert_ids::Vconvert).ToInt32()), 0x80040004u);
  // The run leaves exactly one record, which names the output path.
  EXPECT_EQ(test::PopErrors(control, vconvert_ids::ErrorStack),
            std::vector<std::string>{"Fatal Error: Vconvert::Vconvert (The MapInfo grid format is not supported (" +
                                     grid + "))"});
  // No output file is created by the refused conversion.
  EXPECT_FALSE(std::filesystem::exists(grid));

  // Mode 1 selects the other conversion, which is also refused with one record.
  control.Put(vconvert_ids::Mode, Variant(std::int32_t(1)));
  EXPECT_EQ(static_cast<std::uint32_t>(control.Call(vconvert_ids::Vconvert).ToInt32()), 0x80040004u);
  EXPECT_EQ(test::PopErrors(control, vconvert_ids::ErrorStack).size(), 1u);
  ExcepInfo excep;
  std::vector<Variant> two{Variant(std::int32_t(2))};
  // Mode 2 is rejected: the put raises an exception, so Invoke returns kException and the reason,
  // kInvalidPropertyValue, is in the scode.
  EXPECT_EQ(control.Invoke(vconvert_ids::Mode, kInvokePropertyPut, two, nullptr, &excep), kException);
  EXPECT_EQ(excep.scode, kInvalidPropertyValue);
}

}  // namespace
}  // namespace quorvan
