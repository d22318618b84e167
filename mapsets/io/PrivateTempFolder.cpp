#include "mapsets/io/PrivateTempFolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

namespace quorvan {

QString PrivateTempFolder() {
  // Destroyed with the other statics at exit, which removes the folder and its contents.
  static std::unique_ptr<QTemporaryDir> folder;
  if (!folder) {
    auto made = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quorvan-XXXXXX"));
    if (!made->isValid())
      throw std::runtime_error(QStringLiteral("Cannot create a private temporary folder in %1: %2")
                                   .arg(QDir::toNativeSeparators(QDir::tempPath()), made->errorString())
                                   .toStdString());
    folder = std::move(made);
  }
  return folder->path();
}

}  // namespace quorvan
