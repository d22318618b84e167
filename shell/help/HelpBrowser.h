#pragma once
// The help window: the pages of data/help/ in a text browser, with their contents, an index of
// titles and keywords, and a full-text search beside it, and Back, Forward and Contents. It
// works on the program's own pages, without an outside web browser. Opened over a modal dialog
// it stays usable while the dialog is open (it becomes that dialog's transient window).

#include <QMainWindow>
#include <QUrl>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

namespace quorvan {

class THelpBooks;

class THelpBrowser final : public QMainWindow {
  Q_OBJECT

 public:
  explicit THelpBrowser(const THelpBooks& books, QWidget* parent = nullptr);

  // Shows the page (and section) in front, over the active modal dialog if there is one.
  void ShowPage(const QUrl& url);
  QUrl CurrentPage() const;

  // The index entries starting with Text come first in the list; the first is selected.
  void FindInIndex(const QString& text);
  // Lists the pages holding every word of Query; says so when none does.
  void RunSearch(const QString& query);

 private:
  void FillContents();
  void FillIndex();
  void OpenListItem(QListWidget* list);
  void PageChanged(const QUrl& url);
  // Within the available part of its screen, centred there; the first time it shows.
  void FitOnScreen();

  const THelpBooks& FBooks;
  QTabWidget* Tabs;
  QTreeWidget* ContentsTree;
  QLineEdit* IndexEdit;
  QListWidget* IndexList;
  QLineEdit* SearchEdit;
  QListWidget* SearchList;
  QTextBrowser* PageView;
};

}  // namespace quorvan
