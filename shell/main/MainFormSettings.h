#pragma once
// The main window's settings under the program's settings key, sub-key "MainQuorvanDialog":
// its place and size, which tool bars show, and the recent map-set files. They are written
// when asked (closing, Open, Save As), never on their own.

#include <QRect>
#include <QString>
#include <QStringList>

namespace quorvan {

// The recent-files list: the newest first, at most MaxCount, each file once.
class TRecentFiles {
 public:
  static constexpr int MaxCount = 9;

  const QStringList& Files() const { return FFiles; }
  // File goes to the top; an earlier entry of the same file (same path) goes away.
  void Add(const QString& fileName);
  void Remove(const QString& fileName);
  void SetFiles(const QStringList& files);

 private:
  QStringList FFiles;
};

// "&1 /home/user/maps/Field.ogs": the menu caption of entry Index (from 1), the path
// shortened in the middle to MaxWidth pixels of the menu's font and its "&" doubled.
QString RecentFileCaption(int index, const QString& fileName, int maxWidth = 300);

struct TMainFormSettings {
  static inline const QString Key = QStringLiteral("MainQuorvanDialog");

  QRect Geometry;  // the normal-position rectangle; empty when none was stored
  bool Maximized = false;
  bool MainToolBar = true;
  bool ChartToolBar = true;
  bool ToolsToolbar = true;
  QStringList RecentFiles;

  static TMainFormSettings Load();
  void Save() const;
};

}  // namespace quorvan
