/*
 * Checks the host service accessors Prompts, Progress and Help. With no host installed they answer
 * at once, refusing or cancelling. A FakeHost installs recording fakes for its lifetime and then
 * restores the previous services. The tests feed the fakes queued answers and file results, then
 * read back the messages, dialogs, help topics and progress starts they recorded.
 */
#include "platform/host/Services.h"

#include <gtest/gtest.h>

#include "platform/host/fakes/FakeHost.h"

namespace quorvan::host {
namespace {

TEST(HostServices, HeadlessDefaultsNeverBlockAndRefuse) {
  EXPECT_EQ(Prompts().Message("x", "c", MessageIcon::Question, Buttons::YesNoCancel), Answer::Cancel);
  EXPECT_FALSE(Prompts().AskYesNo("Overwrite?"));
  EXPECT_FALSE(Prompts().OpenFile(FileDialogRequest{}).has_value());
  Progress().Start("c", "m");
  // With no host installed, Step never reports a cancel.
  EXPECT_TRUE(Progress().Step(50));
}

TEST(HostServices, FakesAreInstalledForAScopeAndRecord) {
  IPrompts* before = &Prompts();
  {
    FakeHost fake;
    fake.prompts.answers = {Answer::Yes};
    fake.prompts.fileResults.push_back(FileDialogResult{{"/tmp/a.ogs"}, 1});
    EXPECT_TRUE(Prompts().AskYesNo("Save changes?", "Quorvan"));
    EXPECT_FALSE(Prompts().AskYesNo("Again?"));  // queue empty: default answer
    FileDialogRequest request;
    request.title = "Load a Map Set File";
    const auto chosen = Prompts().OpenFile(request);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->files, QStringList({"/tmp/a.ogs"}));
    // Both AskYesNo calls are recorded, even though only the first took a queued answer.
    ASSERT_EQ(fake.prompts.messages.size(), 2);
    EXPECT_EQ(fake.prompts.messages[0].caption, "Quorvan");
    EXPECT_EQ(fake.prompts.fileDialogs[0].title, "Load a Map Set File");

    Help().ShowTopic("Quorvan.hlp", 120);
    ASSERT_EQ(fake.help.topics.size(), 1);
    EXPECT_EQ(fake.help.topics[0].context, 120);
  }
  // Leaving the scope restores the earlier services, compared here by address.
  EXPECT_EQ(&Prompts(), before);
}

TEST(HostServices, FakeProgressCancelsAtAGivenStepAndStartClearsTheFlag) {
  FakeHost fake;
  fake.progress.cancelAfterSteps = 3;
  Progress().Start("Loading", "Reading layers");
  int steps = 0;
  while (Progress().Step(steps * 10)) ++steps;
  EXPECT_EQ(steps, 2);
  EXPECT_TRUE(Progress().Cancelled());  // stays set after the job
  Progress().Close();
  EXPECT_TRUE(Progress().Cancelled());
  Progress().Start("Next", "job");
  EXPECT_FALSE(Progress().Cancelled());
  EXPECT_EQ(fake.progress.starts, 2);
}

}  // namespace
}  // namespace quorvan::host
