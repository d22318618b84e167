#pragma once
// What the process keeps of the script window between its lives: the window is destroyed when
// it closes and made again on next use, and takes its rows back from here. The main window
// empties the rows when it creates or opens a map set (ForgetSavedScript).

#include <QString>
#include <QStringList>

#include "scripting/core/Script.h"

namespace quorvan {

// The rows of the last closed script window, five strings a row (RowStrings).
extern QStringList SavedScriptRows;
// The script name shown when those rows were kept.
extern QString SavedScriptName;
// The row at which a paused tutorial run goes on: the Macro window outlives the script
// window, and its Continue reaches the next one.
extern int SavedScriptStartRow;
// 0 at start; -1 (set) after New, Close and each time the main window shows the script
// window: Save then asks for a file name.
extern int ScriptUntitled;

// Keeps Script's rows and name (FormClose).
void KeepScriptRows(const TScript& script, int startRow);
// The kept rows and name put into Script; false, with Script unchanged, when none are kept.
bool RestoreScriptRows(TScript& script);
// Empties the kept rows (a new map set, an opened map set, the script's New and Close).
void ForgetSavedScript();

}  // namespace quorvan
