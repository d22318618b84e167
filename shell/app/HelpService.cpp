/*
 * Resolves a help file and context to a page of the installed help books and hands that page to an
 * opener, which by default is a help browser made on first use. The service keeps a reference to
 * its books, so a books object passed in must outlive the service.
 */
#include "shell/app/HelpService.h"

#include <QFileInfo>

#include "mapsets/options/ProgramTitle.h"
#include "platform/host/Services.h"
#include "shell/help/HelpBooks.h"
#include "shell/help/HelpBrowser.h"

namespace quorvan {

QUrl HelpTopicUrl(const QString& helpFile, int context) {
  return THelpBooks::Installed().TopicUrl(helpFile, context);
}

THelpService::THelpService(TOpener opener, const THelpBooks* books)
    : FBooks(books ? *books : THelpBooks::Installed()), FOpener(std::move(opener)) {
  if (!FOpener)
    FOpener = [this](const QUrl& page) {
      if (!FBrowser) FBrowser = std::make_unique<THelpBrowser>(FBooks);
      FBrowser->ShowPage(page);
    };
}

THelpService::~THelpService() = default;

void THelpService::ShowTopic(const QString& helpFile, int context, const QString&) {
  if (FBooks.Empty()) {
    host::Prompts().ShowInfo(QStringLiteral("The help pages are not installed."), ProgramTitle);
    return;
  }
  const QUrl page = FBooks.TopicUrl(helpFile, context);
  // An empty URL means no page declares this context; the message names only the file name of the
  // part before any '>'.
  if (page.isEmpty()) {
    host::Prompts().ShowInfo(QStringLiteral("There is no help page for this topic (topic %1 of %2).")
                                 .arg(context)
                                 .arg(QFileInfo(helpFile.section(QLatin1Char('>'), 0, 0)).fileName()),
                             ProgramTitle);
    return;
  }
  FOpener(page);
}

}  // namespace quorvan
