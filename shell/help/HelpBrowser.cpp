/*
 * Shows the help pages of a THelpBooks in a QTextBrowser, next to a contents tree, a keyword index
 * and a search list built from the same books. Every tree and list item keeps its page address
 * under kUrlRole. Clicking or activating an item passes that address to the browser. The browser's
 * sourceChanged signal then comes back through PageChanged, which retitles the window and selects
 * the matching contents item. The books are held by reference, so they must outlive the window.
 * ShowPage is the way in from outside: it loads the address, attaches the window to any open modal
 * dialog, sizes it the first time and brings it to the front.
 */
#include "shell/help/HelpBrowser.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "mapsets/options/ProgramTitle.h"
#include "shell/help/HelpBooks.h"

namespace quorvan {
namespace {

// Item data role under which each tree and list item keeps its page address; an empty QUrl marks
// an entry that opens nothing, such as a heading or the "No page holds" line.
constexpr int kUrlRole = Qt::UserRole;

// Pages are compared without their section, so "slope.html#context-114" matches the contents item
// for "slope.html".
QUrl WithoutFragment(QUrl url) {
  url.setFragment(QString());
  return url;
}

// Adds one contents entry below Parent, then its children depth first; the tree owns every item
// made.
QTreeWidgetItem* AddEntry(QTreeWidgetItem* parent, const THelpBooks::TContentsEntry& entry) {
  auto* item = new QTreeWidgetItem(parent, {entry.title});
  item->setData(0, kUrlRole, entry.url);
  for (const auto& child : entry.children) AddEntry(item, child);
  return item;
}

// Stacks the widgets in a new widget with no parent; it gets its owner when it is added as a tab.
QWidget* Panel(std::initializer_list<QWidget*> widgets) {
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(4, 4, 4, 4);
  for (QWidget* w : widgets) layout->addWidget(w);
  return panel;
}

}  // namespace

THelpBrowser::THelpBrowser(const THelpBooks& books, QWidget* parent) : QMainWindow(parent), FBooks(books) {
  setObjectName(QStringLiteral("HelpBrowser"));
  setWindowTitle(ProgramTitle + QStringLiteral(" Help"));
  // With WA_QuitOnClose off, the help window is left out when Qt decides whether closing the last
  // window quits the application.
  setAttribute(Qt::WA_QuitOnClose, false);

  ContentsTree = new QTreeWidget;
  ContentsTree->setObjectName(QStringLiteral("ContentsTree"));
  ContentsTree->header()->hide();
  IndexEdit = new QLineEdit;
  IndexEdit->setObjectName(QStringLiteral("IndexEdit"));
  IndexEdit->setPlaceholderText(QStringLiteral("Type the first letters of a word"));
  IndexList = new QListWidget;
  IndexList->setObjectName(QStringLiteral("IndexList"));
  SearchEdit = new QLineEdit;
  SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
  SearchEdit->setPlaceholderText(QStringLiteral("Words to find, then Enter"));
  SearchList = new QListWidget;
  SearchList->setObjectName(QStringLiteral("SearchList"));

  Tabs = new QTabWidget;
  Tabs->setObjectName(QStringLiteral("HelpTabs"));
  Tabs->addTab(ContentsTree, QStringLiteral("&Contents"));
  Tabs->addTab(Panel({new QLabel(QStringLiteral("&Look for:")), IndexEdit, IndexList}), QStringLiteral("&Index"));
  Tabs->addTab(Panel({new QLabel(QStringLiteral("&Find pages with:")), SearchEdit, SearchList}), QStringLiteral("&Search"));
  // Each panel holds exactly one line edit, so value(0) makes it the label's buddy and the label's
  // & shortcut moves the focus into it; the Contents tab has no label.
  for (QLabel* label : Tabs->findChildren<QLabel*>())
    label->setBuddy(label->parentWidget()->findChildren<QLineEdit*>().value(0));

  PageView = new QTextBrowser;
  PageView->setObjectName(QStringLiteral("HelpPage"));
  // Links outside the help pages open in the system's web browser instead of inside the page view.
  PageView->setOpenExternalLinks(true);

  auto* splitter = new QSplitter;
  splitter->addWidget(Tabs);
  splitter->addWidget(PageView);
  // The page side takes any extra width when the window grows; 260 and 700 are only the starting
  // widths.
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({260, 700});
  setCentralWidget(splitter);

  QToolBar* bar = addToolBar(QStringLiteral("Navigation"));
  bar->setObjectName(QStringLiteral("HelpToolBar"));
  bar->setMovable(false);
  auto action = [&](const char* name, const QString& text, QKeySequence::StandardKey key) {
    QAction* a = bar->addAction(text);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(key);
    return a;
  };
  QAction* back = action("BackAction", QStringLiteral("Back"), QKeySequence::Back);
  QAction* forward = action("ForwardAction", QStringLiteral("Forward"), QKeySequence::Forward);
  // UnknownKey leaves Contents without a shortcut.
  QAction* home = action("ContentsAction", QStringLiteral("Contents"), QKeySequence::UnknownKey);
  // Back and Forward start disabled and afterwards follow the browser's own history signals.
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(back, &QAction::triggered, PageView, &QTextBrowser::backward);
  connect(forward, &QAction::triggered, PageView, &QTextBrowser::forward);
  connect(home, &QAction::triggered, this, [this] { PageView->setSource(FBooks.ContentsUrl()); });
  connect(PageView, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
  connect(PageView, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
  // sourceChanged fires on every navigation, whatever started it, so links followed and Back or
  // Forward also update the title and the tree.
  connect(PageView, &QTextBrowser::sourceChanged, this, &THelpBrowser::PageChanged);

  // Both a click and an activation (Enter or a double-click) open the item's page; headings carry
  // no address and do nothing.
  connect(ContentsTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    const QUrl url = item->data(0, kUrlRole).toUrl();
    if (!url.isEmpty()) PageView->setSource(url);
  });
  connect(ContentsTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    const QUrl url = item->data(0, kUrlRole).toUrl();
    if (!url.isEmpty()) PageView->setSource(url);
  });
  // A tab chosen is a tab to type into.
  connect(Tabs, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab == 1) IndexEdit->setFocus();
    if (tab == 2) SearchEdit->setFocus();
  });
  // Each edit by the user moves the index list to the first matching entry.
  connect(IndexEdit, &QLineEdit::textEdited, this, &THelpBrowser::FindInIndex);
  // Enter opens the list's current entry, which is the one FindInIndex has just selected.
  connect(IndexEdit, &QLineEdit::returnPressed, this, [this] { OpenListItem(IndexList); });
  connect(IndexList, &QListWidget::itemActivated, this, [this] { OpenListItem(IndexList); });
  connect(IndexList, &QListWidget::itemClicked, this, [this] { OpenListItem(IndexList); });
  // The search runs only on Enter, not on each keystroke.
  connect(SearchEdit, &QLineEdit::returnPressed, this, [this] { RunSearch(SearchEdit->text()); });
  connect(SearchList, &QListWidget::itemActivated, this, [this] { OpenListItem(SearchList); });
  connect(SearchList, &QListWidget::itemClicked, this, [this] { OpenListItem(SearchList); });

  // Both lists are filled once here and do not follow later changes to the books.
  FillContents();
  FillIndex();
  resize(980, 700);
}

// Each top-level entry is a book, shown in bold and carrying its own address, with its headings
// and pages nested below it.
void THelpBrowser::FillContents() {
  for (const auto& book : FBooks.Contents()) {
    auto* item = new QTreeWidgetItem(ContentsTree, {book.title});
    item->setData(0, kUrlRole, book.url);
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
    for (const auto& child : book.children) AddEntry(item, child);
  }
  ContentsTree->expandAll();
}

// Index() is already sorted ignoring case, so equal terms sit side by side and a look at both
// neighbours finds each shared term. For example, "Slope" on a page titled "Slope" stays as it is,
// while "slope" on a page titled "Gradients" becomes "slope: Gradients".
void THelpBrowser::FillIndex() {
  const auto& index = FBooks.Index();
  for (std::size_t i = 0; i < index.size(); ++i) {
    QString text = index[i].term;
    // A term of several pages names each page.
    const bool shared = (i > 0 && index[i - 1].term.compare(text, Qt::CaseInsensitive) == 0) ||
                        (i + 1 < index.size() && index[i + 1].term.compare(text, Qt::CaseInsensitive) == 0);
    if (shared)
      if (const THelpBooks::TPage* page = FBooks.PageOf(index[i].url); page && page->title != text)
        text += QStringLiteral(": ") + page->title;
    auto* item = new QListWidgetItem(text, IndexList);
    item->setData(kUrlRole, index[i].url);
  }
}

// A blank text matches the first entry; when nothing matches, the selection and scroll position
// stay as they were.
void THelpBrowser::FindInIndex(const QString& text) {
  const QString wanted = text.trimmed();
  for (int i = 0; i < IndexList->count(); ++i) {
    if (!IndexList->item(i)->text().startsWith(wanted, Qt::CaseInsensitive)) continue;
    IndexList->setCurrentRow(i);
    IndexList->scrollToItem(IndexList->item(i), QAbstractItemView::PositionAtTop);
    return;
  }
}

// Also called from outside, so it switches to the Search tab and puts the query in the edit,
// keeping what is shown in step with the results.
void THelpBrowser::RunSearch(const QString& query) {
  SearchList->clear();
  Tabs->setCurrentIndex(2);
  SearchEdit->setText(query);
  const auto pages = FBooks.Search(query);
  if (pages.empty()) {
    auto* none = new QListWidgetItem(QStringLiteral("No page holds \"%1\".").arg(query.simplified()), SearchList);
    // With no flags the message line cannot be selected, and its empty address makes OpenListItem
    // ignore it.
    none->setFlags(Qt::NoItemFlags);
    return;
  }
  for (const THelpBooks::TPage* page : pages) {
    auto* item = new QListWidgetItem(page->title, SearchList);
    item->setData(kUrlRole, FBooks.PageUrl(*page));
  }
  SearchList->setCurrentRow(0);
}

// Works on the list's current item rather than the one a signal reports, so the same code serves
// Enter in the edit as well as clicks.
void THelpBrowser::OpenListItem(QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  if (!item || item->data(kUrlRole).toUrl().isEmpty()) return;
  PageView->setSource(item->data(kUrlRole).toUrl());
  if (list == SearchList) {
    // Marks the first place the first word stands.
    const QString word = SearchEdit->text().simplified().section(QLatin1Char(' '), 0, 0);
    if (!word.isEmpty()) PageView->find(word);
  }
}

void THelpBrowser::ShowPage(const QUrl& url) {
  PageView->setSource(url);
  // A modal dialog blocks every other window but its own: the help becomes one of its windows.
  QWindow* owner = nullptr;
  // With no modal dialog, or with this window itself modal, the owner stays null, which detaches
  // the help from any dialog it was attached to earlier.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) owner = modal->windowHandle();
  // winId creates the native window if needed, so windowHandle() is not null on the first showing.
  winId();
  if (windowHandle()) windowHandle()->setTransientParent(owner);
  if (isMinimized()) showNormal();
  // Only a window not yet visible is fitted, so one the user has moved or resized keeps its place.
  if (!isVisible()) FitOnScreen();
  show();
  raise();
  activateWindow();
}

// Example: an available area of 1920x1040 gives room for 1904x1000, so a 980x700 window keeps its
// size and is centred. On an 800x600 area the room is 784x560 and the window shrinks to fit it. It
// never shrinks below its minimum size hint, unless that hint is itself larger than the room.
void THelpBrowser::FitOnScreen() {
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!shown) return;
  // Room for the frame and title bar, which the window manager adds around the size.
  const QRect room = shown->availableGeometry().adjusted(0, 0, -16, -40);
  resize(size().boundedTo(room.size()).expandedTo(minimumSizeHint().boundedTo(room.size())));
  QRect frame(QPoint(), size());
  frame.moveCenter(room.center());
  move(frame.topLeft());
}

QUrl THelpBrowser::CurrentPage() const { return PageView->source(); }

// The window title gains " - <page title>" only when the address belongs to a known page.
void THelpBrowser::PageChanged(const QUrl& url) {
  const QUrl page = WithoutFragment(url);
  const THelpBooks::TPage* shown = FBooks.PageOf(page);
  setWindowTitle(ProgramTitle + QStringLiteral(" Help") + (shown ? QStringLiteral(" - ") + shown->title : QString()));
  // Selects the first contents item with the same page; when none has it, the previous selection
  // stays.
  for (QTreeWidgetItemIterator it(ContentsTree); *it; ++it) {
    if (WithoutFragment((*it)->data(0, kUrlRole).toUrl()) != page) continue;
    ContentsTree->setCurrentItem(*it);
    return;
  }
}

}  // namespace quorvan
