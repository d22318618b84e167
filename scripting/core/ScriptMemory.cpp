#include "scripting/core/ScriptMemory.h"

namespace quorvan {

void TScriptMemory::Keep(const TScript& script, int startRow) {
  FRows.clear();
  for (const TScriptRow& row : script.Rows()) FRows += RowStrings(row);
  FName = script.Name;
  StartRow = startRow;
}

bool TScriptMemory::Restore(TScript& script) const {
  if (FRows.isEmpty()) return false;
  std::vector<TScriptRow> rows;
  for (int i = 0; i + 5 <= FRows.size(); i += 5) rows.push_back(RowFromStrings(FRows, i));
  script.SetRows(std::move(rows));
  script.Name = FName;
  return true;
}

void TScriptMemory::Forget() {
  FRows.clear();
  StartRow = 1;
}

}  // namespace quorvan
