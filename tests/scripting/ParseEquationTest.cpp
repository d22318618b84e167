// Equations made ready for the engine, and the texts a step refuses.
#include "scripting/core/ParseEquation.h"

#include <gtest/gtest.h>

namespace quorvan {
namespace {

struct Case {
  const char* equation;
  const char* engine;
  const char* output;
  const char* command;
  const char* fileName;
};

TEST(ParseEquation, DropsTheOutputAndQuotesEveryArgumentThatIsNoPlainNumber) {
  const Case cases[]{
      {"SPREAD(Roads,KLYN_NULL,5,,,,,SIMPLY,NewMap)", "SPREAD('Roads','KLYN_NULL',5,,,,,'SIMPLY')", "NewMap",
       "SPREAD", "SIMPLY"},
      // A negative number is a number, except as the last argument that reaches the engine.
      {"SPAN(Roads,-3,PRECISELY,-10,Near)", "SPAN('Roads',-3,'PRECISELY','-10')", "Near", "SPAN", "-10"},
      {"SLICE(Elev,4,,1.5,NewMap)", "SLICE('Elev',4,,1.5)", "NewMap", "SLICE", ""},
      // Empty slots stay empty, at the end too.
      {"SCAN(Elevation,AVERAGE,0.0,1,CIRCLE,,Smooth Elevation)", "SCAN('Elevation','AVERAGE',0.0,1,'CIRCLE',)",
       "Smooth Elevation", "SCAN", ""},
      {"SIZE(Zones,Sizes)", "SIZE('Zones')", "Sizes", "SIZE", "Zones"},
      // The five file commands keep their file, which is also their output.
      {"CROSSTAB(Soil,Zones,COMPLETELY,/tmp/x y.txt)", "CROSSTAB('Soil','Zones','COMPLETELY','/tmp/x y.txt')",
       "/tmp/x y.txt", "CROSSTAB", "/tmp/x y.txt"},
      {"EXPORT(Elev,,SURFER,,Origin Cartesian,SURFER_NULL,10,/out/Elev.grd)",
       "EXPORT('Elev',,'SURFER',,'Origin Cartesian','SURFER_NULL',10,'/out/Elev.grd')", "/out/Elev.grd", "EXPORT",
       "/out/Elev.grd"},
      {"DESCRIBE(Elev,/tmp/d.txt)", "DESCRIBE('Elev','/tmp/d.txt')", "/tmp/d.txt", "DESCRIBE", "/tmp/d.txt"},
      // Only the exact words are file commands.
      {"Describe(Elev,/tmp/d.txt)", "Describe('Elev')", "/tmp/d.txt", "Describe", "Elev"},
      // REGRESS drops its output but keeps the report before it.
      {"REGRESS(Yield,~OM,,/tmp/fit.txt,Fit)", "REGRESS('Yield','~OM',,'/tmp/fit.txt')", "Fit", "REGRESS",
       "/tmp/fit.txt"},
      {"REGRESS(Yield,~OM,,,Fit)", "REGRESS('Yield','~OM',,)", "Fit", "REGRESS", ""},
      // Map items and table rows travel as one quoted argument.
      {"ANALYZE(Yield1,,~Yield2,~Yield3~2,KLYN_NULL,,MEAN,NewMap)",
       "ANALYZE('Yield1',,'~Yield2','~Yield3~2','KLYN_NULL',,'MEAN')", "NewMap", "ANALYZE", "MEAN"},
      // Blanks around arguments are dropped: " FITTED" is the keyword, " ~Yield" a list item.
      {"SLOPE(Plane, FITTED , New Map )", "SLOPE('Plane','FITTED')", "New Map", "SLOPE", "FITTED"},
      {" ANALYZE (Yield1,, ~Yield2 ,,, MEAN,Mean)", "ANALYZE('Yield1',,'~Yield2',,,'MEAN')", "Mean", "ANALYZE",
       "MEAN"},
      // A call of one argument: it is the output.
      {"SIZE(Zones)", "SIZE()", "Zones", "SIZE", ""},
      // The lines of a cell as the runner joins them.
      {"COMPUTE(A,2,TIMES,Twice)\r\n", "COMPUTE('A',2,'TIMES')", "Twice", "COMPUTE", "TIMES"},
      // No call: the text goes on as it is.
      {"'Elev' * 2", "'Elev' * 2", "", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    QString equation = QString::fromUtf8(c.equation), output = "x", command = "x", fileName = "x";
    ParseEquation(equation, output, command, fileName);
    EXPECT_EQ(equation, QString::fromUtf8(c.engine)) << c.equation;
    EXPECT_EQ(output, QString::fromUtf8(c.output)) << c.equation;
    EXPECT_EQ(command, QString::fromUtf8(c.command)) << c.equation;
    EXPECT_EQ(fileName, QString::fromUtf8(c.fileName)) << c.equation;
  }
}

// A call cut short used to reach the engine without its last argument, its output name taken
// for one of its arguments: it is left as it is, with nothing taken from it.
TEST(ParseEquation, TextThatIsNoStepIsLeftAsItIsAndSaysWhy) {
  const struct {
    const char* equation;
    const char* problem;  // empty: a step
  } cases[]{
      {"COMPUTE(Elevation,2,TIMES,T2", "\"COMPUTE(Elevation,2,TIMES,T2\" is not a step: it has no closing parenthesis. "
                                       "A step is a command and its arguments in one pair of parentheses, such as "
                                       "SLOPE(Elevation,FITTED,NewMap)."},
      {"COMPUTE(Elevation,2,TIMES,T2\r\n", "\"COMPUTE(Elevation,2,TIMES,T2\" is not a step: it has no closing"},
      {"COMPUTE(A,\r\nB,PLUS,C", "\"COMPUTE(A, B,PLUS,C\" is not a step: it has no closing"},
      {"SIZE(Zones,(A)", "its parentheses do not balance"},
      {"SIZE(Zones,A))", "its parentheses do not balance"},
      {"SIZE(Zones,A)(", "its parentheses do not balance"},
      {"SIZE(Zones,A) B", "text follows its closing parenthesis"},
      {"(SIZE(Zones,A)", "\"(SIZE(Zones,A)\" is not a step: A step is"},
      {"SIZE 2(Zones,A)", "is not a step: A step is"},
      {"'Elev' * 2", "\"'Elev' * 2\" is not a step"},
      {"", "\"\" is not a step"},
      {" SIZE (Zones,A) \r\n", ""},
      {"SIZE()", ""},
  };
  for (const auto& c : cases) {
    QString equation = QString::fromUtf8(c.equation), output = "x", command = "x", fileName = "x";
    const QString problem = ParseEquation(equation, output, command, fileName);
    EXPECT_EQ(problem.isEmpty(), !*c.problem) << c.equation;
    EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem)))
        << c.equation << " said " << problem.toStdString();
    EXPECT_EQ(StepShapeProblem(QString::fromUtf8(c.equation)), problem) << c.equation;
    if (problem.isEmpty()) continue;
    EXPECT_EQ(equation, QString::fromUtf8(c.equation));
    EXPECT_TRUE(output.isEmpty() && command.isEmpty() && fileName.isEmpty()) << c.equation;
  }
}

TEST(ParseEquation, TheCellsLinesReachTheEngineEachEndedByCrLf) {
  QStringList lines;
  EXPECT_EQ(EquationOfCell("SIZE(Zones,A)", lines), "SIZE(Zones,A)\r\n");
  EXPECT_EQ(lines, QStringList{"SIZE(Zones,A)"});
  EXPECT_EQ(EquationOfCell("COMPUTE(A,\r\nB,PLUS,C)", lines), "COMPUTE(A,\r\nB,PLUS,C)\r\n");
  EXPECT_EQ(lines, (QStringList{"COMPUTE(A,", "B,PLUS,C)"}));
  EXPECT_EQ(EquationOfCell("", lines), "");
  EXPECT_TRUE(lines.isEmpty());
}

TEST(ParseEquation, NamesAndTextsThatWouldRewriteTheEquationAreRefused) {
  for (const char* text : {"Bob's map", "a,b", "f(x)", "x)", "~Elev"})
    EXPECT_FALSE(SlotTextProblem(QString::fromUtf8(text)).isEmpty()) << text;
  EXPECT_EQ(SlotTextProblem("Bob's map"),
            "\"Bob's map\" cannot be used in a step: names and texts of a step cannot contain the characters ' , ( ) "
            "or ~.");
  for (const char* text : {"Smooth Elevation", "-9999", "/data/in.asc", "Höhe", ""})
    EXPECT_TRUE(SlotTextProblem(QString::fromUtf8(text)).isEmpty()) << text;

  struct RowCase {
    const char* command;
    const char* equation;
    bool refused;
  };
  const RowCase rows[]{
      {"SCAN", "SCAN(Elevation,AVERAGE,0.0,1,CIRCLE,,NewMap)", false},
      {"ANALYZE", "ANALYZE(Yield1,,~Yield2,~Yield3~2,KLYN_NULL,,MEAN,NewMap)", false},
      {"SIZE", "SIZE(Bob's,Sizes)", true},
      {"SIZE", "SIZE(Zones,Size (m2))", true},
      {"SIZE", "SIZE(Zones,A) extra)", true},
      {"NOTE", "NOTE(0,Look (here), it's done)", false},
      {"PAUSE", "", false},
      {"REMOVE", "ZAP(False,A,B)", false},
  };
  for (const RowCase& c : rows) {
    TScriptRow row;
    row.Command = c.command;
    row.Equation = c.equation;
    EXPECT_EQ(!StepRowProblem(row).isEmpty(), c.refused) << c.equation;
  }
}

}  // namespace
}  // namespace quorvan
