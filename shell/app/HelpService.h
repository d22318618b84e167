#pragma once
// The program's help: each topic a page of data/help/ (see shell/help/HelpBooks.h), shown in
// the program's own help window. Help file "Quorvan.hlp" with context 39 is the page of
// help/quorvan/ that declares context 39; context 0 is the file's contents, its index.html.

#include <QUrl>
#include <functional>
#include <memory>

#include "platform/host/Help.h"

namespace quorvan {

class THelpBooks;
class THelpBrowser;

// The page (and section) of a topic among the installed pages; empty when there is none.
QUrl HelpTopicUrl(const QString& helpFile, int context);

class THelpService final : public host::IHelp {
 public:
  // Shows a page's address; the help window by default. Books: the installed pages by default.
  using TOpener = std::function<void(const QUrl& page)>;
  explicit THelpService(TOpener opener = {}, const THelpBooks* books = nullptr);
  ~THelpService() override;

  // A topic without a page says so in a message box; so does a program without its pages.
  void ShowTopic(const QString& helpFile, int context, const QString& window) override;

 private:
  const THelpBooks& FBooks;
  TOpener FOpener;
  std::unique_ptr<THelpBrowser> FBrowser;
};

}  // namespace quorvan
