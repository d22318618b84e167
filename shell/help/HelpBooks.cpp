#include "shell/help/HelpBooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <algorithm>

#include "mapsets/options/DataFiles.h"

namespace quorvan {
namespace {

const QString kContents = QStringLiteral("index.html");

QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(file.readAll());
}

QString PlainText(const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText().simplified(); }

// The content of <meta name="Name" content="...">.
QString MetaContent(const QString& html, const QString& name) {
  const QRegularExpression re(QStringLiteral("<meta\\s+name=\"%1\"\\s+content=\"([^\"]*)\"").arg(name),
                              QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = re.match(html);
  return m.hasMatch() ? m.captured(1) : QString();
}

int CountOf(const QString& text, const QString& word) {
  int count = 0;
  for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + word.size())) ++count;
  return count;
}

}  // namespace

THelpBooks::THelpBooks(const QString& root) : FRoot(root) {
  if (root.isEmpty()) return;
  const QString program = BookOf(ProgramHelpFile);
  QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  if (folders.removeAll(program) > 0) folders.prepend(program);
  for (const QString& folder : folders)
    if (QFileInfo::exists(QDir(root).filePath(folder + QLatin1Char('/') + kContents))) ReadBook(folder);
  for (const TBook& book : FBooks) ReadContents(book.folder);
  for (const TPage& page : FPages) {
    FIndex.push_back({page.title, PageUrl(page)});
    for (const QString& keyword : page.keywords) FIndex.push_back({keyword, PageUrl(page)});
  }
  std::stable_sort(FIndex.begin(), FIndex.end(), [](const TIndexEntry& a, const TIndexEntry& b) {
    return QString::compare(a.term, b.term, Qt::CaseInsensitive) < 0;
  });
}

const THelpBooks& THelpBooks::Installed() {
  static const THelpBooks books([] {
    const QString readme = DataFilePath(QStringLiteral("help/README.md"));
    return readme.isEmpty() ? QString() : QFileInfo(readme).absolutePath();
  }());
  return books;
}

QString THelpBooks::BookOf(const QString& helpFile) {
  // A help file may carry a window after ">", as in "Book.hlp>second".
  return QFileInfo(helpFile.section(QLatin1Char('>'), 0, 0)).completeBaseName().toLower();
}

void THelpBooks::ReadBook(const QString& folder) {
  TBook book{folder, {}};
  const QDir dir(QDir(FRoot).filePath(folder));
  static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                        QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression anchor(QStringLiteral("id=\"context-(\\d+)\""));
  for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
    const QString html = ReadText(dir.filePath(name));
    TPage page;
    page.book = folder;
    page.file = name;
    page.title = PlainText(title.match(html).captured(1));
    for (const QString& keyword : MetaContent(html, QStringLiteral("keywords")).split(QLatin1Char(',')))
      if (!keyword.trimmed().isEmpty()) page.keywords << keyword.trimmed();
    page.text = PlainText(html).toLower();
    const QUrl url = PageUrl(page);
    auto declare = [&](int context, const QUrl& target) {
      if (!book.contexts.emplace(context, target).second)
        FConflicts << folder + QStringLiteral(": ") + QString::number(context);
    };
    if (name == kContents) declare(0, url);
    for (const QString& number : MetaContent(html, QStringLiteral("contexts")).split(QLatin1Char(' '), Qt::SkipEmptyParts))
      declare(number.toInt(), url);
    for (auto it = anchor.globalMatch(html); it.hasNext();) {
      QUrl section = url;
      const QRegularExpressionMatch m = it.next();
      section.setFragment(QStringLiteral("context-") + m.captured(1));
      declare(m.captured(1).toInt(), section);
    }
    FPages.push_back(std::move(page));
  }
  FBooks.push_back(std::move(book));
}

void THelpBooks::ReadContents(const QString& folder) {
  const QString path = QDir(FRoot).filePath(folder + QLatin1Char('/') + kContents);
  const QString html = ReadText(path);
  const TPage* index = PageOf(QUrl::fromLocalFile(path));
  TContentsEntry book{index ? index->title : folder, QUrl::fromLocalFile(path), {}};
  static const QRegularExpression item(QStringLiteral("<h2>(.*?)</h2>|<a href=\"([^\"#:]+\\.html)(#[^\"]*)?\">(.*?)</a>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  std::vector<TContentsEntry>* into = &book.children;
  for (auto it = item.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!m.captured(1).isEmpty()) {
      book.children.push_back({PlainText(m.captured(1)), QUrl(), {}});
      into = &book.children.back().children;
      continue;
    }
    const QString target = m.captured(2);
    if (target.contains(QLatin1Char('/')) || target == kContents) continue;  // another book, or itself
    QUrl url = QUrl::fromLocalFile(QDir(FRoot).filePath(folder + QLatin1Char('/') + target));
    if (!m.captured(3).isEmpty()) url.setFragment(m.captured(3).mid(1));
    into->push_back({PlainText(m.captured(4)), url, {}});
  }
  FContents.push_back(std::move(book));
}

QUrl THelpBooks::TopicUrl(const QString& helpFile, int context) const {
  const QString folder = BookOf(helpFile);
  for (const TBook& book : FBooks) {
    if (book.folder != folder) continue;
    auto it = book.contexts.find(context);
    return it == book.contexts.end() ? QUrl() : it->second;
  }
  return QUrl();
}

QStringList THelpBooks::Books() const {
  QStringList books;
  for (const TBook& b : FBooks) books << b.folder;
  return books;
}

QUrl THelpBooks::ContentsUrl() const { return TopicUrl(ProgramHelpFile, 0); }

std::vector<const THelpBooks::TPage*> THelpBooks::Search(const QString& query) const {
  const QStringList words = query.toLower().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  std::vector<std::pair<int, const TPage*>> found;
  if (words.isEmpty()) return {};
  for (const TPage& page : FPages) {
    int score = 0;
    bool all = true;
    for (const QString& word : words) {
      const int count = CountOf(page.text, word);
      if (count == 0) {
        all = false;
        break;
      }
      score += count + (page.title.contains(word, Qt::CaseInsensitive) ? 1000 : 0);
    }
    if (all) found.emplace_back(score, &page);
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<const TPage*> pages;
  for (const auto& [score, page] : found) pages.push_back(page);
  return pages;
}

QUrl THelpBooks::PageUrl(const TPage& page) const {
  return QUrl::fromLocalFile(QDir(FRoot).filePath(page.book + QLatin1Char('/') + page.file));
}

const THelpBooks::TPage* THelpBooks::PageOf(const QUrl& url) const {
  if (!url.isLocalFile()) return nullptr;
  const QFileInfo file(url.toLocalFile());
  const QString book = file.dir().dirName();
  for (const TPage& page : FPages)
    if (page.file == file.fileName() && page.book == book) return &page;
  return nullptr;
}

}  // namespace quorvan
