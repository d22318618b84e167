// The REMOVE, NOTE and HELP dialogs: the rows they write for a new step, and the rows they
// read back to edit.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "mapsets/options/ProgramOptions.h"
#include "platform/host/fakes/FakeHost.h"
#include "scripting/commands/FormHelp.h"
#include "scripting/commands/FormNote.h"
#include "scripting/commands/FormZap.h"
#include "scripting/core/TutorialSteps.h"
#include "scripting/ui/FormScripting.h"
#include "tests/mapsets/ui/UiTestApp.h"

namespace quorvan {
namespace {

class TutorialDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }
  void SetUp() override {
    MainOptions().Analysis().QuickExecute = false;
    for (const char* name : {"Zones", "Elev", "Temp"}) {
      TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
      layer.SetName(name);
    }
    form.BindGridSet(&set);
  }
  // Row i of the script, or a blank one.
  TScriptRow Row(int i) const { return i <= form.Script().RowCount() ? form.Script().Row(i) : BlankRow(); }
  void Edit(int row) {
    form.SetNewEntry(false);
    form.SetCurrentRow(row);
  }

  host::FakeHost host;
  TGridSet set;
  TFormScripting form;
};

TEST_F(TutorialDialogsTest, RemoveWritesTheChosenLayersInListOrder) {
  form.SetNewEntry(true);
  TFormZap zap(&form);
  EXPECT_EQ(zap.windowTitle(), "Remove");
  ASSERT_EQ(zap.ListBoxZap->count(), 3);
  EXPECT_EQ(zap.ListBoxZap->item(0)->text(), "Elev");
  EXPECT_TRUE(zap.memoZAP->toPlainText().isEmpty());
  zap.ListBoxZap->item(2)->setSelected(true);
  zap.ListBoxZap->item(1)->setSelected(true);
  EXPECT_EQ(zap.memoZAP->toPlainText(), "REMOVE Temp Zones");
  zap.CheckBoxWarn->setChecked(true);
  zap.btnOKClick();
  EXPECT_EQ(zap.result(), QDialog::Accepted);
  EXPECT_EQ(Row(1), (TScriptRow{"REMOVE", "REMOVE Temp Zones", "2D", false, "ZAP(True,Temp,Zones)"}));

  Edit(1);
  TFormZap edit(&form);
  EXPECT_TRUE(edit.CheckBoxWarn->isChecked());
  EXPECT_TRUE(edit.CheckBoxZap->isChecked());
  EXPECT_EQ(edit.ChosenNames(), (QStringList{"Temp", "Zones"}));
  EXPECT_EQ(edit.memoZAP->toPlainText(), "REMOVE Temp Zones");
  edit.CheckBoxWarn->setChecked(false);
  edit.btnOKClick();
  EXPECT_EQ(Row(1).Equation, "ZAP(False,Temp,Zones)");
  EXPECT_EQ(form.Script().RowCount(), 1);

  form.SetNewEntry(true);
  TFormZap none(&form);
  none.btnOKClick();
  EXPECT_EQ(Row(2).Equation, "ZAP(False)") << "no layer check, as the step allows";
}

TEST_F(TutorialDialogsTest, RemoveRefusesALayerNameThatWouldSplit) {
  set.GetLayer(3).SetName("Temp (old)");
  form.RefreshLayerNames();
  form.SetNewEntry(true);
  TFormZap zap(&form);
  zap.ListBoxZap->findItems("Temp (old)", Qt::MatchExactly).first()->setSelected(true);
  zap.btnOKClick();
  EXPECT_NE(zap.result(), QDialog::Accepted);
  EXPECT_FALSE(form.Script().HasSteps());
  EXPECT_TRUE(host.prompts.LastMessage().startsWith("\"Temp (old)\" cannot be used in a step"));
}

TEST_F(TutorialDialogsTest, NoteWritesItsTextInTheChosenColour) {
  form.SetNewEntry(true);
  TFormNote note(&form);
  EXPECT_EQ(note.windowTitle(), "Note");
  EXPECT_EQ(note.NoteColor(), 0);
  note.memoNOTE->setPlainText("Look, here:\nthe hill");
  host.prompts.colors = {quint32(0x0000FF)};
  note.ButtonColorClick();
  EXPECT_EQ(note.NoteColor(), 255);
  note.ButtonColorClick();  // cancelled: the colour stays
  EXPECT_EQ(note.NoteColor(), 255);
  note.btnOKClick();
  EXPECT_EQ(Row(1), (TScriptRow{"NOTE", "Look, here:\nthe hill", "2D", false, "NOTE(255,Look, here:\nthe hill)"}));

  Edit(1);
  TFormNote edit(&form);
  EXPECT_EQ(edit.NoteColor(), 255);
  EXPECT_EQ(edit.memoNOTE->toPlainText(), "Look, here:\nthe hill");
  EXPECT_EQ(edit.memoNOTE->textColor(), QColor(255, 0, 0));
}

TEST_F(TutorialDialogsTest, HelpWritesTheTopicsContext) {
  form.SetNewEntry(true);
  TFormHelp help(&form);
  EXPECT_EQ(help.windowTitle(), "Help");
  EXPECT_EQ(help.HelpTopicLast, 24);
  EXPECT_EQ(help.cboHelp->count(), 25);
  EXPECT_EQ(help.cboHelp->currentIndex(), -1);
  help.btnOKClick();
  EXPECT_FALSE(form.Script().HasSteps()) << "no topic, no context to write";

  TFormHelp chosen(&form);
  chosen.cboHelp->setCurrentText("Scan");
  EXPECT_EQ(chosen.memoHelp->toPlainText(), "Help Scan");
  chosen.btnOKClick();
  EXPECT_EQ(Row(1), (TScriptRow{"HELP", "Help Scan", "2D", false, "HELP(224)"}));

  form.ReplaceScriptRow(1, TScriptRow{"HELP", "Help ?", "2D", false, "HELP(999)"});
  Edit(1);
  TFormHelp unknown(&form);
  EXPECT_EQ(unknown.cboHelp->currentText(), "Analyze") << "a context of no topic selects the first";
  EXPECT_TRUE(unknown.CheckBoxContext->isChecked());

  chosen.btnHelpClick();
  ASSERT_EQ(host.help.topics.size(), 1);
  EXPECT_EQ(host.help.topics[0].context, 235);
  EXPECT_EQ(host.help.topics[0].helpFile, "DirurovoZedaz.hlp");
}

}  // namespace
}  // namespace quorvan
