#include "shell/app/HelpService.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "mapsets/options/DataFiles.h"
#include "mapsets/options/ProgramTitle.h"
#include "platform/host/Services.h"

namespace quorvan {

QString HelpPagePath(const QString& helpFile, int context) {
  const QString book = QFileInfo(helpFile).completeBaseName().toLower();
  if (book.isEmpty()) return QString();
  const QString folder = QStringLiteral("help/") + book + QLatin1Char('/');
  const QString contents = folder + QStringLiteral("index.html");
  if (context != 0) {
    const QString page = DataFilePath(folder + QString::number(context) + QStringLiteral(".html"));
    if (!page.isEmpty()) return page;
  }
  return DataFilePath(contents);
}

THelpService::THelpService(TOpener opener) : FOpener(std::move(opener)) {
  if (!FOpener)
    FOpener = [](const QString& page) { return QDesktopServices::openUrl(QUrl::fromLocalFile(page)); };
}

void THelpService::ShowTopic(const QString& helpFile, int context, const QString&) {
  const QString page = HelpPagePath(helpFile, context);
  if (page.isEmpty()) {
    host::Prompts().ShowInfo(QStringLiteral("The help pages are not installed."), ProgramTitle);
    return;
  }
  if (!FOpener(page))
    host::Prompts().ShowError(QStringLiteral("The help page \"%1\" could not be opened: no web browser is set up "
                                             "to show it.")
                                  .arg(QFileInfo(page).absoluteFilePath()),
                              ProgramTitle);
}

}  // namespace quorvan
