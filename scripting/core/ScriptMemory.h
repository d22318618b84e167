#pragma once
// What the program keeps of the script window between its lives: the window is destroyed when
// it closes and made again on next use, and takes its rows back from here, with its file and
// what of them is not saved yet. One memory serves all the windows the program makes (the
// window factory holds it and hands it to each); the main window empties the rows when it
// creates or opens a map set (Forget), once the user has said what becomes of changed ones.

#include <QString>
#include <QStringList>
#include <vector>

#include "scripting/core/Script.h"

namespace quorvan {

class TScriptMemory {
 public:
  // Keeps Script's rows, name and file, the rows as they were when last read or saved
  // (SavedRows), and the row a paused run goes on at (the window's close).
  void Keep(const TScript& script, int startRow, const std::vector<TScriptRow>& savedRows);
  // The kept rows, name and file put into Script and the saved rows into SavedRows; false,
  // with both unchanged, when none are kept.
  bool Restore(TScript& script, std::vector<TScriptRow>& savedRows) const;
  // Empties the kept rows and puts the start row back to 1 (a new map set, an opened map
  // set, the script's New and Close).
  void Forget();
  // The kept rows differ from the rows as last read or saved: a closed window's changes.
  bool Changed() const { return FRows != FSavedRows; }

  // The rows of the last closed script window, five strings a row (RowStrings).
  const QStringList& Rows() const { return FRows; }
  const QString& Name() const { return FName; }  // the script name shown when they were kept

  // The row at which a paused tutorial run goes on: the Macro window outlives the script
  // window, and its Continue reaches the next one.
  int StartRow = 1;
  // Set after New, Close and each time the main window shows the script window: Save then
  // asks for a file name.
  bool Untitled = false;

 private:
  QStringList FRows, FSavedRows;
  QString FName, FFileName;
};

}  // namespace quorvan
