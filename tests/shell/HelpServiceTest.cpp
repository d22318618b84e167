// The help on a small set of pages of its own: topics to pages and sections, the contents,
// index and search, the help window (also over a modal dialog), and F1.
#include "shell/app/HelpService.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "mapsets/ui/WindowHelp.h"
#include "platform/host/fakes/FakeHost.h"
#include "shell/help/HelpBooks.h"
#include "shell/help/HelpBrowser.h"
#include "shell/help/HelpKey.h"
#include "tests/shell/ShellTestSupport.h"

namespace quorvan {
namespace {

// Builds a minimal UTF-8 page by plain concatenation with no escaping, so every argument must
// already be valid markup. The title goes into <title>, which the tests later expect as the page's
// contents, index and search title, and head carries the extra meta tags.
QString Page(const QString& title, const QString& head, const QString& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title + "</title>" + head + "</head><body>" +
         body + "</body></html>";
}

// Two books: the program's, and "Ops.hlp", where two pages declare topic 225.
class HelpFixture : public ::testing::Test {
 protected:
  // Runs once for the suite, before any widget in these tests is created.
  static void SetUpTestSuite() { test::EnsureApplication(); }
  // Each test gets a fresh temporary tree holding two books. The link to ../ops/index.html lets
  // the tests check that another book's page gets no entry, and id="context-5" is the section that
  // topic 5 points to. map.html declares contexts 7 and 8 and index keywords, and both slope.html
  // and zdup.html declare 225 so that a conflict exists.
  void SetUp() override {
    Write("quorvan/index.html", Page("Program help", "",
                                     "<a href=\"getting-started.html\">Start</a><h2>Windows</h2><ul>"
                                     "<li><a href=\"map.html\">Map window</a></li><li><a href=\"report.html#context-5\">"
                                     "Printing</a></li><li><a href=\"../ops/index.html\">Operations</a></li></ul>"));
    Write("quorvan/getting-started.html", Page("Getting started", "", "<p>Open the sample.</p>"));
    Write("quorvan/map.html", Page("Map window",
                                   "<meta name=\"keywords\" content=\"chart, legend\">"
                                   "<meta name=\"contexts\" content=\"7 8\">",
                                   "<p>The legend shows the classes of the layer.</p>"));
    Write("quorvan/report.html",
          Page("Report", "", "<p>Reports.</p><h2 id=\"context-5\">Pages</h2><p>Printing pages of maps.</p>"));
    Write("ops/index.html", Page("Operations", "", "<h2>Surface</h2><a href=\"slope.html\">SLOPE</a>"));
    Write("ops/slope.html", Page("SLOPE", "<meta name=\"contexts\" content=\"225\">",
                                 "<p>Slope in percent, slope by Horn's method; the slope of each cell.</p>"));
    Write("ops/zdup.html", Page("Other", "<meta name=\"contexts\" content=\"225\">", "<p>A slope too.</p>"));
    // Created only after every page has been written.
    books = std::make_unique<THelpBooks>(dir.path());
  }
  // Creates the parent folders of the relative name first. A failed ASSERT returns from Write
  // only, so SetUp goes on with the next page. The text is written as UTF-8 to match the charset
  // each page declares.
  void Write(const QString& name, const QString& text) {
    QDir(dir.path()).mkpath(QFileInfo(name).path());
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
  }
  QString Rel(const QUrl& url) const {
    if (url.isEmpty()) return QString();
    QString rel = QDir(dir.path()).relativeFilePath(url.toLocalFile());
    return url.hasFragment() ? rel + "#" + url.fragment() : rel;
  }

  QTemporaryDir dir;
  std::unique_ptr<THelpBooks> books;
};

TEST_F(HelpFixture, TopicsFindTheirPagesAndSections) {
  // The cases show that the file name matches ignoring case and directory, that text from ">" on
  // is ignored, that context 0 gives the book's index page, and that an unknown book or topic
  // gives an empty URL.
  const struct {
    const char* file;
    int context;
    const char* page;  // empty: none
  } cases[] = {
      {"Quorvan.hlp", 0, "quorvan/index.html"},      {"QUORVAN.HLP", 7, "quorvan/map.html"},
      {"/opt/q/Quorvan.hlp", 8, "quorvan/map.html"}, {"Quorvan.hlp", 5, "quorvan/report.html#context-5"},
      {"Ops.hlp>second", 225, "ops/slope.html"},     {"Ops.hlp", 0, "ops/index.html"},
      {"Quorvan.hlp", 225, ""},                      {"Other.hlp", 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Rel(books->TopicUrl(c.file, c.context)), c.page) << c.file << " " << c.context;
  // The doubly declared 225 is reported once, as "book: context", and the lookup above still
  // resolves it to slope.html.
  EXPECT_EQ(books->Conflicts(), QStringList{"ops: 225"});
  // A folder that does not exist yields books with no pages rather than failing.
  EXPECT_TRUE(THelpBooks(dir.filePath("none")).Empty());
}

TEST_F(HelpFixture, ContentsIndexAndSearch) {
  const auto& contents = books->Contents();
  ASSERT_EQ(contents.size(), 2u);
  EXPECT_EQ(contents[0].title, "Program help") << "the program's book first";
  ASSERT_EQ(contents[0].children.size(), 2u) << "the link before the heading, then the heading";
  EXPECT_EQ(contents[0].children[0].title, "Start");
  EXPECT_EQ(contents[0].children[1].title, "Windows");
  ASSERT_EQ(contents[0].children[1].children.size(), 2u) << "no entry for another book's page";
  EXPECT_EQ(Rel(contents[0].children[1].children[1].url), "quorvan/report.html#context-5");
  EXPECT_EQ(contents[1].children[0].children[0].title, "SLOPE");

  // Index terms come from page titles and keyword metas and are sorted ignoring case, which puts
  // "chart" ahead of "Getting started".
  QStringList terms;
  for (const auto& entry : books->Index()) terms << entry.term;
  EXPECT_EQ(terms, (QStringList{"chart", "Getting started", "legend", "Map window", "Operations", "Other",
                                "Program help", "Report", "SLOPE"}));

  auto titles = [&](const QString& query) {
    QStringList found;
    for (const auto* page : books->Search(query)) found << page->title;
    return found;
  };
  EXPECT_EQ(titles("LEGEND classes"), QStringList{"Map window"}) << "every word, ignoring case";
  // SLOPE holds the word in its title and so comes first. Operations matches through its link text
  // and Other through its body.
  EXPECT_EQ(titles("slope"), (QStringList{"SLOPE", "Operations", "Other"})) << "a title holding the word first";
  // Each word is found on some page, but no single page holds both, so nothing matches.
  EXPECT_TRUE(titles("legend horn").isEmpty());
  EXPECT_TRUE(titles("  ").isEmpty());
}

TEST_F(HelpFixture, ServiceOpensThePageOrSaysThereIsNone) {
  // The fake host records the messages the service would show, so the test can read them.
  host::FakeHost host;
  QList<QUrl> opened;
  THelpService help([&](const QUrl& url) { opened << url; }, books.get());
  help.ShowTopic("Quorvan.hlp", 5, QString());
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(Rel(opened[0]), "quorvan/report.html#context-5");
  EXPECT_TRUE(host.prompts.messages.isEmpty());

  // The message names the book without its directory.
  help.ShowTopic("/opt/q/Quorvan.hlp", 999, QString());
  EXPECT_EQ(host.prompts.LastMessage(), "There is no help page for this topic (topic 999 of Quorvan.hlp).");
  const THelpBooks none(dir.filePath("none"));
  THelpService uninstalled([&](const QUrl& url) { opened << url; }, &none);
  uninstalled.ShowTopic("Quorvan.hlp", 0, QString());
  EXPECT_EQ(host.prompts.LastMessage(), "The help pages are not installed.");
  // Neither failure reaches the opener: the count is still the single page opened first.
  EXPECT_EQ(opened.size(), 1);
}

TEST_F(HelpFixture, WindowShowsContentsIndexAndSearch) {
  THelpBrowser browser(*books);
  // ShowPage also shows the window and selects the matching contents entry.
  browser.ShowPage(books->TopicUrl("Quorvan.hlp", 7));
  EXPECT_TRUE(browser.isVisible());
  EXPECT_EQ(Rel(browser.CurrentPage()), "quorvan/map.html");
  auto* tree = browser.findChild<QTreeWidget*>("ContentsTree");
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  ASSERT_NE(tree->currentItem(), nullptr);
  EXPECT_EQ(tree->currentItem()->text(0), "Map window") << "the contents follow the page shown";
  EXPECT_TRUE(browser.findChild<QTextBrowser*>("HelpPage")->toPlainText().contains("The legend shows"));

  // A contents entry opens its page; Back returns.
  QTreeWidgetItem* slope = tree->topLevelItem(1)->child(0)->child(0);
  // The SLOPE entry sits under the ops book and its "Surface" heading. Emitting the signal stands
  // in for a mouse click without needing item geometry.
  emit tree->itemClicked(slope, 0);
  EXPECT_EQ(Rel(browser.CurrentPage()), "ops/slope.html");
  auto* back = browser.findChild<QAction*>("BackAction");
  ASSERT_TRUE(back->isEnabled());
  back->trigger();
  EXPECT_EQ(Rel(browser.CurrentPage()), "quorvan/map.html");

  // A prefix given in a different case selects the first matching term, here "legend".
  browser.FindInIndex("Leg");
  auto* index = browser.findChild<QListWidget*>("IndexList");
  ASSERT_NE(index->currentItem(), nullptr);
  EXPECT_EQ(index->currentItem()->text(), "legend");
  emit index->itemActivated(index->currentItem());
  EXPECT_EQ(Rel(browser.CurrentPage()), "quorvan/map.html");

  auto* results = browser.findChild<QListWidget*>("SearchList");
  browser.RunSearch("pages");
  ASSERT_EQ(results->count(), 1);
  EXPECT_EQ(results->item(0)->text(), "Report");
  emit results->itemClicked(results->item(0));
  // Opening a search result goes to the page itself, with no section fragment.
  EXPECT_EQ(Rel(browser.CurrentPage()), "quorvan/report.html");
  browser.RunSearch("nowhere");
  ASSERT_EQ(results->count(), 1);
  EXPECT_EQ(results->item(0)->text(), "No page holds \"nowhere\".");
  // When nothing matches, the list shows one disabled line, so the message itself cannot be opened
  // as a page.
  EXPECT_FALSE(results->item(0)->flags() & Qt::ItemIsEnabled);
}

// The help window comes up whole on the screen it opens on, however small (the offscreen
// screen is 800 x 600), and keeps the size the user gives it afterwards.
TEST_F(HelpFixture, WindowFitsTheScreen) {
  THelpBrowser browser(*books);
  browser.ShowPage(books->TopicUrl("Quorvan.hlp", 7));
  // Lets the window receive its screen and final geometry before they are checked.
  QCoreApplication::processEvents();
  ASSERT_NE(browser.screen(), nullptr);
  const QRect screen = browser.screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(browser.frameGeometry()))
      << "help at " << browser.frameGeometry().width() << "x" << browser.frameGeometry().height() << " on a screen of "
      << screen.width() << "x" << screen.height();
  test::SaveShot(browser, "help-window");
  browser.resize(300, 250);
  browser.ShowPage(books->TopicUrl("Quorvan.hlp", 5));
  // A later ShowPage keeps the size the user gave and does not fit the window again.
  EXPECT_EQ(browser.size(), QSize(300, 250));
}

// Help asked for from a modal dialog comes up usable, not blocked behind the dialog.
TEST_F(HelpFixture, WindowOverAModalDialogTakesInput) {
  THelpBrowser browser(*books);
  QDialog dialog;
  QString typed;
  QWindow* owner = nullptr;
  // A zero-delay timer fires inside dialog.exec(), so all of this runs while the modal dialog is
  // up. reject() ends that loop, which lets the test go on.
  QTimer::singleShot(0, &dialog, [&] {
    browser.ShowPage(books->ContentsUrl());
    owner = browser.windowHandle()->transientParent();
    auto* edit = browser.findChild<QLineEdit*>("SearchEdit");
    browser.RunSearch("");
    edit->setFocus();
    // Keys go to the help window's own handle. If modality blocked it, the edit would stay empty.
    QTest::keyClick(browser.windowHandle(), Qt::Key_A);
    QTest::keyClick(browser.windowHandle(), Qt::Key_B);
    typed = edit->text();
    dialog.reject();
  });
  dialog.exec();
  // The help window becomes a child window of the dialog, which is why it is not blocked behind
  // it.
  EXPECT_EQ(owner, dialog.windowHandle());
  EXPECT_EQ(typed, "ab");
}

// F1 and the Help button find the topic the same way: the nearest declared from the focus up
// to its window, a control's own before its window's.
TEST_F(HelpFixture, F1OpensTheTopicOfWhatHasTheFocus) {
  host::FakeHost host;
  QDialog dialog;
  dialog.setObjectName("Dialog");
  SetHelpTopic(&dialog, 225, "Ops.hlp");
  auto* layout = new QVBoxLayout(&dialog);
  auto* plain = new QLineEdit;
  auto* own = new QLineEdit;
  SetHelpTopic(own, 114);
  auto* help = new QPushButton("&Help");
  layout->addWidget(plain);
  layout->addWidget(own);
  layout->addWidget(help);
  QObject::connect(help, &QPushButton::clicked, [&dialog] { ShowHelpFor(&dialog); });
  dialog.show();

  QWidget lone;  // no topic of its own
  QWidget commandWindow;
  // The command window is never shown: the topic search still runs up the parent chain and stops
  // at the control's own topic.
  auto* inside = new QLineEdit(&commandWindow);
  SetHelpTopic(inside, 201, "Ops.hlp");

  const struct {
    QWidget* focus;
    const char* file;
    int context;
  } cases[] = {
      {own, "Quorvan.hlp", 114}, {plain, "Ops.hlp", 225},    {&dialog, "Ops.hlp", 225}, {help, "Ops.hlp", 225},
      {inside, "Ops.hlp", 201},  {&lone, "Quorvan.hlp", 0}, {nullptr, "Quorvan.hlp", 0},
  };
  for (const auto& c : cases) {
    // Cleared before each call so a count of one proves exactly one request per call.
    host.help.topics.clear();
    ShowHelpFor(c.focus);
    ASSERT_EQ(host.help.topics.size(), 1);
    EXPECT_EQ(host.help.topics[0].helpFile, c.file);
    EXPECT_EQ(host.help.topics[0].context, c.context);
  }
  host.help.topics.clear();
  // The Help button asks for the dialog as a whole, so it gets 225 even though it has no topic of
  // its own.
  help->click();
  ASSERT_EQ(host.help.topics.size(), 1);
  EXPECT_EQ(host.help.topics[0].context, 225);

  // The key itself, ahead of a shortcut on F1.
  THelpKey key;
  // Installed on the application, so it sees F1 before shortcut handling does.
  qApp->installEventFilter(&key);
  QAction shortcut(&dialog);
  shortcut.setShortcut(Qt::Key_F1);
  int triggered = 0;
  QObject::connect(&shortcut, &QAction::triggered, [&] { ++triggered; });
  dialog.addAction(&shortcut);
  dialog.activateWindow();
  own->setFocus();
  host.help.topics.clear();
  QTest::keyClick(dialog.windowHandle(), Qt::Key_F1);
  // Taken off right after the single key press, so only that press goes through the filter.
  qApp->removeEventFilter(&key);
  ASSERT_EQ(host.help.topics.size(), 1);
  EXPECT_EQ(host.help.topics[0].context, 114);
  // The F1 shortcut never fired, so the filter consumed the key after asking for help with the
  // focused control's topic.
  EXPECT_EQ(triggered, 0);
}

}  // namespace
}  // namespace quorvan
