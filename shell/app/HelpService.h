#pragma once
// The program's help: each topic a page of data/help/, opened in the user's web browser.
// Help file "Quorvan.hlp" with context 39 is the page "help/quorvan/39.html"; context 0 is
// the file's contents, "index.html". A topic without a page of its own opens the contents.

#include <QString>
#include <functional>

#include "platform/host/Help.h"

namespace quorvan {

// The page of a topic, or empty when neither it nor the contents of its help file is there.
QString HelpPagePath(const QString& helpFile, int context);

class THelpService final : public host::IHelp {
 public:
  // Opens a page's address; the desktop's browser by default.
  using TOpener = std::function<bool(const QString& page)>;
  explicit THelpService(TOpener opener = {});

  // A topic without a page says so in a message box.
  void ShowTopic(const QString& helpFile, int context, const QString& window) override;

 private:
  TOpener FOpener;
};

}  // namespace quorvan
