// The family's behaviour shared by every dialog, on the SPREAD dialog: OK's checks, the
// overwrite question, free-text slots, and the names offered.
#include "scripting/core/CommandPlans.h"
#include "tests/scripting_dialogs/GoldenSteps.h"
#include "tests/support/QtFiles.h"

namespace quorvan::test {
namespace {

TCommandModel::TOk ConfirmWith(TCommandModel& m, const QStringList& layers, bool answer, int* asked = nullptr) {
  return m.Ok(layers, [&](const QString& question) {
    EXPECT_EQ(question, OverwriteQuestion);
    if (asked) ++*asked;
    return answer;
  });
}

TEST(CommandFamily, OkWithoutAFirstMapWritesNothing) {
  TCommandModel m(SpreadPlan(), GoldenLayers);
  m.Create(true);
  EXPECT_TRUE(m.ShownSentence().isEmpty()) << "a new step shows no sentence until a control changes";
  EXPECT_EQ(ConfirmWith(m, GoldenLayers, true).action, TOkAction::Close);
}

TEST(CommandFamily, AnExistingOutputAsksBeforeOverwriting) {
  TCommandModel m(SpreadPlan(), GoldenLayers);
  m.Create(true);
  Pick(m, "cboGrids", "Roads");
  Type(m, "cboFor", "ROADS");
  int asked = 0;
  TCommandModel::TOk ok = ConfirmWith(m, GoldenLayers, false, &asked);
  EXPECT_EQ(asked, 1) << "names compare ignoring case";
  EXPECT_EQ(ok.action, TOkAction::Stay);
  EXPECT_EQ(ok.outcome.focus, m.OutputSlot());
  EXPECT_EQ(m.State("cboFor").text, "NewMap") << "the first refusal resets the name";
  EXPECT_EQ(m.ShownSentence(), "SPREAD Roads NULLVALUE KLYN_NULL TO 5 Simply FOR NewMap");

  Type(m, "cboFor", "Roads");
  ok = ConfirmWith(m, GoldenLayers, false);
  EXPECT_EQ(ok.action, TOkAction::Stay);
  EXPECT_EQ(m.State("cboFor").text, "Roads") << "later refusals keep the name";
  ok = ConfirmWith(m, GoldenLayers, true);
  EXPECT_EQ(ok.action, TOkAction::Write);
  EXPECT_TRUE(ok.newLayer.isEmpty()) << "an overwritten layer is no new name";

  Type(m, "cboFor", "Cost");
  ok = ConfirmWith(m, GoldenLayers, false, &asked);
  EXPECT_EQ(asked, 1) << "a new name asks nothing";
  EXPECT_EQ(ok.newLayer, "Cost");
  EXPECT_EQ(ok.sentence, "SPREAD Roads NULLVALUE KLYN_NULL TO 5 Simply FOR Cost");
}

TEST(CommandFamily, TheSentenceWrittenIsNeverStale) {
  TCommandModel m(SpreadPlan(), GoldenLayers);
  m.Create(true);
  Pick(m, "cboGrids", "Roads");
  m.SetText(m.Find("cboNull"), "-9999");
  const TCommandModel::TOk ok = ConfirmWith(m, GoldenLayers, true);
  EXPECT_EQ(ok.sentence, "SPREAD Roads NULLVALUE -9999 TO 5 Simply FOR NewMap");
  EXPECT_EQ(ok.equation, "SPREAD(Roads,-9999,5,,,,,SIMPLY,NewMap)");
}

// Under a decimal comma a number field takes the comma (and the point), shows a number read
// back from a step with the comma, and writes the step and its sentence in the C form.
TEST(CommandFamily, NumberFieldsTakeTheLocalesDecimalMarkAndStepsKeepC) {
  test::UserLocale german(QLocale(QLocale::German, QLocale::Germany));
  TCommandModel m(SpreadPlan(), GoldenLayers);
  m.Create(true);
  Pick(m, "cboGrids", "Roads");
  Type(m, "cboNull", "-9999,5");
  Type(m, "cboTO", "2.5");
  for (const char* field : {"cboNull", "cboTO"}) EXPECT_FALSE(m.Leave(m.Find(field)).Failed()) << field;
  const TCommandModel::TOk ok = ConfirmWith(m, GoldenLayers, true);
  EXPECT_EQ(ok.equation, "SPREAD(Roads,-9999.5,2.5,,,,,SIMPLY,NewMap)");
  EXPECT_EQ(ok.sentence, "SPREAD Roads NULLVALUE -9999.5 TO 2.5 Simply FOR NewMap");
  Type(m, "cboTO", "2,5x");
  EXPECT_EQ(m.Leave(m.Find("cboTO")).message, NumericMessage);

  m.Create(false, "SPREAD(Roads,KLYN_NULL,0.50,,,,,SIMPLY,NewMap)");
  EXPECT_EQ(m.State("cboTO").text, "0,50");
  EXPECT_EQ(m.State("cboNull").text, "KLYN_NULL");
  EXPECT_EQ(m.Equation(), "SPREAD(Roads,KLYN_NULL,0.50,,,,,SIMPLY,NewMap)") << "read back, the step is as it was";

  TCommandModel slice(SlicePlan(), GoldenLayers);
  slice.Create(true);
  Type(slice, "edtFrom", "0,5");
  Type(slice, "edtThru", "1.000");
  EXPECT_FALSE(slice.Leave(slice.Find("edtFrom")).Failed()) << "1.000 is a thousand under de_DE";
  EXPECT_EQ(slice.Equation(), "SLICE(Elevation,4,0.5,1000,ZEROFILL,NewMap)");
}

TEST(CommandFamily, FreeTextSlotsRefuseWhatWouldRewriteTheEquation) {
  for (const char* text : {"a,b", "it's", "f(x)", "x)", "a~b"}) {
    TCommandModel m(SpreadPlan(), GoldenLayers);
    m.Create(true);
    Pick(m, "cboGrids", "Roads");
    Type(m, "cboFor", text);
    TCommandModel::TOk ok = ConfirmWith(m, GoldenLayers, true);
    EXPECT_EQ(ok.action, TOkAction::Stay) << text;
    EXPECT_TRUE(ok.outcome.message.contains(text)) << ok.outcome.message.toStdString();
    EXPECT_EQ(ok.outcome.focus, m.OutputSlot());
    Type(m, "cboFor", "Fine");
    Type(m, "cboTO", text);
    ok = ConfirmWith(m, GoldenLayers, true);
    EXPECT_EQ(ok.outcome.focus, m.Find("cboTO")) << text;
  }
}

TEST(CommandFamily, AMapReadBackThatIsNoLayerStaysUnchosen) {
  TCommandModel m(SlopePlan(), GoldenLayers);
  m.Create(false, "SLOPE(Gone,MAXIMUM,NewMap)");
  EXPECT_EQ(m.State("cboGrids").index, -1);
  EXPECT_EQ(ConfirmWith(m, GoldenLayers, true).action, TOkAction::Close) << "the step is not rewritten";
  m.Create(false, "SLOPE(elevation,MAXIMUM,NewMap)");
  EXPECT_EQ(m.State("cboGrids").text, "Elevation") << "map names match ignoring case";
}

TEST(CommandFamily, OptionBoxesSwitchTheirSlotWithoutMovingLaterSlots) {
  TCommandModel m(SpreadPlan(), GoldenLayers);
  m.Create(false, "SPREAD(Roads,KLYN_NULL,5,Soils,,,,SIMPLY,NewMap)");
  EXPECT_TRUE(m.State("cboThru").enabled);
  EXPECT_TRUE(m.State("cboThru").boxTicked);
  EXPECT_EQ(m.ClickBox(m.Find("cboThru")), -1);
  EXPECT_EQ(m.Equation(), "SPREAD(Roads,KLYN_NULL,5,,,,,SIMPLY,NewMap)");
  EXPECT_EQ(m.ShownSentence(), "SPREAD Roads NULLVALUE KLYN_NULL TO 5 Simply FOR NewMap");
  EXPECT_EQ(m.ClickBox(m.Find("cboThru")), m.Find("cboThru")) << "switched on, it asks for the focus";
  EXPECT_EQ(m.State("cboThru").index, -1);
}

TEST(CommandFamily, EarlierStepsOutputsAreOffered) {
  std::vector<TScriptRow> steps;
  for (const char* equation :
       {"SPREAD(Roads,KLYN_NULL,5,,,,,SIMPLY,Cost)", "EXPORT(Roads,,POINT,,Origin Cartesian,KLYN_NULL,10,out.txt)",
        "CONFIGURE(Zones,EDGES,REPORTONLY,r.txt,)", "SLOPE(Cost,FITTED,ROADS)", "NOTE(0,a text)", "ZAP(False,Cost)",
        "CLUMP(Cost,1,DIAGONALLY,Clumps)", "SIZE(Clumps,Gone)", "SIZE(Clumps,Elevation)"}) {
    TScriptRow row;
    row.Command = QString(equation).section('(', 0, 0);
    row.Equation = equation;
    steps.push_back(row);
  }
  // Temporary maps: the one a complete run deleted is no longer offered; one still a layer is.
  steps[7].CleanUp = true;
  steps[8].CleanUp = true;
  const QStringList offered = OfferedLayerNames({"Roads", "elevation"}, steps);
  EXPECT_EQ(offered, (QStringList{"Clumps", "Cost", "elevation", "Roads"}));
}

}  // namespace
}  // namespace quorvan::test
