/*
 * Keeps the main window's recent-file list and reads and writes the window's geometry, maximized
 * state, tool-bar switches and recent files through Registry under Key. TRecentFiles holds the
 * list newest first, each path once, trimmed to MaxCount. Load and Save use the value names File1
 * to File9 in that same order, so RecentFiles[0] is File1. RecentFileCaption turns one entry into
 * a menu caption.
 */
#include "shell/main/MainFormSettings.h"

#include <QApplication>
#include <QFontMetrics>

#include "platform/settings/Registry.h"

namespace quorvan {
namespace {

// Value name of slot I, counted from 1: slot 3 is "File3".
QString RecentName(int i) { return QStringLiteral("File%1").arg(i); }

}  // namespace

void TRecentFiles::Add(const QString& fileName) {
  if (fileName.isEmpty()) return;
  // Removing before prepending keeps each path once: adding B to [A, B, C] gives [B, A, C]. The
  // trim then drops the oldest entries beyond MaxCount.
  FFiles.removeAll(fileName);
  FFiles.prepend(fileName);
  while (FFiles.size() > MaxCount) FFiles.removeLast();
}

void TRecentFiles::Remove(const QString& fileName) { FFiles.removeAll(fileName); }

void TRecentFiles::SetFiles(const QStringList& files) {
  FFiles.clear();
  // Added from last to first so the given list's first file ends on top: [A, B] adds B, then A,
  // giving [A, B].
  for (auto it = files.crbegin(); it != files.crend(); ++it) Add(*it);
}

QString RecentFileCaption(int index, const QString& fileName, int maxWidth) {
  const QFontMetrics metrics(QApplication::font("QMenu"));
  QString shown = metrics.elidedText(fileName, Qt::ElideMiddle, maxWidth);
  // Doubling '&' after eliding keeps the path's ampersands literal, so only the index is the
  // mnemonic: index 3 with "a&b" gives "&3 a&&b".
  shown.replace(QLatin1Char('&'), QLatin1String("&&"));
  return QStringLiteral("&%1 ").arg(index) + shown;
}

TMainFormSettings TMainFormSettings::Load() {
  Registry store;
  TMainFormSettings s;
  const int width = store.ReadInteger(Key, QStringLiteral("Width"), 0);
  const int height = store.ReadInteger(Key, QStringLiteral("Height"), 0);
  // Geometry stays an empty rect unless both sizes were stored positive, and Save then writes no
  // position at all.
  if (width > 0 && height > 0)
    s.Geometry = QRect(store.ReadInteger(Key, QStringLiteral("Left"), 0), store.ReadInteger(Key, QStringLiteral("Top"), 0),
                       width, height);
  // A stored 2 means maximized; any other number reads as not maximized.
  s.Maximized = store.ReadInteger(Key, QStringLiteral("WindowState"), 0) == 2;
  s.MainToolBar = store.ReadBool(Key, QStringLiteral("MainToolBar"), true);
  s.ChartToolBar = store.ReadBool(Key, QStringLiteral("ChartToolBar"), true);
  s.ToolsToolbar = store.ReadBool(Key, QStringLiteral("ToolsToolbar"), true);
  for (int i = 1; i <= TRecentFiles::MaxCount; ++i) {
    const QString file = store.ReadString(Key, RecentName(i), QString());
    // Empty slots are skipped, so the list closes up around gaps.
    if (!file.isEmpty()) s.RecentFiles << file;
  }
  return s;
}

void TMainFormSettings::Save() const {
  Registry store;
  if (!Geometry.isEmpty()) {
    store.WriteInteger(Key, QStringLiteral("Left"), Geometry.left());
    store.WriteInteger(Key, QStringLiteral("Top"), Geometry.top());
    store.WriteInteger(Key, QStringLiteral("Width"), Geometry.width());
    store.WriteInteger(Key, QStringLiteral("Height"), Geometry.height());
  }
  store.WriteInteger(Key, QStringLiteral("WindowState"), Maximized ? 2 : 0);
  store.WriteBool(Key, QStringLiteral("MainToolBar"), MainToolBar);
  store.WriteBool(Key, QStringLiteral("ChartToolBar"), ChartToolBar);
  store.WriteBool(Key, QStringLiteral("ToolsToolbar"), ToolsToolbar);
  for (int i = 1; i <= TRecentFiles::MaxCount; ++i) {
    // Slots beyond the list's length are deleted, so a shorter list does not leave older files for
    // Load to read back.
    if (i <= RecentFiles.size())
      store.WriteString(Key, RecentName(i), RecentFiles[i - 1]);
    else
      store.DeleteValue(Key, RecentName(i));
  }
}

}  // namespace quorvan
