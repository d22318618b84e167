// The script document, its row memory and the rows of the tutorial steps.
#include "scripting/core/Script.h"

#include <gtest/gtest.h>

#include "scripting/core/ScriptMemory.h"
#include "scripting/core/TutorialSteps.h"

namespace quorvan {
namespace {

TScriptRow Named(const QString& command) {
  TScriptRow row;
  row.Command = command;
  row.Equation = command + "(A,B)";
  return row;
}

QStringList Commands(const TScript& script) {
  QStringList out;
  for (const TScriptRow& row : script.Rows()) out << row.Command;
  return out;
}

TEST(Script, ANewScriptHoldsOneBlankRowAndNoSteps) {
  TScript script;
  EXPECT_EQ(script.RowCount(), 1);
  EXPECT_TRUE(script.Row(1).IsBlank());
  EXPECT_FALSE(script.HasSteps());
  EXPECT_EQ(script.Name, "NewScript");
  EXPECT_THROW(script.Row(2), std::out_of_range);
}

TEST(Script, ANewStepFillsTheOnlyEmptyRowAndIsAppendedOtherwise) {
  TScript script;
  EXPECT_EQ(script.PlaceNewStep(Named("SIZE")), 1);
  EXPECT_EQ(script.PlaceNewStep(Named("SLOPE")), 2);
  EXPECT_EQ(Commands(script), (QStringList{"SIZE", "SLOPE"}));

  script.Row(1).Command.clear();  // an empty row among others is kept
  EXPECT_EQ(script.PlaceNewStep(Named("SCAN")), 3);
}

TEST(Script, RewritingAStepKeepsItsDisplayAndBox) {
  TScript script;
  script.PlaceNewStep(Named("SIZE"));
  script.SetCleanUp(1, true);
  script.RewriteStep(1, "SLOPE", "SLOPE E", "SLOPE(E,S)");
  EXPECT_EQ(script.Row(1).Command, "SLOPE");
  EXPECT_EQ(script.Row(1).Sentence, "SLOPE E");
  EXPECT_EQ(script.Row(1).Equation, "SLOPE(E,S)");
  EXPECT_TRUE(script.Row(1).CleanUp);
  EXPECT_EQ(script.Row(1).Display, "None");
}

TEST(Script, TheCleanUpBoxSetsTheDisplay) {
  TScript script;
  script.PlaceNewStep(Named("SIZE"));
  script.Row(1).Display = "3D";
  script.SetCleanUp(1, true);
  EXPECT_EQ(script.Row(1).Display, "None");
  script.SetCleanUp(1, false);
  EXPECT_EQ(script.Row(1).Display, "2D");
}

TEST(Script, DeletingTheOnlyRowClearsItAndOtherRowsGo) {
  TScript script;
  for (const char* c : {"A", "B", "C"}) script.PlaceNewStep(Named(c));
  script.DeleteRow(2);
  EXPECT_EQ(Commands(script), (QStringList{"A", "C"}));
  script.InsertRow(2, Named("P"));
  EXPECT_EQ(Commands(script), (QStringList{"A", "P", "C"}));
  script.MoveRow(1, 3);
  EXPECT_EQ(Commands(script), (QStringList{"P", "C", "A"}));
  script.DeleteRow(1);
  script.DeleteRow(1);
  script.DeleteRow(1);
  ASSERT_EQ(script.RowCount(), 1);
  EXPECT_TRUE(script.Row(1).IsBlank());
}

TEST(Script, ATutorialStepAnywhereMakesATutorial) {
  TScript script;
  script.PlaceNewStep(Named("SIZE"));
  EXPECT_FALSE(script.IsTutorial());
  script.PlaceNewStep(ZapRow(false, {"A"}));
  EXPECT_TRUE(script.IsTutorial());
  TScriptRow lower = Named("pause");
  EXPECT_FALSE(lower.IsTutorialStep()) << "the words compare exactly";
}

TEST(ScriptMemory, ClosingAndReopeningBringsBackRowsBoxesAndName) {
  TScript script;
  script.PlaceNewStep(Named("SIZE"));
  script.PlaceNewStep(Named("SLOPE"));
  script.SetCleanUp(2, true);
  script.Name = "Field";
  script.FileName = "/scripts/Field.scr";
  TScriptMemory memory;
  const std::vector<TScriptRow> saved{script.Row(1)};
  memory.Keep(script, 2, saved);
  EXPECT_TRUE(memory.Changed());
  EXPECT_EQ(memory.Rows().mid(5, 5), (QStringList{"SLOPE", "", "None", "T", "SLOPE(A,B)"}));

  TScript reopened;
  std::vector<TScriptRow> savedAgain;
  ASSERT_TRUE(memory.Restore(reopened, savedAgain));
  EXPECT_EQ(savedAgain, saved);
  EXPECT_EQ(reopened.FileName, "/scripts/Field.scr");
  ASSERT_EQ(reopened.RowCount(), 2);
  EXPECT_EQ(reopened.Row(1), script.Row(1));
  EXPECT_EQ(reopened.Row(2), script.Row(2));
  EXPECT_EQ(reopened.Name, "Field");
  EXPECT_EQ(memory.StartRow, 2);

  memory.Forget();
  TScript fresh;
  EXPECT_FALSE(memory.Restore(fresh, savedAgain));
  EXPECT_FALSE(memory.Changed());
  EXPECT_EQ(fresh.Name, "NewScript");
  EXPECT_EQ(memory.StartRow, 1);
}

TEST(TutorialSteps, RowsAreWrittenAsTheDialogsWriteThem) {
  EXPECT_EQ(PauseRow(), (TScriptRow{"PAUSE", "", "None", false, ""}));
  EXPECT_EQ(NoteRow(255, "Look, here\nnow"), (TScriptRow{"NOTE", "Look, here\nnow", "2D", false, "NOTE(255,Look, here\nnow)"}));
  EXPECT_EQ(HelpRow({"Spread", 220}), (TScriptRow{"HELP", "Help Spread", "2D", false, "HELP(220)"}));
  EXPECT_EQ(ZapRow(true, {"A", "B c"}), (TScriptRow{"REMOVE", "REMOVE A B c", "2D", false, "ZAP(True,A,B c)"}));
  EXPECT_EQ(ZapEquation(false, {}), "ZAP(False)");
}

TEST(TutorialSteps, StepsReadBackFromTheirEquations) {
  const TNoteStep note = DecodeNote("NOTE(255,Look, here\r\nnow)");
  EXPECT_EQ(note.Colour, 255);
  EXPECT_EQ(note.Text, "Look, here\r\nnow");
  EXPECT_EQ(DecodeNote("NOTE(red,text)").Colour, std::nullopt);
  EXPECT_EQ(DecodeNote("NOTE(red,text)").Text, "text");
  EXPECT_EQ(DecodeNote("NOTE(0,)").Text, "");

  EXPECT_EQ(DecodeHelp("HELP(220)"), 220);
  EXPECT_EQ(DecodeHelp("HELP(x)"), std::nullopt);
  EXPECT_EQ(DecodeHelp("HELP()"), std::nullopt);

  const TZapStep zap = DecodeZap("ZAP(True,A,B c)");
  EXPECT_TRUE(zap.WarnFirst);
  EXPECT_EQ(zap.Names, (QStringList{"A", "B c"}));
  EXPECT_FALSE(DecodeZap("ZAP(true,A)").WarnFirst) << "only the exact word warns";
  EXPECT_TRUE(DecodeZap("ZAP(False)").Names.isEmpty());
  EXPECT_TRUE(DecodeZap("ZAP(True)").Names.isEmpty());
}

TEST(TutorialSteps, TheHelpTopicsAndTheirLookUp) {
  const auto& topics = HelpTopics();
  ASSERT_EQ(topics.size(), 25u);
  EXPECT_EQ(topics.front().Name, "Analyze");
  EXPECT_EQ(topics[13].Name, "Interpolate");
  EXPECT_EQ(topics[13].Context, 226);
  EXPECT_EQ(topics.back().Name, "Describe");
  EXPECT_EQ(LookupHelpTopic(220), 22);
  EXPECT_EQ(LookupHelpTopic(229), 24);
  EXPECT_EQ(LookupHelpTopic(999), 0);
}

}  // namespace
}  // namespace quorvan
