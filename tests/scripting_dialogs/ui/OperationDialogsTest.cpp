// The operation dialogs as windows: controls made from their descriptions, events reaching the
// model, and OK writing, rewriting or removing the script's row.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "mapsets/options/ProgramOptions.h"
#include "platform/host/fakes/FakeHost.h"
#include "scripting/commands/OperationDialogs.h"
#include "scripting/core/ScriptMemory.h"
#include "scripting/ui/CommandDialogs.h"
#include "scripting/ui/FormScripting.h"
#include "scripting/ui/ScriptTableModel.h"
#include "tests/mapsets/ui/UiTestApp.h"

namespace quorvan {
namespace {

class OperationDialogsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }
  void SetUp() override {
    ForgetSavedScript();
    MainOptions().Analysis().QuickExecute = false;
    for (const char* name : {"Roads", "Elevation", "Zones"}) {
      TGrid& layer = set.AddLayer(std::make_unique<TGrid>(set));
      layer.SetName(name);
    }
    form.BindGridSet(&set);
  }
  TScriptRow Row(int i) const { return i <= form.Script().RowCount() ? form.Script().Row(i) : BlankRow(); }
  void Edit(int row) {
    form.SetNewEntry(false);
    form.SetCurrentRow(row);
  }
  static QComboBox* Combo(TfrmBaseProperty& d, const char* name) { return d.Widgets(QLatin1String(name)).combo; }

  host::FakeHost host;
  TGridSet set;
  TFormScripting form;
};

TEST_F(OperationDialogsTest, SpreadWritesANewStepAndRewritesItUnchanged) {
  form.SetNewEntry(true);
  TFormSPREAD spread(&form);
  EXPECT_EQ(spread.windowTitle(), "Spread");
  EXPECT_EQ(Combo(spread, "cboGrids")->count(), 3);
  EXPECT_EQ(Combo(spread, "cboGrids")->itemText(0), "Elevation");
  EXPECT_EQ(Combo(spread, "cboNull")->currentText(), "KLYN_NULL");
  EXPECT_FALSE(Combo(spread, "cboOver")->isEnabled());
  EXPECT_TRUE(spread.Memo->toPlainText().isEmpty());

  Combo(spread, "cboGrids")->setCurrentIndex(1);  // Roads, as a user chooses it
  EXPECT_EQ(spread.Memo->toPlainText(), "SPREAD Roads NULLVALUE KLYN_NULL TO 5 Simply FOR NewMap");
  spread.Widgets("cboOver").optionBox->click();
  EXPECT_TRUE(Combo(spread, "cboOver")->isEnabled());
  Combo(spread, "cboOver")->setCurrentIndex(0);
  EXPECT_TRUE(spread.Widgets("rdgHill").group->isEnabled());
  spread.Widgets("rdgHill").radios[1]->click();
  Combo(spread, "cboFor")->setEditText("Cost");
  spread.btnOKClick();
  EXPECT_EQ(spread.result(), QDialog::Accepted);
  EXPECT_EQ(Row(1), (TScriptRow{"SPREAD", "SPREAD Roads NULLVALUE KLYN_NULL TO 5 OVER Elevation Downhill Only Simply FOR Cost",
                                "2D", false, "SPREAD(Roads,KLYN_NULL,5,,Elevation,DOWNHILL,ONLY,SIMPLY,Cost)"}));
  EXPECT_TRUE(form.LayerNames().contains("Cost"));

  form.Model()->setData(form.Model()->index(0, TScriptTableModel::ColDisplay), QStringLiteral("3D"), Qt::EditRole);
  Edit(1);
  TFormSPREAD edit(&form);
  EXPECT_EQ(Combo(edit, "cboGrids")->currentText(), "Roads");
  EXPECT_TRUE(edit.Widgets("cboOver").optionBox->isChecked());
  EXPECT_EQ(edit.Memo->toPlainText(), Row(1).Sentence);
  host.prompts.answers.push_back(host::Answer::Yes);  // Cost exists now
  edit.btnOKClick();
  EXPECT_EQ(host.prompts.LastMessage(), OverwriteQuestion);
  EXPECT_EQ(Row(1).Equation, "SPREAD(Roads,KLYN_NULL,5,,Elevation,DOWNHILL,ONLY,SIMPLY,Cost)");
  EXPECT_EQ(Row(1).Display, "3D") << "an edited step keeps its display mode";
  EXPECT_EQ(form.Script().RowCount(), 1);
}

TEST_F(OperationDialogsTest, ALaterStepOffersWhatEarlierStepsMake) {
  form.SetNewEntry(true);
  form.InsertScriptRow({"SLOPE", "SLOPE Elevation Fitted FOR Steep", "2D", false, "SLOPE(Elevation,FITTED,Steep)"});
  TFormDrain drain(&form);
  EXPECT_EQ(Combo(drain, "cboOver")->count(), 4);
  EXPECT_EQ(Combo(drain, "cboOver")->itemText(2), "Steep");

  Edit(1);
  TFormSLOPE slope(&form);
  EXPECT_EQ(Combo(slope, "cboGrids")->count(), 3) << "a step is not offered its own output";
}

TEST_F(OperationDialogsTest, ABadFieldIsRefusedWhenLeft) {
  form.SetNewEntry(true);
  TFormRadiate radiate(&form);
  const int to = radiate.Model().Find("cboTo");
  Combo(radiate, "cboTo")->setEditText("far");
  EXPECT_FALSE(radiate.FieldLeft(to));
  EXPECT_EQ(host.prompts.LastMessage(), "Please enter a numeric value");
  EXPECT_EQ(host.prompts.messages.back().icon, host::MessageIcon::Error);
}

TEST_F(OperationDialogsTest, StreamStarterCellsThroughTheList) {
  form.SetNewEntry(true);
  TFormSTREAM stream(&form);
  EXPECT_FALSE(stream.Widgets("edtRow").edit->isEnabled());
  EXPECT_FALSE(stream.Widgets("lstCommand").add->isEnabled());
  stream.Widgets("chkStarter").check->click();
  EXPECT_FALSE(Combo(stream, "cboGrids")->isEnabled());
  stream.Widgets("edtRow").edit->setText("3");
  stream.Widgets("edtCol").edit->setText("4");
  stream.Widgets("lstCommand").add->click();
  EXPECT_EQ(stream.Widgets("lstCommand").list->count(), 1);
  EXPECT_EQ(stream.Memo->toPlainText(), "STREAM (3,4) OVER Elevation Simply Steepest Downhill Only FOR NewMap");
  stream.btnOKClick();
  EXPECT_EQ(Row(1).Equation, "STREAM(~3~4~1,Elevation,SIMPLY,STEEPEST,DOWNHILL,ONLY,,NewMap)");
}

TEST_F(OperationDialogsTest, EveryOperationHasItsDialog) {
  for (const char* word : {"SPREAD", "SLOPE", "ORIENT", "PROFILE", "DRAIN", "STREAM", "RADIATE"})
    EXPECT_NE(CommandDialogs().Find(QLatin1String(word)), nullptr) << word;
}

}  // namespace
}  // namespace quorvan
