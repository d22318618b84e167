/*
 * Holds the script window's rows flattened to five strings a row, so Keep copies them in, Restore
 * rebuilds rows from them, and Changed compares the two flat lists. Restore only succeeds after a
 * Keep that no Forget has followed.
 */
#include "scripting/core/ScriptMemory.h"

namespace quorvan {
namespace {

QStringList Strings(const std::vector<TScriptRow>& rows) {
  QStringList strings;
  for (const TScriptRow& row : rows) strings += RowStrings(row);
  return strings;
}

std::vector<TScriptRow> RowsOf(const QStringList& strings) {
  std::vector<TScriptRow> rows;
  // Leftover strings that do not make a whole group of five are dropped.
  for (int i = 0; i + 5 <= strings.size(); i += 5) rows.push_back(RowFromStrings(strings, i));
  return rows;
}

}  // namespace

void TScriptMemory::Keep(const TScript& script, int startRow, const std::vector<TScriptRow>& savedRows) {
  FRows = Strings(script.Rows());
  FSavedRows = Strings(savedRows);
  FName = script.Name;
  FFileName = script.FileName;
  StartRow = startRow;
}

bool TScriptMemory::Restore(TScript& script, std::vector<TScriptRow>& savedRows) const {
  // A kept script always has at least one row, so the list is empty only before any Keep or after
  // Forget.
  if (FRows.isEmpty()) return false;
  script.SetRows(RowsOf(FRows));
  script.Name = FName;
  script.FileName = FFileName;
  savedRows = RowsOf(FSavedRows);
  return true;
}

void TScriptMemory::Forget() {
  FRows.clear();
  FSavedRows.clear();
  StartRow = 1;
}

}  // namespace quorvan
