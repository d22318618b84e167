// Help topics map to the pages the program ships.
#include "shell/app/HelpService.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include "platform/host/fakes/FakeHost.h"
#include "tests/shell/ShellTestSupport.h"

namespace quorvan {
namespace {

TEST(HelpService, TopicsOpenTheirPagesOrTheContents) {
  test::EnsureApplication();
  struct Case {
    const char* file;
    int context;
    const char* page;  // relative to data/help; empty: none
  };
  const Case cases[] = {
      {"Quorvan.hlp", 0, "quorvan/index.html"},  {"Quorvan.hlp", 39, "quorvan/39.html"},
      {"Quorvan.hlp", 37, "quorvan/37.html"},    {"Quorvan.hlp", 38, "quorvan/38.html"},
      {"Quorvan.hlp", 9999, "quorvan/index.html"}, {"/opt/x/QUORVAN.HLP", 39, "quorvan/39.html"},
      {"NoSuchBook.hlp", 3, ""},
  };
  for (const Case& c : cases) {
    const QString page = HelpPagePath(QString::fromLatin1(c.file), c.context);
    if (*c.page == 0) {
      EXPECT_TRUE(page.isEmpty()) << c.file;
      continue;
    }
    EXPECT_TRUE(page.endsWith(QStringLiteral("help/") + QLatin1String(c.page))) << page.toStdString();
    EXPECT_TRUE(QFileInfo::exists(page)) << page.toStdString();
  }
}

TEST(HelpService, ShowTopicOpensThePageAndSaysWhenItCannot) {
  test::EnsureApplication();
  host::FakeHost host;
  QStringList opened;
  bool canOpen = true;
  THelpService help([&](const QString& page) {
    opened << page;
    return canOpen;
  });
  help.ShowTopic(QStringLiteral("Quorvan.hlp"), 39, QString());
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened.front().endsWith("quorvan/39.html"));
  EXPECT_TRUE(host.prompts.messages.isEmpty());
  canOpen = false;
  help.ShowTopic(QStringLiteral("Quorvan.hlp"), 0, QString());
  EXPECT_TRUE(host.prompts.LastMessage().contains("index.html"));
  help.ShowTopic(QStringLiteral("Other.hlp"), 1, QString());
  EXPECT_EQ(host.prompts.LastMessage(), "The help pages are not installed.");
  EXPECT_EQ(opened.size(), 2);
}

}  // namespace
}  // namespace quorvan
