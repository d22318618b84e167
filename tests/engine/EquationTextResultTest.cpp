// A text result (an operation that could not run) asked for in other units: it stays the text.
#include <gtest/gtest.h>

#include <variant>

#include "tests/engine/EngineFixture.h"
#include "tests/support/TempFolder.h"

namespace quorvan {
namespace {

TEST_F(EngineTest, AFailedOperationKeepsItsTextWhenUnitsAreConverted) {
  // An empty class registry: the Slope control cannot be created.
  test::ScopedClassRegistry registry;
  EvalResult r;
  ASSERT_NO_THROW(r = Eval("SLOPE('Elev')", "m", true));
  ASSERT_TRUE(r.ok);
  const QString* text = std::get_if<QString>(&r.value.FValue);
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->contains("cannot be created")) << text->toStdString();
}

}  // namespace
}  // namespace quorvan
