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
namespace ids = controls::vconvert;

TEST(VconvertControl, KeepsEveryMemberAndConvertsNothing) {
  using K = MemberKind;
  using T = VarType;
  test::ExpectMembers(CVconvertXCtrl::Table(),
                      {{ids::ErrorStack, "ErrorStack", K::Property, T::Object},
                       {ids::Rows, "Rows", K::Property, T::Int16},
                       {ids::Columns, "Columns", K::Property, T::Int16},
                       {ids::ForFile, "ForFile", K::Property, T::Text},
                       {ids::Mode, "Mode", K::Property, T::Int32},
                       {ids::LLXCoordinate, "LLXCoordinate", K::Property, T::Double},
                       {ids::LLYCoordinate, "LLYCoordinate", K::Property, T::Double},
                       {ids::URXCoordinate, "URXCoordinate", K::Property, T::Double},
                       {ids::URYCoordinate, "URYCoordinate", K::Property, T::Double},
                       {ids::NullValue, "NullValue", K::Property, T::Float},
                       {ids::Projection, "Projection", K::Property, T::Text},
                       {ids::FromFile, "FromFile", K::Property, T::Text},
                       {ids::CellSize, "CellSize", K::Property, T::Double},
                       {ids::DLLPath, "DLLPath", K::Property, T::Text},
                       {ids::Vconvert, "Vconvert", K::Method, T::Int32},
                       {ids::AddColorBreak, "AddColorBreak", K::Method, T::Int32}});

  ClearModuleErrors();
  test::TempFolder folder;
  auto* object = new CVconvertXCtrl;
  DispatchDriver control(ComPtr<IDispatch>::Share(object));
  control.Put(ids::Rows, Variant(std::int16_t(2)));
  control.Put(ids::Columns, Variant(std::int16_t(3)));
  control.Put(ids::Projection, Variant("CoordSys Earth Projection 1, 104"));
  control.Call(ids::AddColorBreak, {Variant(std::uint8_t(0)), Variant(std::uint8_t(128)), Variant(std::uint8_t(0)),
                                    Variant(6.5f)});
  ASSERT_EQ(object->ColorBreaks().size(), 1u);
  EXPECT_EQ(object->ColorBreaks()[0].green, 128);
  EXPECT_EQ(object->ColorBreaks()[0].value, 6.5f);

  const std::string grid = (folder / "out.mig").string();
  control.Put(ids::FromFile, Variant((folder / "in.v").string()));
  control.Put(ids::ForFile, Variant(grid));
  EXPECT_EQ(static_cast<std::uint32_t>(control.Call(ids::Vconvert).ToInt32()), 0x80040004u);
  EXPECT_EQ(test::PopErrors(control, ids::ErrorStack),
            std::vector<std::string>{"Fatal Error: Vconvert::Vconvert (The MapInfo grid format is not supported (" +
                                     grid + "))"});
  EXPECT_FALSE(std::filesystem::exists(grid));

  control.Put(ids::Mode, Variant(std::int32_t(1)));
  EXPECT_EQ(static_cast<std::uint32_t>(control.Call(ids::Vconvert).ToInt32()), 0x80040004u);
  EXPECT_EQ(test::PopErrors(control, ids::ErrorStack).size(), 1u);
  ExcepInfo excep;
  std::vector<Variant> two{Variant(std::int32_t(2))};
  EXPECT_EQ(control.Invoke(ids::Mode, kInvokePropertyPut, two, nullptr, &excep), kException);
  EXPECT_EQ(excep.scode, kInvalidPropertyValue);
}

}  // namespace
}  // namespace quorvan
