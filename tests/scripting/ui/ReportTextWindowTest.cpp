// The window a step's text report opens in: read-only, fixed pitch, one window per file that
// a rewrite refreshes, Save As through the program's save routine (a failed save keeps what
// was shown), printing to PDF.
#include "scripting/ui/ReportTextWindow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QMenuBar>
#include <QPdfWriter>
#include <QPlainTextEdit>

#include "platform/host/fakes/FakeHost.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WidgetTests.h"

namespace quorvan {
namespace {

void Write(const std::filesystem::path& path, const QByteArray& bytes) {
  QFile file(QString::fromStdString(path.string()));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}
QByteArray Read(const std::filesystem::path& path) {
  QFile file(QString::fromStdString(path.string()));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kReport = "Map        Count     Mean\nElevation    120   101.25\nYield µ      120     9.50\n";

class ReportTextWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test::EnsureApplication(); }
  void TearDown() override {
    QList<TReportTextWindow*> windows;  // first: a window takes its menus with it
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* window = qobject_cast<TReportTextWindow*>(widget)) windows << window;
    qDeleteAll(windows);
  }
  host::FakeHost host;
  test::TempFolder folder;
};

TEST_F(ReportTextWindowTest, ShowsTheReportReadOnlyInAFixedFontAndAWriteRefreshesItsWindow) {
  const auto report = folder / "NewTextFile.txt";
  Write(report, kReport);
  TReportTextWindow* window = TReportTextWindow::Show(QString::fromStdString(report.string()), nullptr);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Text().toUtf8(), kReport);
  EXPECT_TRUE(window->Editor()->isReadOnly());
  EXPECT_TRUE(QFontInfo(window->Editor()->font()).fixedPitch());
  EXPECT_EQ(window->Editor()->lineWrapMode(), QPlainTextEdit::NoWrap);
  EXPECT_EQ(window->windowTitle(), "Report - NewTextFile.txt");
  QStringList actions;
  for (QAction* action : window->menuBar()->actions().first()->menu()->actions())
    if (!action->isSeparator()) actions << action->text();
  EXPECT_EQ(actions, (QStringList{"Save &As...", "&Print...", "&Close"}));

  Write(report, "second run\n");
  EXPECT_EQ(TReportTextWindow::Show(QString::fromStdString(report.string()), nullptr), window);
  EXPECT_EQ(window->Text(), "second run\n");
  EXPECT_TRUE(host.prompts.messages.isEmpty());
}

TEST_F(ReportTextWindowTest, SaveAsWritesTheTextAndAFailedSaveKeepsTheWindowAsItWas) {
  const auto report = folder / "NewTextFile.txt";
  Write(report, kReport);
  TReportTextWindow* window = TReportTextWindow::Show(QString::fromStdString(report.string()), nullptr);
  ASSERT_TRUE(window);
  const auto target = folder / "Elevation report.txt";
  ASSERT_TRUE(window->SaveAs(QString::fromStdString(target.string())));
  EXPECT_EQ(Read(target), kReport);
  EXPECT_EQ(window->FileName(), QString::fromStdString(target.string()));
  EXPECT_EQ(window->windowTitle(), "Report - Elevation report.txt");

  EXPECT_FALSE(window->SaveAs(QString::fromStdString((folder / "missing" / "r.txt").string())));
  EXPECT_TRUE(host.prompts.LastMessage().startsWith("The report could not be saved as ")) << host.prompts.LastMessage().toStdString();
  EXPECT_EQ(window->FileName(), QString::fromStdString(target.string()));

  // Saved as every file is: a read-only file stays, and so does what another user's link in a
  // shared folder leads to.
  const auto readOnly = folder / "kept.txt";
  Write(readOnly, "kept");
  ::chmod(readOnly.c_str(), 0444);
  EXPECT_FALSE(window->SaveAs(QString::fromStdString(readOnly.string())));
  EXPECT_EQ(Read(readOnly), "kept");
  std::filesystem::create_directory(folder / "shared");
  ::chmod((folder / "shared").c_str(), 01777);
  const auto planted = folder / "shared" / "report.txt";
  std::filesystem::create_symlink(folder / "victim.txt", planted);
  if (::lchown(planted.c_str(), 4242, 4242) == 0) {
    EXPECT_FALSE(window->SaveAs(QString::fromStdString(planted.string())));
    EXPECT_TRUE(host.prompts.LastMessage().endsWith(" is a link owned by another user in a shared folder; not written"))
        << host.prompts.LastMessage().toStdString();
    EXPECT_FALSE(std::filesystem::exists(folder / "victim.txt"));
  }
  EXPECT_EQ(window->FileName(), QString::fromStdString(target.string()));

  // The dialog starts beside the report, on its name.
  host.prompts.fileResults.push_back(std::nullopt);
  window->menuBar()->actions().first()->menu()->actions().first()->trigger();
  ASSERT_EQ(host.prompts.fileDialogs.size(), 1);
  EXPECT_EQ(host.prompts.fileDialogs[0].initialDir, QString::fromStdString(folder.Path().string()));
  EXPECT_EQ(host.prompts.fileDialogs[0].fileName, "Elevation report.txt");
}

TEST_F(ReportTextWindowTest, PrintsToPagesAndAMissingReportIsSaidSo) {
  const auto report = folder / "NewTextFile.txt";
  QByteArray text;
  for (int i = 0; i < 200; ++i) text += "Line " + QByteArray::number(i) + " of the report\n";
  Write(report, text);
  TReportTextWindow* window = TReportTextWindow::Show(QString::fromStdString(report.string()), nullptr);
  ASSERT_TRUE(window);
  const auto pdf = folder / "report.pdf";
  {
    QPdfWriter writer(QString::fromStdString(pdf.string()));
    window->PrintTo(writer);
  }
  const QByteArray printed = Read(pdf);
  EXPECT_TRUE(printed.startsWith("%PDF"));
  EXPECT_GE(printed.count("/Type /Page") - printed.count("/Type /Pages"), 2)
      << "200 lines take more than one page";

  EXPECT_EQ(TReportTextWindow::Show(QString::fromStdString((folder / "gone.txt").string()), nullptr), nullptr);
  EXPECT_TRUE(host.prompts.LastMessage().startsWith("The report ")) << host.prompts.LastMessage().toStdString();
}

}  // namespace
}  // namespace quorvan
