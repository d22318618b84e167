// The main window offscreen: start-up, the map-set life cycle with the save question, its MDI
// children through the window factories, and the commands that act on them. Questions are
// answered by the recording prompts; the chart and graph windows are stand-ins.
#include "shell/main/MainForm.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QLabel>
#include <QListWidget>
#include <QComboBox>
#include <QScreen>
#include <QStatusBar>
#include <chrono>
#include <thread>

#include "mapsets/io/MapFile.h"
#include "mapsets/model/LayerWindows.h"
#include "mapsets/options/RegistryValues.h"
#include "mapsets/ui/CreateGridWizard.h"
#include "mapsets/ui/GridDialogForm.h"
#include "mapsets/ui/ProgressForm.h"
#include "platform/files/FileLock.h"
#include "platform/host/fakes/FakeHost.h"
#include "shell/app/FillWindowFactories.h"
#include "shell/app/QuickStartForm.h"
#include "scripting/ui/FormScripting.h"
#include "shell/charts/SurfaceChartForm.h"
#include "shell/main/ScriptWindowAdapter.h"
#include "tests/mapsets/ui/GridDialogAnswers.h"
#include "tests/mapsets/FakeMapSetWindows.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/support/QtFiles.h"
#include "tests/support/QtPrinters.h"

namespace quorvan {
namespace {

using A = TMainAction;
using host::Answer;

// The sample set the tests open directly; its folder comes from the QUORVAN_SOURCE_DIR definition
// at build time. Opened, it has four layers and four windows, as the opening tests check.
const QString kSample = QStringLiteral(QUORVAN_SOURCE_DIR "/data/sample/Sample.ogs");
const QString kSampleScript = QStringLiteral(QUORVAN_SOURCE_DIR "/data/sample/Sample.scr");
// The start of the set's save question; the file name follows, so Questions(kSaveQuestion +
// "Small.ogs") counts only questions about that set.
const QString kSaveQuestion = QStringLiteral("Do you want to save the changes to ");

class MainFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }

  // Each test starts with quick start off and start-up choice 3, which the start-up table shows as
  // a blank screen, so Shown() opens no dialog unless a test changes these.
  void SetUp() override {
    Registry().DeleteKey(QString());
    SetStartOptions(false, 3);
    ASSERT_TRUE(dir.isValid());
  }

  // Writes the start-up options to the registry, where the form reads them; the splash screen is
  // kept off so only the dialogs a case asks for can appear.
  static void SetStartOptions(bool dispQuickStart, int quickStartWith) {
    TGeneralOptions general;
    general.DispQuickStart = dispQuickStart;
    general.QuickStartWith = quickStartWith;
    general.DispSplashScreen = false;
    general.SaveToRegistry();
  }

  // A main window on the screen, past its start-up step.
  std::unique_ptr<TMainForm> Shown(TWindowFactories factories = test::FakeDisplayFactories()) {
    // The start-up step belongs to the first show; events are processed before returning so that
    // whatever it asks for, such as an open dialog, is already recorded when the test looks.
    auto form = std::make_unique<TMainForm>(std::move(factories));
    EXPECT_TRUE(form->StartUpOK());
    form->show();
    QCoreApplication::processEvents();
    return form;
  }

  QString Path(const QString& name) const { return dir.filePath(name); }

  // A saved set of three layers, opened in Form.
  QString OpenSmallSet(TMainForm& form, const QString& name = QStringLiteral("Small.ogs")) {
    // The file is written fresh on each call; its layers are numbered from 1: Elevation, Clay,
    // Yield.
    const QString file = Path(name);
    test::WriteSet(file, {QStringLiteral("Elevation"), QStringLiteral("Clay"), QStringLiteral("Yield")});
    form.OpenMapSet(file);
    EXPECT_NE(form.GridSet(), nullptr);
    return file;
  }

  // Points.shp: nine points 0.0005 degrees apart near (-96, 41) with a numeric Yield.
  QString WritePoints() const {
    // Nine points on a three by three lattice: i / 3 steps the first coordinate and i % 3 the
    // second, each by 0.0005. Point i carries Yield 100 + i*i, so i = 4 lies one step along both
    // and carries 116.
    const QString points = Path(QStringLiteral("Points.shp"));
    TMapFile file(points, TMapFile::kShapefile);
    // Field 0, the one WriteFieldValue fills before each point is written.
    file.AddField("Yield", "Float", 0, 0);
    file.CreateFiles("test");
    for (int i = 0; i < 9; ++i) {
      file.WriteFieldValue(0, 100.0 + i * i);
      file.WritePoint(41 + 0.0005 * (i / 3), -96 + 0.0005 * (i % 3), 1, 1, 0);
    }
    file.CloseFiles();
    return points;
  }

  // The wizard taken with 10 m cells over Points to its parameter page, the first column checked.
  void ToParameterPage(TCreateGridWizard& wizard, const QString& points) {
    // The file result is queued before Add File is clicked because the fake prompts hand queued
    // results to the next file dialog; the first column is the file's one field, Yield.
    wizard.CellSizeEdit->setText(QStringLiteral("10 m"));
    wizard.NextButtonClick();
    host.prompts.fileResults.push_back(host::FileDialogResult{{points}, 1});
    wizard.AddFileButtonClick();
    wizard.ColumnCheckListBox->item(0)->setCheckState(Qt::Checked);
    wizard.NextButtonClick();
  }

  // Counts recorded messages whose text starts with the given words; messages a test has cleared
  // are not counted.
  int Questions(const QString& start) const {
    int n = 0;
    for (const auto& m : host.prompts.messages) n += m.text.startsWith(start);
    return n;
  }

  // A new temporary folder and fake host for every test; tests queue answers, file results and
  // choices on host.prompts and read back what was shown.
  QTemporaryDir dir;
  host::FakeHost host;
};

// --- Start-up ---

TEST_F(MainFormTest, StartUpDecisionTable) {
  // NotShown means no quick-start handler is set up; Ok and Cancel say which button the handler
  // presses.
  enum class Dialog { NotShown, Ok, Cancel };
  struct Case {
    const char* name;
    bool dispQuickStart;
    int quickStartWith;
    const char* parameter;  // "sample", "missing" or none
    bool recentSample;      // the sample heads the recent-files list
    Dialog dialog;
    // Expected:
    bool quickStartShown;
    bool openDialogShown;
    bool wizardShown;
    bool notFoundMessage;
    bool sampleOpen;
  };
  // Examples: "last set, none yet" asks for the last set with an empty recent list and falls back
  // to the open dialog; a stored choice of 7 does nothing; a command-line file opens at once even
  // with quick start on; a missing one shows the not-found message and the start-up choice still
  // runs: the open dialog for 2, the quick start in the last row.
  const std::vector<Case> cases = {
      {"blank screen, no dialog", false, 3, nullptr, false, Dialog::NotShown, false, false, false, false, false},
      {"open dialog at once", false, 2, nullptr, false, Dialog::NotShown, false, true, false, false, false},
      {"last set, none yet", false, 1, nullptr, false, Dialog::NotShown, false, true, false, false, false},
      {"last set", false, 1, nullptr, true, Dialog::NotShown, false, false, false, false, true},
      {"new set", false, 0, nullptr, false, Dialog::NotShown, false, false, true, false, false},
      {"stored action out of range", false, 7, nullptr, false, Dialog::NotShown, false, false, false, false, false},
      {"quick start, OK", true, 2, nullptr, false, Dialog::Ok, true, true, false, false, false},
      {"quick start, Cancel", true, 2, nullptr, false, Dialog::Cancel, true, false, false, false, false},
      {"command line file", true, 2, "sample", false, Dialog::NotShown, false, false, false, false, true},
      {"command line file missing", false, 2, "missing", false, Dialog::NotShown, false, true, false, true, false},
      {"command line file missing, quick start", true, 3, "missing", false, Dialog::Ok, true, false, false, true,
       false},
  };
  // Recorded prompts of the previous case are cleared and the options rewritten; SCOPED_TRACE
  // names the failing row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.prompts.messages.clear();
    host.prompts.fileDialogs.clear();
    SetStartOptions(c.dispQuickStart, c.quickStartWith);
    // The recent list is written for the one row that needs it and removed otherwise, so each row
    // starts with the list it states.
    if (c.recentSample) {
      TMainFormSettings settings;
      settings.RecentFiles = {kSample};
      settings.Save();
    } else {
      Registry().DeleteKey(TMainFormSettings::Key);
    }
    // The form is not shown; WMStartUp is called directly below, so the start-up step runs there
    // rather than on a show.
    TMainForm form(test::FakeDisplayFactories());
    QStringList parameters;
    // "sample" selects the sample set; any other name becomes Gone.ogs in the empty temporary
    // folder, which does not exist.
    if (c.parameter) parameters << (QString::fromLatin1(c.parameter) == "sample" ? kSample : Path("Gone.ogs"));
    form.SetStartUpParameters(parameters);

    bool quickStartShown = false, wizardShown = false;
    // The handler is set up before WMStartUp because the quick-start dialog opens inside it; it
    // records that the dialog appeared and presses the row's button.
    if (c.dialog != Dialog::NotShown)
      test::WhenShown<TQuickStartForm>([&quickStartShown, &c](TQuickStartForm& d) {
        quickStartShown = true;
        (c.dialog == Dialog::Ok ? d.OkButton : d.CancelButton)->click();
      });
    // The wizard is rejected, so the "new set" row ends with no set open.
    if (c.wizardShown)
      test::WhenShown<TCreateGridWizard>([&wizardShown](TCreateGridWizard& w) {
        wizardShown = true;
        w.reject();
      });
    form.WMStartUp();

    EXPECT_EQ(quickStartShown, c.quickStartShown);
    EXPECT_EQ(wizardShown, c.wizardShown);
    bool openDialogShown = false;
    // The open dialog is recognised by its title among the recorded file dialogs; with no file
    // result queued it opens nothing.
    for (const auto& d : host.prompts.fileDialogs) openDialogShown |= d.title == "Load a Map Set File";
    EXPECT_EQ(openDialogShown, c.openDialogShown);
    EXPECT_EQ(host.prompts.LastMessage().contains("Gone.ogs"), c.notFoundMessage);
    EXPECT_EQ(form.GridSet() != nullptr, c.sampleOpen);
    if (c.sampleOpen) {
      EXPECT_EQ(form.GridSet()->FileName(), kSample);
    }
    // The caption carries the set's file name only when the sample opened.
    EXPECT_EQ(form.windowTitle(), c.sampleOpen ? "Quorvan - Sample.ogs" : "Quorvan");
  }
}

TEST_F(MainFormTest, QuickStartPreselectsAndStoresTheChoice) {
  struct Case {
    int stored;
    int selected;
  };
  // Stored choices 0, 2 and 3 select their own option; -1 and 9 lie outside the options and select
  // option 3.
  for (const Case c : {Case{0, 0}, Case{2, 2}, Case{3, 3}, Case{-1, 3}, Case{9, 3}}) {
    TGeneralOptions general;
    general.QuickStartWith = c.stored;
    general.DispQuickStart = true;
    TQuickStartForm form(nullptr, general);
    EXPECT_TRUE(form.StartupOptions[c.selected]->isChecked()) << c.stored;
    EXPECT_TRUE(form.DisplayCheckBox->isChecked());
  }
  TGeneralOptions general;
  TQuickStartForm form(nullptr, general);
  // Choosing option 1 and clearing the box, then OK, writes both to the stored options.
  form.StartupOptions[1]->setChecked(true);
  form.DisplayCheckBox->setChecked(false);
  form.OkButton->click();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  // A TGeneralOptions made afresh holds what OK stored: choice 1 and quick start off.
  const TGeneralOptions stored;
  EXPECT_EQ(stored.QuickStartWith, 1);
  EXPECT_FALSE(stored.DispQuickStart);
  EXPECT_EQ(form.windowTitle(), "Quick Start");
}

TEST_F(MainFormTest, OnlyTheFirstShowRunsTheStartUpStep) {
  // Choice 2 opens the open dialog at start-up; minimising and restoring shows the form again, and
  // the count staying at one shows the step does not run twice.
  SetStartOptions(false, 2);
  auto form = Shown();
  EXPECT_EQ(host.prompts.fileDialogs.size(), 1);
  form->showMinimized();
  form->showNormal();
  QCoreApplication::processEvents();
  EXPECT_EQ(host.prompts.fileDialogs.size(), 1);
}

// --- Open, save, close ---

TEST_F(MainFormTest, OpeningReadsTheSetWithItsWindows) {
  auto form = Shown();
  // Opening the sample also puts it at the head of the recent list, stores its folder as
  // GridSetDataPath and enables the set's commands.
  form->OpenMapSet(kSample);
  ASSERT_NE(form->GridSet(), nullptr);
  EXPECT_EQ(form->GridSet()->LayerCount(), 4);
  EXPECT_FALSE(form->GridSet()->Modified());
  EXPECT_EQ(form->windowTitle(), "Quorvan - Sample.ogs");
  const QList<QMdiSubWindow*> windows = form->ChildWindows();
  ASSERT_EQ(windows.size(), 4);
  // The file's placement reaches each window's frame.
  for (QMdiSubWindow* w : windows) EXPECT_EQ(w->width(), 480);
  EXPECT_EQ(form->RecentFiles().Files().front(), kSample);
  EXPECT_EQ(ReadAppRegString(QStringLiteral("GridSetDataPath"), QString()), QFileInfo(kSample).path());
  EXPECT_TRUE(form->Action(A::FileClose)->isEnabled());
  EXPECT_TRUE(form->Action(A::Cascade)->isEnabled());
  EXPECT_TRUE(form->Action(A::Chart3d)->isEnabled());  // a chart window is active
}

// The program's own chart windows, through the factories the program fills.
TEST_F(MainFormTest, TheSampleOpensInRealChartWindows) {
  // FillWindowFactories installs the program's own window makers in place of the fakes, so each
  // child is a TSurfaceChartForm.
  TWindowFactories factories;
  FillWindowFactories(factories);
  auto form = Shown(factories);
  form->OpenMapSet(kSample);
  ASSERT_NE(form->GridSet(), nullptr);
  const QList<QMdiSubWindow*> windows = form->ChildWindows();
  ASSERT_EQ(windows.size(), 4);
  QStringList captions;
  for (QMdiSubWindow* w : windows) {
    ASSERT_NE(qobject_cast<TSurfaceChartForm*>(w->widget()), nullptr);
    captions << w->windowTitle();
    EXPECT_EQ(w->width(), 480);
  }
  // Each caption is "Layer : " followed by the layer name; the sample has a layer named Soil Type.
  EXPECT_TRUE(captions.contains("Layer : Soil Type")) << captions.join(", ").toStdString();
  auto* active = qobject_cast<TSurfaceChartForm*>(form->ActiveChild()->widget());
  ASSERT_NE(active, nullptr);
  const bool was3d = active->ChartOptions().Disp3d;
  // Chart 3d flips the active chart's Disp3d and marks the set modified.
  form->Execute(A::Chart3d);
  EXPECT_EQ(active->ChartOptions().Disp3d, !was3d);
  EXPECT_TRUE(form->GridSet()->Modified());

  // The windows' state goes into the file and comes back.
  host.prompts.answers.push_back(Answer::Yes);  // the chart's own question
  const QString copy = Path("Copy.ogs");
  // The Yes answer and the Save As result sit in separate queues: Yes goes to a question, the file
  // result to the Save As dialog.
  host.prompts.fileResults.push_back(host::FileDialogResult{{copy}, 1});
  EXPECT_TRUE(form->SaveMapSetAs());
  // Reopening the copy rebuilds all four windows from what the save wrote.
  form->OpenMapSet(copy);
  ASSERT_EQ(form->ChildWindows().size(), 4);
  EXPECT_TRUE(form->close());
}

TEST_F(MainFormTest, AFileThatIsNotThereLeavesTheOpenSetAlone) {
  auto form = Shown();
  const QString file = OpenSmallSet(*form);
  // Elsewhere.ogs was never written, so the open stops at the not-found message and Small.ogs
  // stays the open set.
  form->OpenMapSet(Path("Elsewhere.ogs"));
  EXPECT_EQ(host.prompts.LastMessage(), MapSetNotFoundMessage(Path("Elsewhere.ogs")));
  ASSERT_NE(form->GridSet(), nullptr);
  EXPECT_EQ(form->GridSet()->FileName(), file);
}

TEST(MapSetNotFoundMessage, SaysWhatStandsWhereTheFileWasNamed) {
  QTemporaryDir dir;
  const QString fifo = dir.filePath("pipe.ogs");
  // A named pipe is made at the path; mkfifo is POSIX, so this test needs a POSIX system.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // A missing name, a folder, a pipe and a device file; the last two share the "not a regular
  // file" ending.
  const struct {
    QString name;
    const char* ending;
  } cases[] = {
      {dir.filePath("none.ogs"), "cannot be found."},
      {dir.path(), "cannot be opened: it is a folder."},
      {fifo, "cannot be opened: it is not a regular file."},
      {"/dev/zero", "cannot be opened: it is not a regular file."},
  };
  for (const auto& c : cases) EXPECT_TRUE(MapSetNotFoundMessage(c.name).endsWith(c.ending)) << c.name.toStdString();
}

TEST_F(MainFormTest, AnUnreadableFileLeavesNoSetOpen) {
  auto form = Shown();
  // A header line followed by text that is not numbers, so reading fails after the file was found.
  test::WriteAll(Path("Broken.ogs"), "1.2 Version of Palvorin Grid Set File\r\nnot numbers at all\r\n");
  form->OpenMapSet(Path("Broken.ogs"));
  EXPECT_EQ(form->GridSet(), nullptr);
  // Exactly one error message, and nothing of the set remains: plain caption and File Save
  // disabled.
  EXPECT_EQ(host.prompts.messages.size(), 1);
  EXPECT_EQ(host.prompts.messages.back().icon, host::MessageIcon::Error);
  EXPECT_EQ(form->windowTitle(), "Quorvan");
  EXPECT_FALSE(form->Action(A::FileSave)->isEnabled());
}

TEST_F(MainFormTest, ClosingAModifiedSetAsksAndFollowsTheAnswer) {
  struct Case {
    Answer answer;
    bool closed;
    bool saved;
  };
  // Yes saves then closes, No closes without saving, Cancel keeps the set open; each run has its
  // own form, so nothing carries over but the file.
  for (const Case c : {Case{Answer::Yes, true, true}, Case{Answer::No, true, false}, Case{Answer::Cancel, false, false}}) {
    host.prompts.messages.clear();
    auto form = Shown();
    const QString file = OpenSmallSet(*form);
    form->GridSet()->GetLayer(1).SetName(QStringLiteral("Height"));  // marks the set modified
    host.prompts.answers.push_back(c.answer);
    // One question naming Small.ogs comes whatever the answer.
    EXPECT_EQ(form->CloseMapSet(false), c.closed);
    EXPECT_EQ(Questions(kSaveQuestion + "Small.ogs"), 1);
    EXPECT_EQ(form->GridSet() == nullptr, c.closed);
    // The file is read back from disk: layer 1 is Height only when Yes saved it.
    TGridSet reread;
    LoadMapSet(reread, file);
    EXPECT_EQ(reread.GetLayer(1).Name(), c.saved ? "Height" : "Elevation");
  }
}

// A cell's reading in the status bar belongs to the set it was read in: opening another set,
// or closing this one, takes it away.
TEST_F(MainFormTest, TheStatusBarForgetsTheReadingOfASetThatCloses) {
  auto form = Shown();
  OpenSmallSet(*form);
  // A status text in the form of a cell reading; only its clearing is checked.
  const QString reading = QStringLiteral(" 41.500000  -96.250000 [1,1] = 12 m");
  // The reading goes through the chart windows' shared host, not the form, and the form's status
  // bar shows it.
  ChartWindowHost().SetStatusText(reading);
  EXPECT_EQ(form->statusBar()->currentMessage(), reading);
  // Opening a second set clears it; it is set again before closing to check that CloseMapSet
  // clears it too.
  OpenSmallSet(*form, QStringLiteral("Other.ogs"));
  EXPECT_EQ(form->statusBar()->currentMessage(), QString());
  ChartWindowHost().SetStatusText(reading);
  form->CloseMapSet(true);
  EXPECT_EQ(form->statusBar()->currentMessage(), QString());
}

TEST_F(MainFormTest, AnUnmodifiedSetClosesWithoutAQuestion) {
  auto form = Shown();
  OpenSmallSet(*form);
  // No message at all, and every child window goes with the set.
  EXPECT_TRUE(form->CloseMapSet(false));
  EXPECT_TRUE(host.prompts.messages.isEmpty());
  EXPECT_TRUE(form->ChildWindows().isEmpty());
}

TEST_F(MainFormTest, ANeverSavedSetIsSavedAsWhenTheAnswerIsYes) {
  auto form = Shown();
  OpenSmallSet(*form);
  // Create() turns the open set into one never saved, so saving it needs a name from Save As.
  form->Document()->Create();
  form->GridSet()->MarkModified();

  // Save As cancelled: the set stays open and the program keeps running.
  host.prompts.answers.push_back(Answer::Yes);
  // No file result is queued, so the Save As dialog returns no name; the close stops and the form
  // stays.
  EXPECT_FALSE(form->close());
  ASSERT_NE(form->GridSet(), nullptr);
  EXPECT_EQ(host.prompts.fileDialogs.back().title, "Save Map Set");

  // Save As to a new name.
  host.prompts.answers.push_back(Answer::Yes);
  // With a name queued, the Yes answer saves under it; the new file heads the recent list and its
  // folder becomes GridSetDataPath.
  host.prompts.fileResults.push_back(host::FileDialogResult{{Path("Saved.ogs")}, 1});
  EXPECT_TRUE(form->CloseMapSet(false));
  EXPECT_TRUE(QFileInfo::exists(Path("Saved.ogs")));
  EXPECT_EQ(form->RecentFiles().Files().front(), Path("Saved.ogs"));
  EXPECT_EQ(ReadAppRegString(QStringLiteral("GridSetDataPath"), QString()), QDir(dir.path()).absolutePath());
}

TEST_F(MainFormTest, AFailedSaveKeepsTheOldFileAndTheChanges) {
  auto form = Shown();
  const QString file = OpenSmallSet(*form);
  // Windows are opened for all three layers; the failed close below must leave them in place.
  OpenAllLayerWindows(*form->GridSet());
  const QByteArray before = test::ReadAll(file);
  form->GridSet()->GetLayer(1).SetName(QStringLiteral("Height"));

  // Save As into a folder that is not there.
  const QString nowhere = Path("no such folder/Other.ogs");
  host.prompts.fileResults.push_back(host::FileDialogResult{{nowhere}, 1});
  // The save fails: the message names the missing folder, and the set keeps its file name, its
  // saved state and its changes; the old file's bytes are untouched.
  EXPECT_FALSE(form->SaveMapSetAs());
  EXPECT_TRUE(host.prompts.LastMessage().contains("no such folder")) << host.prompts.LastMessage().toStdString();
  EXPECT_EQ(form->GridSet()->FileName(), file);
  EXPECT_FALSE(form->GridSet()->IsNew());
  EXPECT_TRUE(form->GridSet()->Modified());
  EXPECT_EQ(form->RecentFiles().Files().front(), file);
  EXPECT_EQ(test::ReadAll(file), before);

  // Closing with Yes when the save fails keeps the set open, modified: a folder has taken the
  // file's place, and the user chose to overwrite it.
  ASSERT_TRUE(QFile::rename(file, file + ".kept"));
  // The original file is moved aside and a folder made under its name, so a write to that path
  // cannot succeed.
  ASSERT_TRUE(QDir().mkdir(file));
  host.prompts.answers.push_back(Answer::Yes);
  host.prompts.choices.push_back(1);  // Overwrite
  // Yes to the set's question, then Overwrite at the choice that follows; the write fails, so the
  // close returns false and the message names Small.ogs.
  EXPECT_FALSE(form->CloseMapSet(false));
  EXPECT_TRUE(host.prompts.LastMessage().contains("Small.ogs")) << host.prompts.LastMessage().toStdString();
  ASSERT_NE(form->GridSet(), nullptr);
  EXPECT_TRUE(form->GridSet()->Modified());
  EXPECT_EQ(form->ChildWindows().size(), 3);
  EXPECT_FALSE(form->close());  // the program too keeps running
  EXPECT_NE(form->GridSet(), nullptr);
  // The moved-aside file still matches the bytes read before any change.
  EXPECT_EQ(test::ReadAll(file + ".kept"), before);
}

// Another program's read-modify-save holds the set's lock (an open of this process stands in for
// it: such locks of two opens conflict). Save waits under a progress note that Cancel stops,
// goes ahead once the lock is let go, and asks its question with no lock held.
TEST_F(MainFormTest, SaveWaitsForAnotherProgramsLockAndNeverAsksHoldingIt) {
  using namespace std::chrono_literals;
  auto form = Shown();
  const QString file = OpenSmallSet(*form);
  const std::string path = file.toStdString();
  const QByteArray before = test::ReadAll(file);
  form->GridSet()->GetLayer(1).SetName(QStringLiteral("Height"));
  {
    // Zero wait: the lock is taken at once or not at all, and ASSERT makes sure it was taken
    // before the save starts.
    const TFileLock other(path, 0ms);
    ASSERT_TRUE(other.Locked());
    // The user presses Cancel on the note; the window keeps answering meanwhile.
    bool noteShown = false;
    QString note;
    // The check is armed before SaveMapSet and succeeds only once the progress note is visible; it
    // reads the note's title and text and presses Cancel, so the save must keep handling events
    // while it waits.
    test::Eventually([&] {
      TProgressForm* progress = form->findChild<TProgressForm*>();
      if (!progress || !progress->isVisible()) return false;
      noteShown = true;
      note = progress->windowTitle() + " " + progress->ProgressLabel->text();
      progress->CancelButtonClick();
      return true;
    });
    // A cancelled wait fails the save with no message and no write; the set stays modified.
    EXPECT_FALSE(form->SaveMapSet());
    EXPECT_TRUE(noteShown);
    EXPECT_TRUE(note.contains("Another program is saving Small.ogs")) << note.toStdString();
    EXPECT_TRUE(host.prompts.messages.isEmpty()) << host.prompts.LastMessage().toStdString();
    EXPECT_EQ(test::ReadAll(file), before);
    EXPECT_TRUE(form->GridSet()->Modified());
  }
  {
    // Let go while the save waits.
    auto other = std::make_unique<TFileLock>(path, 0ms);
    ASSERT_TRUE(other->Locked());
    std::thread done([&other] {
      std::this_thread::sleep_for(300ms);
      other.reset();
    });
    EXPECT_TRUE(form->SaveMapSet());
    // Joined before the checks so the thread has finished and the lock is gone.
    done.join();
    EXPECT_FALSE(form->GridSet()->Modified());
    EXPECT_NE(test::ReadAll(file), before);
  }
  // Another program saved meanwhile: the question is open while nobody holds the lock.
  test::WriteSet(file, {QStringLiteral("Other")});
  form->GridSet()->GetLayer(2).SetName(QStringLiteral("Sand"));
  std::vector<bool> lockFree;
  // Whenever a prompt shows, a fresh zero-wait lock is tried; true means nobody held the lock
  // during the question, and one entry means one prompt.
  host.prompts.whileShown = [&](const host::FakePrompts::Shown&) { lockFree.push_back(TFileLock(path, 0ms).Locked()); };
  host.prompts.choices.push_back(1);  // Overwrite
  EXPECT_TRUE(form->SaveMapSet());
  EXPECT_EQ(lockFree, std::vector<bool>{true});
  TGridSet saved;
  test::FakeMapSetWindows windows;
  // Read back: three layers with layer 2 named Sand, so Overwrite wrote the set over the other
  // program's one-layer file.
  LoadMapSet(saved, file);
  ASSERT_EQ(saved.LayerCount(), 3);
  EXPECT_EQ(saved.GetLayer(2).Name(), "Sand");
}

// Another program saved the set; the user chooses to read it again, dropping the changes made
// here. The script's question still comes first: Cancel there keeps the set, still shown
// modified, for it still differs from its file; going on reads the file in its place.
TEST_F(MainFormTest, AReloadStoppedAtTheScriptsQuestionKeepsTheSetModified) {
  // Run twice: the script's question answers Cancel (false) or lets the script go (true).
  for (const bool scriptMayGo : {false, true}) {
    SCOPED_TRACE(scriptMayGo ? "the script's changes may go" : "cancelled at the script's question");
    TWindowFactories factories = test::FakeDisplayFactories();
    // The script window is a plain widget that always reports changes; QuerySaveScript counts how
    // often the script's question is asked.
    factories.ScriptWindow = [](QWidget* owner, TGridSet&, std::function<void()>) { return new QWidget(owner); };
    factories.ScriptChanged = [](QWidget*) { return true; };
    int scriptAsked = 0;
    factories.QuerySaveScript = [&](QWidget*) {
      ++scriptAsked;
      return scriptMayGo;
    };
    auto form = Shown(std::move(factories));
    const QString file = OpenSmallSet(*form);
    form->GridSet()->GetLayer(1).SetName(QStringLiteral("Height"));
    // Another program's save is written over the file, so SaveMapSet offers a choice, taken here
    // as 0, Reload.
    test::WriteSet(file, {QStringLiteral("Other")});
    host.prompts.messages.clear();
    host.prompts.choices.push_back(0);  // Reload
    // SaveMapSet returns false and the set is not read yet: the reload waits until events are
    // processed.
    EXPECT_FALSE(form->SaveMapSet());
    EXPECT_TRUE(form->GridSet()->Modified()) << "not read yet";
    QCoreApplication::processEvents();  // the reload runs once the save's step is done
    // No save question for the set, as choosing Reload already gave up its changes; the script's
    // question is asked once.
    EXPECT_EQ(Questions(kSaveQuestion), 0) << "the set's changes were given up already";
    EXPECT_EQ(scriptAsked, 1);
    ASSERT_NE(form->GridSet(), nullptr);
    if (scriptMayGo) {
      // The reload read the one-layer file: layer Other, unmodified.
      ASSERT_EQ(form->GridSet()->LayerCount(), 1);
      EXPECT_EQ(form->GridSet()->GetLayer(1).Name(), "Other");
      EXPECT_FALSE(form->GridSet()->Modified());
    } else {
      // Cancel kept the old set with its change, still modified because it differs from its file.
      ASSERT_EQ(form->GridSet()->LayerCount(), 3);
      EXPECT_EQ(form->GridSet()->GetLayer(1).Name(), "Height");
      EXPECT_TRUE(form->GridSet()->Modified()) << "it differs from its file";
    }
    EXPECT_TRUE(form->CloseMapSet(true));
  }
}

// Edit > Undo back to the state the set was read in: nothing to save, no question on closing.
TEST_F(MainFormTest, UndoingBackToTheSavedSetLeavesNothingToSave) {
  auto form = Shown();
  OpenSmallSet(*form);
  form->GridSet()->GetLayer(1).SetName(QStringLiteral("Height"));
  ASSERT_TRUE(form->GridSet()->Modified());
  // Each command first processes events, so the Undo and Redo actions reflect the change just
  // made.
  const auto command = [&form](A action) {
    QCoreApplication::processEvents();  // the actions follow the history
    form->Execute(action);
  };
  command(A::EditUndo);
  // Undo restores Elevation and also clears Modified, since the set is back to its read state;
  // Redo sets it again.
  EXPECT_EQ(form->GridSet()->GetLayer(1).Name(), "Elevation");
  EXPECT_FALSE(form->GridSet()->Modified());
  command(A::EditRedo);
  EXPECT_TRUE(form->GridSet()->Modified());
  command(A::EditUndo);
  // After the last Undo the close asks nothing.
  EXPECT_TRUE(form->CloseMapSet(false));
  EXPECT_EQ(Questions(kSaveQuestion), 0);
}

TEST_F(MainFormTest, OneAnswerServesEveryChangedChartAndTheSet) {
  auto form = Shown();
  const QString file = OpenSmallSet(*form);
  OpenAllLayerWindows(*form->GridSet());
  ASSERT_EQ(form->ChildWindows().size(), 3);
  // Every child is marked changed, and the set too, yet one Yes answers all.
  for (QMdiSubWindow* w : form->ChildWindows()) static_cast<test::FakeChart*>(w->widget())->changed = true;
  form->GridSet()->GetLayer(2).SetName(QStringLiteral("Sand"));
  host.prompts.answers.push_back(Answer::Yes);
  EXPECT_TRUE(form->close());
  EXPECT_EQ(host.prompts.messages.size(), 1);
  // The single question has a general wording rather than naming the set.
  EXPECT_EQ(host.prompts.messages.front().text, "Do you want to save your changes?");
  EXPECT_EQ(form->GridSet(), nullptr);
  TGridSet reread;
  LoadMapSet(reread, file);
  EXPECT_EQ(reread.GetLayer(2).Name(), "Sand");
  // The shared host's stored answer is back to Ask afterwards, so the Yes cannot answer later
  // questions.
  EXPECT_EQ(ChartWindowHost().SaveChangesAnswer(), TSaveChangesAnswer::Ask);
}

// Whatever window is active, closing the program with unsaved changes asks once, and a stale
// answer left by an earlier question never answers for the user.
TEST_F(MainFormTest, ClosingTheProgramAlwaysAsksAboutUnsavedChanges) {
  auto form = Shown();
  OpenSmallSet(*form);
  form->GridSet()->MarkModified();
  // A stale No left in the shared host; with no active window the close must still ask.
  ChartWindowHost().SaveChangesAnswer() = TSaveChangesAnswer::No;
  form->MdiArea()->setActiveSubWindow(nullptr);
  host.prompts.answers.push_back(Answer::Cancel);
  EXPECT_FALSE(form->close());
  EXPECT_EQ(Questions(kSaveQuestion), 1);
  EXPECT_NE(form->GridSet(), nullptr);

  // The same with a chart window active: the count of questions reaches two, and Cancel keeps the
  // set both times.
  OpenAllLayerWindows(*form->GridSet());
  form->MdiArea()->setActiveSubWindow(form->ChildWindows().back());
  host.prompts.answers.push_back(Answer::Cancel);
  EXPECT_FALSE(form->close());
  EXPECT_EQ(Questions(kSaveQuestion), 2);
}

TEST_F(MainFormTest, QuestionBeforeOpenDoesNotTakeAChartsAnswer) {
  auto form = Shown();
  OpenSmallSet(*form);
  form->GridSet()->MarkModified();
  ChartWindowHost().SaveChangesAnswer() = TSaveChangesAnswer::No;
  host.prompts.answers.push_back(Answer::Cancel);
  // Opening another set over a modified one asks first, with an information icon; Cancel keeps
  // Small.ogs.
  form->OpenMapSet(kSample);
  EXPECT_EQ(Questions(kSaveQuestion), 1);
  EXPECT_EQ(host.prompts.messages.back().icon, host::MessageIcon::Information);
  EXPECT_EQ(QFileInfo(form->GridSet()->FileName()).fileName(), "Small.ogs");
  // The fixture does not reset the shared host, so the stale No is cleared here.
  ChartWindowHost().SaveChangesAnswer() = TSaveChangesAnswer::Ask;
}

TEST(RecentFiles, KeepNineNewestFirstEachOnce) {
  TRecentFiles recent;
  // Adding Set1 to Set11 keeps the nine newest, Set11 down to Set3. Adding Set5 again moves it to
  // the front instead of adding a copy: Set5, Set11, Set10, Set9, Set8, Set7, Set6, Set4, Set3.
  for (int i = 1; i <= 11; ++i) recent.Add(QStringLiteral("/maps/Set%1.ogs").arg(i));
  recent.Add(QStringLiteral("/maps/Set5.ogs"));
  ASSERT_EQ(recent.Files().size(), TRecentFiles::MaxCount);
  EXPECT_EQ(recent.Files()[0], "/maps/Set5.ogs");
  EXPECT_EQ(recent.Files()[1], "/maps/Set11.ogs");
  EXPECT_EQ(recent.Files().back(), "/maps/Set3.ogs");
  EXPECT_EQ(recent.Files().count("/maps/Set5.ogs"), 1);
  // A name differing only in case counts as another file: set5 goes first, Set5 stays once, and
  // the oldest, Set3, drops off.
  recent.Add(QStringLiteral("/maps/set5.ogs"));  // another file: names keep their case
  EXPECT_EQ(recent.Files().count("/maps/Set5.ogs"), 1);
  EXPECT_EQ(recent.Files()[0], "/maps/set5.ogs");
}

TEST_F(MainFormTest, RecentFilesComeBackNextTimeAndOpenFromTheMenu) {
  {
    auto form = Shown();
    OpenSmallSet(*form, QStringLiteral("First.ogs"));
    OpenSmallSet(*form, QStringLiteral("A & B.ogs"));
    // Closing the first form stores its recent list; the second form reads it back, newest first.
    EXPECT_TRUE(form->close());
  }
  auto form = Shown();
  EXPECT_EQ(form->RecentFiles().Files(), (QStringList{Path("A & B.ogs"), Path("First.ogs")}));
  // The menu entries are named RecentFile1, RecentFile2 and so on in list order.
  QAction* first = form->findChild<QAction*>(QStringLiteral("RecentFile1"));
  QAction* second = form->findChild<QAction*>(QStringLiteral("RecentFile2"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The label starts with an accelerator number, and "&" in a file name is doubled so Qt shows it
  // instead of taking it as a shortcut marker.
  EXPECT_TRUE(first->text().startsWith("&1 ")) << first->text().toStdString();
  EXPECT_TRUE(first->text().endsWith("A && B.ogs")) << first->text().toStdString();
  // Triggering the second entry opens First.ogs and moves it to the top of the list.
  second->trigger();
  ASSERT_NE(form->GridSet(), nullptr);
  EXPECT_EQ(form->GridSet()->FileName(), Path("First.ogs"));
  EXPECT_EQ(form->RecentFiles().Files().front(), Path("First.ogs"));
}

TEST_F(MainFormTest, NewMakesAnEmptySetThroughTheWizard) {
  auto form = Shown();
  // The handler fills the first page, queues answers for the grid dialog and asks for an empty
  // grid; the set comes back with 200 columns, 100 rows and no layers.
  test::WhenShown<TCreateGridWizard>([](TCreateGridWizard& wizard) {
    wizard.MapSetNameEdit->setText(QStringLiteral("Pasture"));
    wizard.CellSizeEdit->setText(QStringLiteral("10 m"));
    test::AnswerGridDialog({"60", "10", {}, "100", "200"});
    wizard.NextButtonClick();  // the name is taken from the first page
    wizard.BtnEmptyGridClick();
  });
  form->Execute(A::FileNew);
  ASSERT_NE(form->GridSet(), nullptr);
  EXPECT_EQ(form->GridSet()->Columns(), 200);
  EXPECT_EQ(form->GridSet()->Rows(), 100);
  EXPECT_EQ(form->GridSet()->LayerCount(), 0);
  EXPECT_TRUE(form->GridSet()->IsNew());
  EXPECT_TRUE(form->GridSet()->Modified());
  // A new set's caption uses the name typed in the wizard, with no file name yet.
  EXPECT_EQ(form->windowTitle(), "Quorvan - Pasture");

  // The wizard cancelled: the open set stays as it was, its changes too, and it is not the
  // wizard's set. (Not to be saved: the question is answered No.)
  const TGridSet* open = form->GridSet();
  host.prompts.answers.push_back(Answer::No);
  const TGridSet* bound = nullptr;
  // The wizard works on a set of its own, so rejecting it leaves the open set, its size and its
  // changes as they were.
  test::WhenShown<TCreateGridWizard>([&bound](TCreateGridWizard& wizard) {
    bound = wizard.GridSet();
    wizard.reject();
  });
  form->Execute(A::FileNew);
  ASSERT_EQ(form->GridSet(), open);
  EXPECT_NE(bound, open);
  EXPECT_EQ(form->GridSet()->Columns(), 200);
  EXPECT_TRUE(form->GridSet()->Modified());
  EXPECT_EQ(form->windowTitle(), "Quorvan - Pasture");

  // Without a set open, a cancelled wizard leaves none.
  form->CloseMapSet(true);
  // CloseMapSet(true) emptied the form first; a rejected wizard then leaves no set.
  test::WhenShown<TCreateGridWizard>([](TCreateGridWizard& wizard) { wizard.reject(); });
  form->Execute(A::FileNew);
  EXPECT_EQ(form->GridSet(), nullptr);
}

// The wizard's variogram opens beside the wizard, level with its top as far as the screen
// allows, and whole on the screen however low the wizard stands.
TEST_F(MainFormTest, TheWizardsVariogramOpensBesideItWholeOnTheScreen) {
  const QString points = WritePoints();
  auto form = Shown();
  QRect screen, wizardFrame, frame;
  test::WhenShown<TCreateGridWizard>([&](TCreateGridWizard& wizard) {
    screen = wizard.screen()->availableGeometry();
    // The wizard is put halfway down the screen, low enough that a window level with its top may
    // not fit below.
    wizard.move(screen.left() + 20, screen.top() + screen.height() / 2);
    ToParameterPage(wizard, points);
    wizard.GridTypeBox->setCurrentIndex(1);
    wizard.VariogramButton->click();
    QCoreApplication::processEvents();
    // The variogram is found as a visible top-level child of the wizard that is a graph window.
    for (QWidget* w : wizard.findChildren<QWidget*>())
      if (w->isWindow() && w->isVisible() && dynamic_cast<IGraphWindow*>(w)) frame = w->frameGeometry();
    wizardFrame = wizard.frameGeometry();
    wizard.reject();
  });
  form->Execute(A::FileNew);
  ASSERT_TRUE(frame.isValid()) << "no variogram window";
  EXPECT_TRUE(screen.contains(frame)) << testing::PrintToString(frame) << " on " << testing::PrintToString(screen);
  // Worked: a screen from 0 to 999 gives bottom() + 1 = 1000; a wizard at 500 and a 600-high
  // variogram give min(500, 400) = 400, the lowest top that keeps it whole.
  EXPECT_EQ(frame.top(), std::min(wizardFrame.top(), screen.bottom() + 1 - frame.height()));
}

// A map set whose layer came out with no cell holding a value is not made: the wizard's run
// ends in an error naming the layer and the cause, and no set opens, as a failed step would.
TEST_F(MainFormTest, TheWizardRefusesALayerWithNoCellThatHoldsAValue) {
  const QString points = WritePoints();
  auto form = Shown();
  test::WhenShown<TCreateGridWizard>([&](TCreateGridWizard& wizard) {
    ToParameterPage(wizard, points);
    // No point lies within 1 cm of a cell's centre.
    wizard.MaxDistanceCheckBox->click();
    // Together with a <Null> default, no cell gets a value from a point or from the default.
    wizard.MaxDistanceEdit->setText(QStringLiteral("0.01 m"));
    wizard.DefValueComboBox->setCurrentText(QStringLiteral("<Null>"));
    wizard.NextButtonClick();
  });
  form->Execute(A::FileNew);
  // The run ends in an error message and no set, as any failed step does.
  EXPECT_EQ(form->GridSet(), nullptr) << "a set with an empty layer opened";
  ASSERT_FALSE(host.prompts.messages.isEmpty());
  EXPECT_EQ(host.prompts.messages.back().icon, host::MessageIcon::Error);
  EXPECT_EQ(host.prompts.LastMessage(),
            "The layer Points.YIELD has no cell with a value: no point lies within the search radius of any cell, and "
            "the default of a cell no point reaches (<Null>) is null.");
}

// --- Commands on the windows ---

// The switches act on the program's own chart window, and the actions follow its view through
// the one enabling table.
TEST_F(MainFormTest, ChartSwitchesWriteTheActiveChartsOptions) {
  TWindowFactories factories;
  FillWindowFactories(factories);
  auto form = Shown(factories);
  OpenSmallSet(*form);
  // Opening layer 1's window makes it the active child that the switches act on.
  OpenLayerWindow(*form->GridSet(), form->GridSet()->LayerIdAt(1));
  auto* chart = qobject_cast<TSurfaceChartForm*>(form->ActiveChild()->widget());
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(chart->ChartOptions().ShowLegend);

  // Legend None toggles: once it hides the legend and checks the action, a second time it shows it
  // and unchecks.
  form->Execute(A::ChartLegendNone);
  EXPECT_FALSE(chart->ChartOptions().ShowLegend);
  EXPECT_TRUE(form->Action(A::ChartLegendNone)->isChecked());
  form->Execute(A::ChartLegendNone);  // pressed twice, the legend shows again
  EXPECT_TRUE(chart->ChartOptions().ShowLegend);
  EXPECT_FALSE(form->Action(A::ChartLegendNone)->isChecked());

  const bool was3d = chart->ChartOptions().Disp3d;
  form->Execute(A::Chart3d);
  EXPECT_EQ(chart->ChartOptions().Disp3d, !was3d);
  EXPECT_EQ(form->Action(A::Chart3d)->isChecked(), !was3d);
  // The floor switch is enabled only with the 3-D view on and cells off, as read after the toggle.
  EXPECT_EQ(form->Action(A::FloorContoured)->isEnabled(), !was3d && !chart->ChartOptions().UseCells);
  form->Execute(A::ChartLegendBottom);
  // Legend Bottom writes 32 to LegendPos and checks its own action.
  EXPECT_EQ(chart->ChartOptions().LegendPos, 32);
  EXPECT_TRUE(form->Action(A::ChartLegendBottom)->isChecked());
  // Data Type switches layer 1 to categorical, which disables the layer's contour switch.
  form->Execute(A::LayerDataType);
  EXPECT_FALSE(form->GridSet()->GetLayer(1).Numeric());
  EXPECT_FALSE(form->Action(A::LayerContoured)->isEnabled()) << "a categorical layer has no contours";

  EXPECT_TRUE(chart->Changed());  // its title names a layer
  EXPECT_TRUE(form->GridSet()->Modified());
}

// A reopened window keeps the title its map-set file gives it, although the stored defaults
// let titles follow the layer.
TEST_F(MainFormTest, AReopenedChartKeepsItsOwnTitle) {
  TChartOptions defaults;
  // The defaults make titles follow the layer, the behaviour this test must not see after
  // reopening.
  ASSERT_TRUE(defaults.TitleLayer);
  TWindowFactories factories;
  FillWindowFactories(factories);
  auto form = Shown(factories);
  OpenSmallSet(*form);
  OpenLayerWindow(*form->GridSet(), form->GridSet()->LayerIdAt(2));
  auto* chart = qobject_cast<TSurfaceChartForm*>(form->ActiveChild()->widget());
  ASSERT_NE(chart, nullptr);
  // The title stops following the layer before it is set, then the chart is redrawn so its header
  // carries it.
  chart->ChartOptions().TitleLayer = false;
  chart->SetTitle(QStringLiteral("Clay content, 2019"));
  chart->RefreshChart();
  const QString file = Path("Titled.ogs");
  host.prompts.fileResults.push_back(host::FileDialogResult{{file}, 1});
  // The title reaches the file through Save As.
  ASSERT_TRUE(form->SaveMapSetAs());

  form->OpenMapSet(file);
  ASSERT_EQ(form->ChildWindows().size(), 1);
  auto* reopened = qobject_cast<TSurfaceChartForm*>(form->ChildWindows().front()->widget());
  ASSERT_NE(reopened, nullptr);
  // After reopening, the title and the chart header are the stored text, while the window caption
  // still names the layer, Clay.
  EXPECT_EQ(reopened->Title(), "Clay content, 2019");
  EXPECT_EQ(reopened->Chart()->GetModel().header.text, "Clay content, 2019");
  EXPECT_EQ(reopened->windowTitle(), "Layer : Clay");
}

TEST_F(MainFormTest, ToolsGoToEveryWindowAndCheckTheActiveOnes) {
  auto form = Shown();
  OpenSmallSet(*form);
  OpenAllLayerWindows(*form->GridSet());
  // Zoom In sets the tool on every chart window, not only the active one, and becomes the checked
  // tool.
  form->Execute(A::ZoomIn);
  for (QMdiSubWindow* w : form->ChildWindows()) EXPECT_EQ(static_cast<test::FakeChart*>(w->widget())->tool, TChartTool::ZoomIn);
  EXPECT_TRUE(form->Action(A::ZoomIn)->isChecked());
  EXPECT_FALSE(form->Action(A::Selector)->isChecked());
}

TEST_F(MainFormTest, GraphsNeedLayersWithContinuousData) {
  TWindowFactories factories = test::FakeDisplayFactories();
  int dialogs = 0;
  // The parameters dialog is counted and always cancelled by returning an empty optional.
  factories.GraphParameters = [&dialogs](QWidget*, TGraphKind, const std::vector<TLayerChoice>&) {
    ++dialogs;
    return std::optional<TGraphLayers>();
  };
  auto form = Shown(factories);
  OpenSmallSet(*form);
  TGridSet& set = *form->GridSet();
  set.GetLayer(1).SetNumeric(false);
  set.GetLayer(2).SetNumeric(false);
  // Clearing Modified after the type changes lets the check below show that drawing the graph
  // marks the set.
  set.SetModified(false);

  // The only numeric layer is the third: the histogram is drawn without a dialog.
  form->Execute(A::Histogram);
  ASSERT_EQ(form->ChildWindows().size(), 1);
  auto* graph = dynamic_cast<test::FakeGraph*>(form->ChildWindows().front()->widget());
  ASSERT_NE(graph, nullptr);
  // Kind 1 on the third layer, the one numeric layer left.
  EXPECT_EQ(graph->State().Kind, 1);
  EXPECT_EQ(graph->State().Layer, form->GridSet()->LayerIdAt(3));
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(set.Modified());
  EXPECT_TRUE(form->Action(A::GraphCloseGraph)->isEnabled());
  // With a graph active Close Graph is enabled and Rotate, a chart tool, is not.
  EXPECT_FALSE(form->Action(A::Rotate)->isEnabled());

  form->Execute(A::ScatterPlot);
  EXPECT_EQ(host.prompts.LastMessage(),
            "You must have at least two map layers (with continuous data) to create a scatter plot.");
  set.GetLayer(3).SetNumeric(false);
  form->Execute(A::Histogram);
  EXPECT_EQ(host.prompts.LastMessage(), "This map set does not have any map layers with continuous data.");
  set.GetLayer(1).SetNumeric(true);
  set.GetLayer(3).SetNumeric(true);
  // With layers 1 and 3 numeric the scatter plot asks for its layers; the cancelled dialog leaves
  // the histogram as the only window.
  form->Execute(A::ScatterPlot);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(form->ChildWindows().size(), 1);  // cancelled: no new window
}

TEST_F(MainFormTest, WindowCommandsArrangeAndCloseTheChildren) {
  auto form = Shown();
  OpenSmallSet(*form);
  OpenAllLayerWindows(*form->GridSet());
  // Cleared so the check below shows that tiling marks the set modified.
  form->GridSet()->SetModified(false);
  form->Execute(A::TileVertically);
  // Creation order keeps the indices fixed while tiling moves the windows.
  QList<QMdiSubWindow*> windows = form->MdiArea()->subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(windows.size(), 3);
  // Vertically puts the first two side by side at one height; Horizontally below stacks them at
  // one x.
  EXPECT_EQ(windows[0]->y(), windows[1]->y());
  EXPECT_LT(windows[0]->x(), windows[1]->x());
  EXPECT_TRUE(form->GridSet()->Modified());
  form->Execute(A::TileHorizontally);
  EXPECT_EQ(windows[0]->x(), windows[1]->x());
  EXPECT_LT(windows[0]->y(), windows[1]->y());

  form->Execute(A::DataInspection);
  EXPECT_TRUE(form->Action(A::DataInspection)->isChecked());
  // Close All closes the windows and hides the data window; events are processed so closes left to
  // the event loop are done before the checks.
  form->Execute(A::WindowCloseAll);
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->ChildWindows().isEmpty());
  EXPECT_FALSE(form->Action(A::DataInspection)->isChecked());  // Close All hides the data window
  EXPECT_FALSE(form->Action(A::Cascade)->isEnabled());
  EXPECT_FALSE(form->Action(A::Chart3d)->isEnabled());
}

// Tiling fits every window whole into the area, none over another, each at least its smallest
// size: rows of full-width windows (Horizontally) or columns of full-height ones (Vertically),
// more of them side by side where one row or column would squeeze them.
TEST_F(MainFormTest, TilingFitsEveryWindowWholeIntoTheArea) {
  const struct {
    int layers;
    A command;
    int lanes;  // columns for Horizontally, rows for Vertically
  } cases[] = {
      {2, A::TileHorizontally, 1}, {3, A::TileHorizontally, 1}, {4, A::TileHorizontally, 2},
      {7, A::TileHorizontally, 3}, {3, A::TileVertically, 1},   {6, A::TileVertically, 2},
  };
  // Each case opens a set of that many layers in a new form.
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 windows, %2").arg(c.layers).arg(MainActionDecl(c.command).Name).toStdString());
    auto form = Shown();
    QStringList names;
    for (int i = 1; i <= c.layers; ++i) names << QStringLiteral("L%1").arg(i);
    test::WriteSet(Path("Tiles.ogs"), names);
    form->OpenMapSet(Path("Tiles.ogs"));
    ASSERT_NE(form->GridSet(), nullptr);
    OpenAllLayerWindows(*form->GridSet());
    // Every window gets the same smallest size, so the area's room can be worked out from one
    // window.
    for (QMdiSubWindow* sub : form->ChildWindows()) sub->widget()->setMinimumSize(200, 180);
    form->resize(1000, 700);
    QCoreApplication::processEvents();
    const QRect area = form->MdiArea()->viewport()->rect();
    const QList<QMdiSubWindow*> windows = form->ChildWindows();
    const QSize smallest = windows.value(0)->minimumSizeHint();
    // The table's lanes: room for three windows, not four, each way.
    ASSERT_TRUE(area.height() / smallest.height() == 3 && area.width() / smallest.width() == 3)
        << area.width() << "x" << area.height() << " for windows of " << smallest.width() << "x" << smallest.height();
    // Worked: with room for three each way, 2 or 3 windows tile Horizontally in one column, 4 need
    // two columns and 7 need three (7 / 3 rounded up); Vertically, 3 fit one row and 6 need two.
    form->Execute(c.command);
    ASSERT_EQ(windows.size(), c.layers);
    QSet<int> lanes;
    for (int i = 0; i < windows.size(); ++i) {
      const QRect r = windows[i]->geometry();
      EXPECT_TRUE(area.contains(r)) << windows[i]->windowTitle().toStdString();
      EXPECT_GE(r.width(), windows[i]->minimumSizeHint().width());
      EXPECT_GE(r.height(), windows[i]->minimumSizeHint().height());
      for (int j = i + 1; j < windows.size(); ++j)
        EXPECT_FALSE(r.intersects(windows[j]->geometry())) << i << " over " << j;
      // Distinct x positions count columns for Horizontally, distinct y positions rows for
      // Vertically.
      lanes.insert(c.command == A::TileHorizontally ? r.x() : r.y());
    }
    EXPECT_EQ(lanes.size(), c.lanes);
    // A picture of the tiled form is saved under a name built from the layer count and the
    // command.
    test::SaveShot(*form, QStringLiteral("tile-%1-%2").arg(c.layers).arg(MainActionDecl(c.command).Name));
    // The set is closed without a question before the next case.
    form->CloseMapSet(true);
  }
}

TEST_F(MainFormTest, ExportsWriteTheChosenLayers) {
  TWindowFactories factories = test::FakeDisplayFactories();
  QStringList offered;
  factories.ExportLayerChoice = [&offered](QWidget*, const QStringList& names, TExportKind) {
    offered = names;
    // The choice window records the names offered and returns the first and last, Elevation and
    // Yield.
    return std::optional<QStringList>(QStringList{names.front(), names.back()});
  };
  auto form = Shown(factories);
  OpenSmallSet(*form);
  // Entry 2 of the filter is the comma separated type, matching the .csv name.
  host.prompts.fileResults.push_back(host::FileDialogResult{{Path("cells.csv")}, 2});
  form->Execute(A::ExportData);
  EXPECT_EQ(offered, (QStringList{"Elevation", "Clay", "Yield"}));
  EXPECT_EQ(host.prompts.fileDialogs.back().title, "Export Map Set");
  EXPECT_EQ(host.prompts.fileDialogs.back().filter, "DBase (*.dbf)|*.dbf|Comma Separated (*.csv)|*.csv");
  EXPECT_EQ(host.prompts.fileDialogs.back().initialDir, QDir(dir.path()).absolutePath());
  EXPECT_EQ(host.prompts.LastMessage(), "Export Complete");
  const QByteArray csv = test::ReadAll(Path("cells.csv"));  // the file kind names its extension
  EXPECT_TRUE(csv.startsWith("Elevation,Yield,")) << csv.left(80).toStdString();
  // The export folder is remembered apart from the map-set folder.
  EXPECT_EQ(ReadAppRegString(QStringLiteral("ExportDataPath"), QString()), QDir(dir.path()).absolutePath());
}

// The extension typed chooses the format where the type chosen in the dialog does not write
// it, as the command-line export reads it; an extension of a format the command does not
// write is refused and nothing is written.
TEST_F(MainFormTest, TheTypedExtensionChoosesTheExportFormat) {
  TWindowFactories factories = test::FakeDisplayFactories();
  factories.ExportLayerChoice = [](QWidget*, const QStringList& names, TExportKind) {
    return std::optional<QStringList>(QStringList{names.front()});
  };
  // The raster writer only records the format number it was given; 0 means it was not called.
  int rasterFormat = 0;
  factories.RasterExport = [&rasterFormat](QWidget*, TGridSet&, const QString&, int format, const QString&) {
    rasterFormat = format;
    return true;
  };
  auto form = Shown(factories);
  OpenSmallSet(*form);
  const struct {
    A command;
    const char* name;
    int entry;      // chosen in the dialog
    int raster;     // the raster format written; 0 none
    const char* written;  // the file written (any case), "" none
  } cases[] = {
      {A::ExportRaster, "relief.tif", 1, 6, ""},   // GeoTIFF, not a Surfer grid named .tif
      {A::ExportRaster, "relief.tif", 6, 7, ""},   // a Cloud-Optimized GeoTIFF is a .tif too
      {A::ExportRaster, "relief.ASC", 1, 2, ""},
      {A::ExportRaster, "relief.txt", 3, 4, ""},   // Point or Bare: the entry says which
      {A::ExportRaster, "relief.dat", 2, 2, ""},   // no format's own: the entry's
      {A::ExportRaster, "relief.shp", 1, 0, ""},   // refused
      {A::ExportRegions, "cells.shp", 1, 0, "cells.shp"},
      {A::ExportPoints, "points.mif", 2, 0, "points.mif"},
      {A::ExportData, "values.csv", 1, 0, "values.csv"},
      {A::ExportPoints, "points.csv", 1, 0, ""},  // refused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 as entry %2").arg(c.name).arg(c.entry).toStdString());
    rasterFormat = 0;
    host.prompts.messages.clear();
    // The folder is emptied each round, taking the set file with it, so the set is written and
    // opened again and only this round's files count as made.
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    OpenSmallSet(*form);
    // Files present before the export are taken off the list of files made.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    host.prompts.fileResults.push_back(host::FileDialogResult{{Path(c.name)}, c.entry});
    form->Execute(c.command);
    EXPECT_EQ(rasterFormat, c.raster);
    QStringList made = QDir(dir.path()).entryList(QDir::Files);
    for (const QString& file : before) made.removeAll(file);
    // Worked: "relief.shp" has raster 0 and nothing written, so it is refused; "cells.shp" names a
    // written file, so it is not.
    const bool refused = c.raster == 0 && !*c.written;
    if (refused) {
      EXPECT_TRUE(made.isEmpty()) << made.join(", ").toStdString();
      EXPECT_TRUE(host.prompts.LastMessage().startsWith("This export does not write ")) << host.prompts.LastMessage().toStdString();
    } else {
      EXPECT_EQ(host.prompts.LastMessage(), "Export Complete");
    }
    if (*c.written) {
      EXPECT_TRUE(made.contains(QString::fromLatin1(c.written), Qt::CaseInsensitive)) << made.join(", ").toStdString();
      // Every file made shares the written file's base name, and no .tab file is made beside it.
      for (const QString& file : made)
        EXPECT_TRUE(file.startsWith(QFileInfo(c.written).completeBaseName())) << file.toStdString();
      EXPECT_FALSE(made.contains(QFileInfo(c.written).completeBaseName() + ".tab", Qt::CaseInsensitive));
    }
  }
}

// "Export Complete" follows only a written file; the picture types offered are those written
// (SVG under the metafile places, no .wmf or .emf), and a failed contour export shows its error.
TEST_F(MainFormTest, ExportCompleteOnlyAfterAWrittenFile) {
  TWindowFactories factories = test::FakeDisplayFactories();
  factories.ExportLayerChoice = [](QWidget*, const QStringList& names, TExportKind) {
    return std::optional<QStringList>(QStringList{names.front()});
  };
  bool contoursWritten = false;
  // The contour writer shows its own error when it fails and returns whether it wrote.
  factories.ExportContours = [&contoursWritten](QWidget*, TGridSet&, const QStringList&, const QString&) {
    if (!contoursWritten) host::Prompts().ShowError(QStringLiteral("The table cannot be written."), QString());
    return contoursWritten;
  };
  auto form = Shown(factories);
  OpenSmallSet(*form);
  OpenAllLayerWindows(*form->GridSet());
  for (const bool written : {false, true}) {
    SCOPED_TRACE(written ? "written" : "failed");
    // Every chart reports the picture as written or not, matching the round.
    for (QMdiSubWindow* w : form->ChildWindows()) static_cast<test::FakeChart*>(w->widget())->pictureWritten = written;
    contoursWritten = written;
    host.prompts.messages.clear();
    // Entry 3 with a .png name for the picture; below, entry 1 with a .tab name for the contours.
    host.prompts.fileResults.push_back(host::FileDialogResult{{Path("map.png")}, 3});
    form->Execute(A::ExportPicture);
    host.prompts.fileResults.push_back(host::FileDialogResult{{Path("lines.tab")}, 1});
    form->Execute(A::ExportContours);
    QStringList shown;
    for (const auto& m : host.prompts.messages) shown << m.text;
    // A failed picture shows nothing and a failed contour export only its error; Export Complete
    // follows neither.
    EXPECT_EQ(shown, written ? QStringList({"Export Complete", "Export Complete"})
                             : QStringList{"The table cannot be written."});
  }
  // The picture dialog of the last round comes second to last, before the contour dialog.
  const QString pictureTypes = host.prompts.fileDialogs[host.prompts.fileDialogs.size() - 2].filter;
  EXPECT_FALSE(pictureTypes.contains("wmf")) << pictureTypes.toStdString();
  EXPECT_FALSE(pictureTypes.contains("emf")) << pictureTypes.toStdString();
  // Twelve pieces are six description and pattern pairs; piece 7 is the pattern of the fourth
  // entry.
  EXPECT_EQ(pictureTypes.split('|').size(), 12) << "six entries: the chart windows' five and VRML";
  EXPECT_EQ(pictureTypes.split('|')[7], "*.svg");
}

TEST_F(MainFormTest, ExportOfANeverSavedSetStartsInTheLastExportFolder) {
  auto form = Shown();
  OpenSmallSet(*form);
  // Stored before the set is made, so the never-saved set's export has a remembered folder to
  // start in.
  WriteAppRegString(QStringLiteral("ExportDataPath"), QStringLiteral("/exports"));
  // A named Create makes a never-saved set; layers are then deleted from the last until one is
  // left.
  form->Document()->Create(QStringLiteral("Pasture"));
  while (form->GridSet()->LayerCount() > 1) form->GridSet()->DeleteLayer(form->GridSet()->LayerCount());
  // The enabling table is recomputed for the one-layer set before the command runs.
  form->UpdateActions();
  form->Execute(A::ExportPoints);  // one layer: no choice to make
  ASSERT_FALSE(host.prompts.fileDialogs.isEmpty());
  EXPECT_EQ(host.prompts.fileDialogs.back().initialDir, "/exports");
  // The suggested file name is the remaining layer's name.
  EXPECT_EQ(host.prompts.fileDialogs.back().fileName, "Elevation");
}

TEST_F(MainFormTest, ImportMakesASetOnlyWhenTheGridIsTaken) {
  TWindowFactories factories = test::FakeDisplayFactories();
  bool take = false;
  QList<bool> newSets;
  // The import window checks the filter entry and file, records whether it was asked for a new
  // set, and reports whether the grid was taken.
  factories.ImportGrid = [&](QWidget*, TGridSet&, bool newSet, int filterIndex, const QString& file) {
    newSets << newSet;
    EXPECT_EQ(filterIndex, 2);
    EXPECT_EQ(file, "/grids/dem.asc");
    return take;
  };
  auto form = Shown(factories);
  host.prompts.fileResults.push_back(host::FileDialogResult{{QStringLiteral("/grids/dem.asc")}, 2});
  // Not taken: no set is made.
  form->Execute(A::FileImport);
  EXPECT_EQ(form->GridSet(), nullptr);
  EXPECT_EQ(host.prompts.fileDialogs.back().title, "Import Grid");
  take = true;
  host.prompts.fileResults.push_back(host::FileDialogResult{{QStringLiteral("/grids/dem.asc")}, 2});
  // Taken with no set open: the new set has never been saved.
  form->Execute(A::FileImport);
  ASSERT_NE(form->GridSet(), nullptr);
  EXPECT_TRUE(form->GridSet()->IsNew());
  host.prompts.fileResults.push_back(host::FileDialogResult{{QStringLiteral("/grids/dem.asc")}, 2});
  // With a set open the import goes into it, so newSet is false the third time.
  form->Execute(A::FileImport);  // into the open set
  EXPECT_EQ(newSets, (QList<bool>{true, true, false}));
}

TEST_F(MainFormTest, TheScriptWindowIsMadeOnceAndGoesWithTheSet) {
  TWindowFactories factories = test::FakeDisplayFactories();
  int made = 0, untitled = 0, forgotten = 0;
  std::function<void()> terminate;
  // The window maker counts windows made and keeps the terminate callback, so the test can act out
  // the window closing itself.
  factories.ScriptWindow = [&](QWidget* owner, TGridSet&, std::function<void()> onTerminate) {
    ++made;
    terminate = onTerminate;
    auto* window = new QWidget(owner, Qt::Window);
    window->setWindowTitle(QStringLiteral("Map Analysis"));
    return window;
  };
  factories.MarkScriptUntitled = [&] { ++untitled; };
  factories.ForgetScriptRows = [&] { ++forgotten; };
  auto form = Shown(factories);
  EXPECT_FALSE(form->Action(A::LayerMath)->isEnabled());  // no set
  OpenSmallSet(*form);
  form->Execute(A::LayerMath);
  form->Execute(A::LayerMath);
  EXPECT_EQ(made, 1);
  // The second Layer Math shows the existing window; both calls mark the script untitled.
  EXPECT_EQ(untitled, 2);
  ASSERT_NE(form->ScriptingForm(), nullptr);
  EXPECT_TRUE(form->ScriptingForm()->isVisible());
  // Calling the callback clears the form's pointer; the next Layer Math makes a new window.
  terminate();  // the window closed itself
  EXPECT_EQ(form->ScriptingForm(), nullptr);
  form->Execute(A::LayerMath);
  EXPECT_EQ(made, 2);
  // Closing the set also drops the script window.
  form->CloseMapSet(true);
  EXPECT_EQ(form->ScriptingForm(), nullptr);
  // The cancelled Open still forgets the script's rows once.
  form->Execute(A::FileOpen);  // the open dialog, cancelled
  EXPECT_EQ(forgotten, 1);
}

// A changed script is asked about before anything closes, as a changed set is, on every path
// that would lose it: Cancel keeps the set, its windows and the script; No lets the script go
// unsaved; Yes writes it first.
TEST_F(MainFormTest, AChangedScriptIsAskedAboutBeforeAnythingCloses) {
  const QString scriptFile = Path("Sample.scr"), otherSet = Path("Other.ogs"), otherScript = Path("Other.scr");
  test::WriteSet(otherSet, {QStringLiteral("Elevation")});
  ASSERT_TRUE(QFile::copy(kSampleScript, otherScript));
  TWindowFactories factories = test::FakeDisplayFactories();
  // The program's scripting window goes into the otherwise fake factories.
  InstallScriptWindow(factories);
  std::unique_ptr<TMainForm> form;
  const auto start = [&] {
    form.reset();  // the services a window installs go back in the order they came
    form = Shown(factories);
  };
  start();
  const QString added = QStringLiteral("SLOPE(Elevation,FITTED,Steep)");
  bool wizardShown = false;
  const auto rejectWizard = [&] {
    test::WhenShown<TCreateGridWizard>([&](TCreateGridWizard& wizard) {
      wizardShown = true;
      wizard.reject();
    });
  };
  // From here the name Path in this test is the struct, so file paths come from the variables made
  // above rather than from the fixture's Path().
  struct Path {
    const char* name;
    std::function<void(bool goesOn)> run;  // GoesOn: what follows the question comes too
    const char* setAfter;                 // the set open once the script may go; null: none
  };
  const Path paths[] = {
      {"File > Close", [&](bool) { form->Execute(A::FileClose); }, nullptr},
      {"File > New",
       [&](bool goesOn) {
         // The wizard opens only when the answer lets File New go on, so the handler that rejects
         // it is set up only then; rejecting it leaves Small.ogs open.
         if (goesOn) rejectWizard();
         form->Execute(A::FileNew);
       },
       "Small.ogs"},
      {"File > Open",
       [&](bool) {
         host.prompts.fileResults.push_back(host::FileDialogResult{{otherSet}, 1});
         form->Execute(A::FileOpen);
       },
       "Other.ogs"},
      {"a dropped map set", [&](bool) { form->OpenDroppedFiles({otherSet}); }, "Other.ogs"},
      {"a dropped script", [&](bool) { form->OpenDroppedFiles({otherScript}); }, "Small.ogs"},
      {"quitting", [&](bool) { form->close(); }, nullptr},
  };
  for (const Path& path : paths)
    for (const host::Answer answer : {host::Answer::Cancel, host::Answer::No, host::Answer::Yes}) {
      SCOPED_TRACE(std::string(path.name) + (answer == host::Answer::Cancel ? ", Cancel"
                                             : answer == host::Answer::No   ? ", No"
                                                                            : ", Yes"));
      // Quitting hides the form, so a new one is made before the next run.
      if (!form->isVisible()) start();
      form->CloseMapSet(true);
      // The script file is copied fresh each run, so its bytes show whether this run's answer
      // saved.
      ASSERT_TRUE(QFile::remove(scriptFile) || !QFile::exists(scriptFile));
      ASSERT_TRUE(QFile::copy(kSampleScript, scriptFile));
      OpenSmallSet(*form);
      ASSERT_TRUE(form->OpenScriptOnMapSet(scriptFile));
      auto* script = qobject_cast<TFormScripting*>(form->ScriptingForm());
      ASSERT_NE(script, nullptr);
      // The added row changes the script while the set stays unchanged, so the script's question
      // is the only one.
      script->InsertScriptRow({"SLOPE", "SLOPE step", "2D", false, added});
      const QByteArray before = test::ReadAll(scriptFile);
      host.prompts.messages.clear();
      host.prompts.answers.push_back(answer);
      wizardShown = false;
      path.run(answer != host::Answer::Cancel);
      // Steps the command leaves to the event loop finish before the checks.
      QCoreApplication::processEvents();

      ASSERT_EQ(host.prompts.messages.size(), 1) << host.prompts.LastMessage().toStdString();
      EXPECT_EQ(host.prompts.messages.front().text, "Save the changes to Sample.scr?");
      EXPECT_EQ(host.prompts.messages.front().buttons, host::Buttons::YesNoCancel);
      // The added equation is on disk only after Yes.
      EXPECT_EQ(test::ReadAll(scriptFile).contains(added.toUtf8()), answer == host::Answer::Yes);
      if (answer == host::Answer::Cancel) {
        // Nothing went: the set, the window, the program and the step added.
        EXPECT_TRUE(form->isVisible());
        ASSERT_NE(form->GridSet(), nullptr);
        EXPECT_EQ(QFileInfo(form->GridSet()->FileName()).fileName(), "Small.ogs");
        script = qobject_cast<TFormScripting*>(form->ScriptingForm());
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(script->Script().Row(script->Script().RowCount()).Equation, added);
        EXPECT_EQ(test::ReadAll(scriptFile), before);
        continue;
      }
      const std::string name = path.name;
      // The rejecting handler was armed for File New alone.
      EXPECT_EQ(wizardShown, name == "File > New");
      EXPECT_EQ(form->isVisible(), name != "quitting");
      if (!path.setAfter) {
        EXPECT_EQ(form->GridSet(), nullptr);
        continue;
      }
      ASSERT_NE(form->GridSet(), nullptr);
      EXPECT_EQ(QFileInfo(form->GridSet()->FileName()).fileName(), path.setAfter);
      form->Execute(A::LayerMath);
      script = qobject_cast<TFormScripting*>(form->ScriptingForm());
      ASSERT_NE(script, nullptr);
      // A dropped script opens as the set's script, named after the dropped file, Other.
      if (name == "a dropped script")
        EXPECT_EQ(script->Script().Name, "Other");
      else if (name != "File > New")
        EXPECT_FALSE(script->Script().HasSteps()) << "the set opened instead starts without the old script";
    }

  // A changed set and a changed script: both questions come before anything goes, and Cancel
  // at the script's keeps the set as it is, modified, and its windows' changes.
  if (!form->isVisible()) start();
  OpenSmallSet(*form);
  OpenAllLayerWindows(*form->GridSet());
  auto* chart = static_cast<test::FakeChart*>(form->ChildWindows().front()->widget());
  chart->changed = true;
  ASSERT_TRUE(form->OpenScriptOnMapSet(scriptFile));
  qobject_cast<TFormScripting*>(form->ScriptingForm())->InsertScriptRow({"SLOPE", "SLOPE step", "2D", false, added});
  form->GridSet()->GetLayer(1).SetName(QStringLiteral("Height"));
  host.prompts.messages.clear();
  // The set's question comes first and takes No; the script's comes next and takes Cancel.
  host.prompts.answers = {host::Answer::No, host::Answer::Cancel};
  form->Execute(A::FileClose);
  ASSERT_EQ(host.prompts.messages.size(), 2);
  EXPECT_EQ(host.prompts.messages[0].text, "Do you want to save the changes to Small.ogs");
  EXPECT_EQ(host.prompts.messages[1].text, "Save the changes to Sample.scr?");
  ASSERT_NE(form->GridSet(), nullptr);
  EXPECT_TRUE(form->GridSet()->Modified());
  EXPECT_EQ(form->GridSet()->GetLayer(1).Name(), "Height");
  EXPECT_NE(form->ScriptingForm(), nullptr);
  EXPECT_TRUE(chart->changed) << "No to the set dropped nothing while a later question was cancelled";
}

// Every command, with none of the other folders' windows there and with them all, on no set and
// on an open one, either runs or is refused: never a crash.
TEST_F(MainFormTest, EveryCommandIsSafeInEveryState) {
  for (bool withWindows : {false, true}) {
    for (bool withSet : {false, true}) {
      SCOPED_TRACE(QStringLiteral("windows %1, set %2").arg(withWindows).arg(withSet).toStdString());
      // TWindowFactories{} has no window makers, so each command that needs one must refuse.
      auto form = Shown(withWindows ? test::FakeDisplayFactories() : TWindowFactories{});
      if (withSet) {
        form->OpenMapSet(kSample);
        ASSERT_NE(form->GridSet(), nullptr);
      }
      // Modal windows the commands open are rejected while this object lives.
      test::RejectModals modals;
      for (const TMainActionDecl& decl : MainActionDecls()) {
        // File Exit is left out, so the form stays for the rest of the commands.
        if (decl.Id == A::FileExit) continue;
        // A No is queued for each command, answering a save question if it asks one.
        host.prompts.answers.push_back(Answer::No);
        form->Execute(decl.Id);
      }
      if (!withWindows) {
        for (A id : {A::FilePrint, A::ManageLayers, A::LayerMath, A::ScatterPlot, A::Options, A::FileImport})
          EXPECT_FALSE(form->Action(id)->isEnabled()) << MainActionDecl(id).Name;
      }
    }
  }
}

TEST_F(MainFormTest, HelpOpensTheContents) {
  auto form = Shown();
  form->Execute(A::ContentsAndIndex);
  // Contents and Index asks for help context 0 in the program's help file.
  ASSERT_EQ(host.help.topics.size(), 1);
  EXPECT_EQ(host.help.topics.front().context, 0);
  EXPECT_EQ(host.help.topics.front().helpFile, "Quorvan.hlp");
}

}  // namespace
}  // namespace quorvan
