#pragma once
// The help pages the program ships, read from data/help/: one folder per help file (the file's
// name without extension, lower case: "Quorvan.hlp" is help/quorvan/), each an index.html (the
// file's contents, context 0) and the pages it lists. A page names the contexts it answers in
// its head, <meta name="contexts" content="10 37">, and a section of it answers a context
// through an element id="context-114". A page's <title> and its
// <meta name="keywords" content="a, b"> make its index entries.
//
// The contents are each book's index.html: its <h2> headings, each with the links to pages of
// the same book that follow it; the program's own book ("Quorvan.hlp") comes first.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <map>
#include <vector>

#include "mapsets/options/ShowHelpTopic.h"

namespace quorvan {

class THelpBooks {
 public:
  struct TPage {
    QString book;  // the folder
    QString file;  // the page's name in it ("slope.html")
    QString title;
    QStringList keywords;
    QString text;  // plain text, lower case, for searching
  };
  struct TContentsEntry {
    QString title;
    QUrl url;  // empty for a heading
    std::vector<TContentsEntry> children;
  };
  struct TIndexEntry {
    QString term;
    QUrl url;
  };

  // Reads every book below Root; a missing or empty Root gives no books.
  explicit THelpBooks(const QString& root);
  // The books of the program's help folder (data/help), read once.
  static const THelpBooks& Installed();

  bool Empty() const { return FBooks.empty(); }
  QString Root() const { return FRoot; }
  // The book folder of a help file, whatever its folder and letter case.
  static QString BookOf(const QString& helpFile);

  // The page (and section) of a context; context 0 the book's contents. Empty when the book or
  // the context has none.
  QUrl TopicUrl(const QString& helpFile, int context) const;
  QStringList Books() const;
  // Contexts declared by more than one page of a book ("book: context"): the first page wins.
  const QStringList& Conflicts() const { return FConflicts; }

  QUrl ContentsUrl() const;  // the program book's index.html
  const std::vector<TContentsEntry>& Contents() const { return FContents; }
  // Titles and keywords, sorted ignoring case.
  const std::vector<TIndexEntry>& Index() const { return FIndex; }
  const std::vector<TPage>& Pages() const { return FPages; }
  // The pages holding every word of Query (ignoring case), best first: titles that hold a word
  // count most, then how often the words occur.
  std::vector<const TPage*> Search(const QString& query) const;

  QUrl PageUrl(const TPage& page) const;
  // The page a file address belongs to, or null.
  const TPage* PageOf(const QUrl& url) const;

 private:
  struct TBook {
    QString folder;
    std::map<int, QUrl> contexts;
  };
  void ReadBook(const QString& folder);
  void ReadContents(const QString& folder);

  QString FRoot;
  std::vector<TBook> FBooks;  // the program's first
  std::vector<TPage> FPages;
  std::vector<TContentsEntry> FContents;
  std::vector<TIndexEntry> FIndex;
  QStringList FConflicts;
};

}  // namespace quorvan
