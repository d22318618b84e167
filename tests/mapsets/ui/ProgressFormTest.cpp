// The progress window: when it shows, and the cancel protocol.
#include "mapsets/ui/ProgressForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "tests/mapsets/ui/UiTestApp.h"
#include "tests/support/QtPrinters.h"

namespace quorvan {
namespace {

class ProgressFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }

  // The form's timer ticks when the test says, at the time the test sets.
  void TickAt(qint64 ms) {
    now = ms;
    if (form.ProgressTimer->isActive()) form.ProgressTimerTimer();
  }

  qint64 now = 0;
  TProgressForm form{nullptr, [this] { return now; }};
};

TEST_F(ProgressFormTest, InitialForm) {
  EXPECT_EQ(form.windowTitle(), "Please wait ...");
  EXPECT_EQ(form.ProgressLabel->text(), "Please Wait ...");
  EXPECT_EQ(form.ProgressLabel->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
  EXPECT_EQ(form.CancelButton->text(), "&Cancel");
  EXPECT_EQ(form.ProgressBar->minimum(), 0);
  EXPECT_EQ(form.ProgressBar->maximum(), 100);
  EXPECT_EQ(form.ProgressTimer->interval(), 200);
  EXPECT_FALSE(form.ProgressTimer->isActive());
  EXPECT_FALSE(form.isVisible());
}

TEST_F(ProgressFormTest, StartPreparesButDoesNotShow) {
  form.Start("Reading", "Reading yield.ogs");
  EXPECT_EQ(form.windowTitle(), "Reading");
  EXPECT_EQ(form.ProgressLabel->text(), "Reading yield.ogs");
  EXPECT_EQ(form.ProgressBar->value(), 0);
  EXPECT_TRUE(form.ProgressTimer->isActive());
  EXPECT_TRUE(form.CancelButton->isEnabled());
  EXPECT_FALSE(form.Cancelled());
  EXPECT_FALSE(form.isVisible());
}

TEST_F(ProgressFormTest, QuickJobNeverShowsTheWindow) {
  form.Start("Job", "Working");
  now = 100;
  form.SetPosition(40);
  TickAt(200);
  EXPECT_FALSE(form.isVisible());
  now = 300;
  form.Close();
  EXPECT_FALSE(form.ProgressTimer->isActive());
  EXPECT_FALSE(form.isVisible());
}

TEST_F(ProgressFormTest, SlowStartShowsAtTheFirstTick) {
  form.Start("Job", "Working");
  form.SetPosition(34);
  TickAt(200);
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.ProgressTimer->isActive()) << "no more ticks once the window is up";
  form.Close();
  EXPECT_FALSE(form.isVisible());
}

// A message the job opens stays in front: the window does not come up over it while it is
// open (its OK could no longer be pressed), but does once it is answered; a job started from
// a dialog still shows over that dialog.
TEST_F(ProgressFormTest, NeverComesUpOverABoxTheJobOpened) {
  QDialog owner;
  owner.setWindowModality(Qt::ApplicationModal);
  owner.show();
  form.Start("Import", "Reading file...");
  QDialog box;
  box.setWindowModality(Qt::ApplicationModal);
  box.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &box);
  TickAt(200);
  TickAt(1400);
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(form.ProgressTimer->isActive());
  box.hide();
  TickAt(1600);
  EXPECT_TRUE(form.isVisible()) << "the dialog the job started from is no box in front";
  form.Close();
  owner.hide();
}

TEST_F(ProgressFormTest, AJobPastItsStartShowsAfterOneSecond) {
  form.Start("Job", "Working");
  form.SetPosition(50);
  for (qint64 t = 200; t <= 1000; t += 200) {
    TickAt(t);
    EXPECT_FALSE(form.isVisible()) << t;
  }
  TickAt(1200);
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.ProgressTimer->isActive());
}

TEST_F(ProgressFormTest, TheTimerStopsAfterEightTicks) {
  form.Start("Job", "Working");
  form.SetPosition(50);
  for (int tick = 1; tick <= 8; ++tick) {
    EXPECT_TRUE(form.ProgressTimer->isActive()) << tick;
    TickAt(500);  // a clock that does not move: the second never passes
  }
  EXPECT_FALSE(form.ProgressTimer->isActive());
  EXPECT_FALSE(form.isVisible());
}

TEST_F(ProgressFormTest, CancelStopsTheJobAtItsNextLookAndStaysUntilTheNextStart) {
  host::IProgress& progress = form;
  form.Start("Job", "Working");
  TickAt(200);
  ASSERT_TRUE(form.isVisible());

  int steps = 0;
  for (int percent = 10; percent <= 100; percent += 10) {
    if (!progress.Step(percent)) break;
    ++steps;
    if (percent == 50) form.CancelButton->click();
  }
  EXPECT_EQ(steps, 5);
  EXPECT_TRUE(progress.Cancelled());
  EXPECT_EQ(form.ProgressLabel->text(), "Canceling...");
  EXPECT_FALSE(form.CancelButton->isEnabled());

  progress.Close();
  EXPECT_FALSE(form.isVisible());
  EXPECT_TRUE(progress.Cancelled()) << "the reader of a map set looks after the job";

  progress.Start("Next", "Again");
  EXPECT_FALSE(progress.Cancelled());
  EXPECT_TRUE(form.CancelButton->isEnabled());
  EXPECT_EQ(form.ProgressLabel->text(), "Again");
}

TEST_F(ProgressFormTest, CancelledWhileHiddenOnlyKeepsTheFlag) {
  form.Start("Job", "Working");
  form.SetCancelled(true);
  EXPECT_TRUE(form.Cancelled());
  EXPECT_EQ(form.ProgressLabel->text(), "Working");
  EXPECT_TRUE(form.CancelButton->isEnabled());
}

TEST_F(ProgressFormTest, EscapeAndClosingTheWindowAskTheJobToStop) {
  form.Start("Job", "Working");
  TickAt(200);
  ASSERT_TRUE(form.isVisible());
  form.close();  // the title bar's button
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.Cancelled());

  form.Start("Job", "Working");
  TickAt(200);
  form.reject();  // Escape
  EXPECT_TRUE(form.Cancelled());
  EXPECT_TRUE(form.isVisible());
}

}  // namespace
}  // namespace quorvan
