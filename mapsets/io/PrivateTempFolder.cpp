#include "mapsets/io/PrivateTempFolder.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/files/PrivateFolder.h"

namespace quorvan {

int SweepPrivateTempFolders(const QString& folder) {
  return SweepAbandonedFolders(QFile::encodeName(folder).toStdString(), TFolderUse::Temporary);
}

QString PrivateTempFolder() {
  // Destroyed with the other statics at exit, which removes the folder and its contents.
  static std::unique_ptr<TPrivateFolder> folder;
  if (!folder) {
    auto made = std::make_unique<TPrivateFolder>(QFile::encodeName(QDir::tempPath()).toStdString(),
                                                 TFolderUse::Temporary);
    if (!made->Made())
      throw std::runtime_error(QStringLiteral("Cannot create a private temporary folder in %1: %2")
                                   .arg(QDir::toNativeSeparators(QDir::tempPath()),
                                        QString::fromStdString(made->Failure()))
                                   .toStdString());
    folder = std::move(made);
  }
  return QFile::decodeName(folder->Path().c_str());
}

}  // namespace quorvan
