#include "scripting/core/ScriptMemory.h"

namespace quorvan {

QStringList SavedScriptRows;
QString SavedScriptName;
int SavedScriptStartRow = 1;
int ScriptUntitled = 0;

void KeepScriptRows(const TScript& script, int startRow) {
  SavedScriptRows.clear();
  for (const TScriptRow& row : script.Rows()) SavedScriptRows += RowStrings(row);
  SavedScriptName = script.Name;
  SavedScriptStartRow = startRow;
}

bool RestoreScriptRows(TScript& script) {
  if (SavedScriptRows.isEmpty()) return false;
  std::vector<TScriptRow> rows;
  for (int i = 0; i + 5 <= SavedScriptRows.size(); i += 5) rows.push_back(RowFromStrings(SavedScriptRows, i));
  script.SetRows(std::move(rows));
  script.Name = SavedScriptName;
  return true;
}

void ForgetSavedScript() {
  SavedScriptRows.clear();
  SavedScriptStartRow = 1;
}

}  // namespace quorvan
