#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "tests/engine/EngineFixture.h"
#include "tests/support/QtPrinters.h"

namespace quorvan {
namespace {

double ScalarOf(const TVariable& v) {
  if (const double* d = std::get_if<double>(&v.FValue)) return *d;
  if (const int* i = std::get_if<int>(&v.FValue)) return *i;
  ADD_FAILURE() << "not a number";
  return NAN;
}

TEST_F(EngineTest, ScalarEquationsFollowTheGrammar) {
  struct Case {
    const char* equation;
    double value;
    const char* units;
  };
  const Case cases[] = {
      {"2 + 3 * 4", 14, ""},
      {"(2 + 3) * 4", 20, ""},
      {"10 - 4 - 3", 3, ""},
      {"8 / 4 / 2", 1, ""},
      {"-2 ^ 2", 4, ""},  // a power of a number without units has none
      {"- 3 + 5", 2, ""},
      {"+4", 4, ""},
      {"1 + 2 > 2", 1, ""},  // the comparison binds tighter
      {"3 >= 3", 1, ""},
      {"3 <= 2", 0, ""},
      {"3 <> 3", 0, ""},
      {"3 != 4", 1, ""},
      {"3 = 3", 1, ""},
      {"1 < 2", 1, ""},
      {"1 AND 0", 0, ""},
      {"5 and 3", 1, ""},
      {"0 OR 2", 1, ""},
      {"1 XOR 1", 0, ""},
      {"1 xor 0", 1, ""},
      {".5", 0.5, ""},
      {"1.", 1, ""},
      {"1e5", 1e5, ""},
      {"2.5E-3", 0.0025, ""},
      {"1e+2 * 2", 200, ""},
      {"10 ft", 10, "ft"},
      {"10ft*2", 10, "ft*2"},
      {"3 m/s", 3, "m/s"},
      {"2 e", 2, "e"},
      {"ft", 0.3048, "m"},
      {"((1))", 1, ""},
      {"  7  ", 7, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    EvalResult r = Eval(c.equation);
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(r.value.IsGrid());
    EXPECT_NEAR(ScalarOf(r.value), c.value, 1e-12);
    EXPECT_EQ(r.value.FUnits, c.units);
  }
  EXPECT_TRUE(host.prompts.messages.isEmpty());
}

TEST_F(EngineTest, ComparisonsAndLogicGiveFalseTrueValues) {
  for (const char* equation : {"1 < 2", "1 AND 1", "'A' = 'a'"}) {
    EvalResult r = Eval(equation);
    ASSERT_TRUE(r.ok) << equation;
    EXPECT_FALSE(r.value.FNumeric) << equation;
    EXPECT_EQ(r.value.FLabels, QStringList({"False", "True"})) << equation;
    EXPECT_EQ(ScalarOf(r.value), 1) << equation;
  }
}

TEST_F(EngineTest, InvalidEquationsSayInvalidEquation) {
  const QString twenty = "Sum(1" + QString(",1").repeated(19) + ")";
  const QString twentyOne = "Sum(1" + QString(",1").repeated(20) + ")";
  const QString cases[] = {
      "",          "   ",   "5 +",      "5 *",        "(5",           "Foo(1)",
      "Sqrt 4",    "Sqrt(4", "Sqrt(4)5", "Error(1)",   "2 ^",          "1 AND",
      "1 <",       "-",     "2 5",      "2 ^ 3 ^ 2",  "1 AND 1 AND 1", "'Elev' <5",
      "'My (map)'", twentyOne,  "Sum(1,",   "Sum",
  };
  for (const QString& equation : cases) {
    SCOPED_TRACE(equation.toStdString());
    host.prompts.messages.clear();
    EvalResult r;
    if (equation == "Sum") {
      r = Eval(equation);  // a plain name: a text, and valid
      EXPECT_TRUE(r.ok);
      continue;
    }
    r = Eval(equation);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(host.prompts.messages.size(), 1);
    EXPECT_EQ(host.prompts.messages[0].text, "Invalid Equation");
    EXPECT_EQ(host.prompts.messages[0].icon, host::MessageIcon::Information);
  }
  EvalResult r = Eval(twenty);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(ScalarOf(r.value), 0);  // the sum of a scalar
}

TEST_F(EngineTest, NumberLiteralsThatMakeNoNumberAreRefusedWithTheirPlace) {
  struct Case {
    const char* equation;
    const char* problem;
  };
  const Case cases[] = {
      {"1e400+1", "\"1e400\" at character 1 is beyond the range of numbers"},
      {"1.2.3+1", "\"1.2.3\" at character 1 is not a number"},
      {"1..5", "\"1..5\" at character 1 is not a number"},
      {"2 * .", "\".\" at character 5 is not a number"},
      {"Sqrt(4, 1E-400)", "\"1E-400\" at character 9 is beyond the range of numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    host.prompts.messages.clear();
    EXPECT_FALSE(Eval(c.equation).ok);
    ASSERT_EQ(host.prompts.messages.size(), 1);
    EXPECT_EQ(host.prompts.messages[0].text, QStringLiteral("Invalid Equation\n") + c.problem);
  }
}

TEST_F(EngineTest, EquationsStartingWithAnotherCharacterAreNotParsed) {
  for (const char* equation : {"<5", "; a note", "!x"}) {
    EvalResult r = Eval(equation);
    EXPECT_TRUE(r.ok) << equation;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(r.value.FValue)) << equation;
    EXPECT_FALSE(r.value.IsGrid());
  }
  EXPECT_TRUE(host.prompts.messages.isEmpty());
}

TEST_F(EngineTest, NamesResolveToLayersCellAreaTextsAndUnits) {
  EvalResult r = Eval("'elev'");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(Cells(r.value), std::vector<double>({1, 2, 3, 4, 5, N}));
  EXPECT_EQ(r.value.FUnits, "ft");
  EXPECT_EQ(r.value.FName, "Elev");

  r = Eval("'Soil'");
  EXPECT_FALSE(r.value.FNumeric);
  EXPECT_EQ(r.value.FLabels, QStringList({"Clay", "Sand"}));

  r = Eval("Elev");  // unquoted: not a layer, not a unit
  EXPECT_EQ(std::get<QString>(r.value.FValue), "Elev");
  EXPECT_FALSE(r.value.IsGrid());

  r = Eval("'NewMap'");  // keywords upper-cased; the text as typed kept for file names
  EXPECT_EQ(std::get<QString>(r.value.FValue), "NEWMAP");
  EXPECT_EQ(r.value.FName, "NewMap");
  r = Eval("\"~Elevation\"");
  EXPECT_EQ(std::get<QString>(r.value.FValue), "~ELEVATION");

  r = Eval("CellArea");
  EXPECT_DOUBLE_EQ(ScalarOf(r.value), 100);
  EXPECT_EQ(r.value.FUnits, "m^2");
  set.SetCellSize(15.24);
  r = Eval("cellarea");
  EXPECT_NEAR(ScalarOf(r.value), 232.2576, 1e-9);
}

TEST_F(EngineTest, ResultUnitsAreConvertedOnRequest) {
  EvalResult r = Eval("10 ft", "m", true);
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(ScalarOf(r.value), 3.048, 1e-12);
  EXPECT_EQ(r.value.FUnits, "m");

  r = Eval("'Elev'", "m", true);
  ASSERT_TRUE(r.ok);
  EXPECT_NEAR(r.value.GetCell(1, 1), 0.3048, 1e-12);
  EXPECT_EQ(r.value.GetCell(3, 2), N);  // null stays null
  EXPECT_EQ(r.value.FUnits, "m");

  r = Eval("10 ft", "ft", true);
  EXPECT_EQ(ScalarOf(r.value), 10);
  r = Eval("5", "m", true);  // no units of its own: labelled
  EXPECT_EQ(ScalarOf(r.value), 5);
  EXPECT_EQ(r.value.FUnits, "m");
  r = Eval("10 ft", "", true);
  EXPECT_EQ(r.value.FUnits, "");
  r = Eval("10 ft", "m", false);
  EXPECT_EQ(r.value.FUnits, "ft");
  EXPECT_TRUE(host.prompts.messages.isEmpty());

  struct Case {
    const char* equation;
    const char* units;
    const char* message;
  };
  const Case refused[] = {
      {"10 ft", "acres", "Incompatible units\n'ft' and 'acres'"},
      // An offset between the scales: no factor converts, so none is applied.
      {"10 degC", "degF", "Incompatible units\n'degC' and 'degF'"},
      // One dimension, another quantity: a yield is no length.
      {"10 bu/ac", "m", "Incompatible units\n'bu/ac' and 'm'"},
  };
  for (const Case& c : refused) {
    host.prompts.messages.clear();
    r = Eval(c.equation, c.units, true);
    EXPECT_FALSE(r.ok) << c.equation;
    EXPECT_EQ(ScalarOf(r.value), 10);
    EXPECT_NE(r.value.FUnits, c.units);
    ASSERT_EQ(host.prompts.messages.size(), 1);
    EXPECT_EQ(host.prompts.messages[0].text, c.message);
  }
}

TEST_F(EngineTest, FaultsWhileEvaluatingReachTheCaller) {
  struct Case {
    const char* equation;
    const char* message;
  };
  const Case cases[] = {
      {"1 / 0", "Division by zero"},
      {"(0 - 8) ^ 0.5", "Invalid floating point operation"},
      {"10 ^ 400", "Floating point overflow"},
      {"'Soil' + 1", "'CLAY' is not a number"},
      {"'abc' * 2", "'ABC' is not a number"},
      {"1 / 'Zero'", "Division by zero"},
      {"Sqrt()", "Missing argument"},
      {"5 + ()", "Missing operand"},
  };
  for (const Case& c : cases) {
    try {
      Eval(c.equation);
      ADD_FAILURE() << c.equation << " did not fail";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.equation;
    }
  }
  EXPECT_TRUE(host.prompts.messages.isEmpty());
}

}  // namespace
}  // namespace quorvan
