/*
 * Implements the script document, whose rows sit in a vector indexed from 0 but addressed from 1,
 * with Row throwing std::out_of_range outside 1..RowCount. Every change keeps at least one row:
 * the constructor, Clear and SetRows fill an empty list with a blank row, and DeleteRow blanks the
 * only row instead of erasing it. The file also turns a row into five strings and back, and
 * derives a script name from a file path.
 */
#include "scripting/core/Script.h"

#include <algorithm>

#include <QFileInfo>
#include <stdexcept>

namespace quorvan {

bool TScriptRow::IsTutorialStep() const {
  return Command == PauseWord || Command == NoteWord || Command == HelpWord || Command == RemoveWord;
}

// Display defaults to "2D" in the struct, so a blank row is not equal to a default-built
// TScriptRow; the file reader compares trailing rows with this one to drop them.
TScriptRow BlankRow() {
  TScriptRow row;
  row.Display.clear();
  return row;
}

TScript::TScript() { Clear(); }

const TScriptRow& TScript::Row(int i) const {
  if (i < 1 || i > RowCount()) throw std::out_of_range("TScript::Row: no such row");
  return FRows[std::size_t(i - 1)];
}

TScriptRow& TScript::Row(int i) {
  if (i < 1 || i > RowCount()) throw std::out_of_range("TScript::Row: no such row");
  return FRows[std::size_t(i - 1)];
}

bool TScript::HasSteps() const {
  for (const TScriptRow& row : FRows)
    if (!row.Command.isEmpty()) return true;
  return false;
}

bool TScript::IsTutorial() const {
  for (const TScriptRow& row : FRows)
    if (row.IsTutorialStep()) return true;
  return false;
}

int TScript::RowWithoutCommand(int from, int to) const {
  for (int i = std::max(from, 1); i <= std::min(to, RowCount()); ++i) {
    const TScriptRow& row = FRows[std::size_t(i - 1)];
    // An equation of only whitespace is not reported, so a row with stray spaces and no command
    // passes.
    if (row.Command.isEmpty() && !row.Equation.trimmed().isEmpty()) return i;
  }
  return 0;
}

int TScript::PlaceNewStep(const TScriptRow& row) {
  // The lone first row is overwritten whenever it lacks a command word, even if it holds a
  // sentence or an equation.
  if (RowCount() == 1 && FRows.front().Command.isEmpty()) {
    FRows.front() = row;
    return 1;
  }
  FRows.push_back(row);
  return RowCount();
}

void TScript::RewriteStep(int i, const QString& command, const QString& sentence, const QString& equation) {
  TScriptRow& row = Row(i);
  row.Command = command;
  row.Sentence = sentence;
  row.Equation = equation;
}

void TScript::InsertRow(int i, const TScriptRow& row) {
  if (i < 1 || i > RowCount() + 1) throw std::out_of_range("TScript::InsertRow: no such row");
  FRows.insert(FRows.begin() + (i - 1), row);
}

void TScript::DeleteRow(int i) {
  // Called only for its range check, so a bad index throws before anything changes.
  Row(i);
  if (RowCount() == 1)
    FRows.front() = BlankRow();
  else
    FRows.erase(FRows.begin() + (i - 1));
}

void TScript::MoveRow(int from, int to) {
  TScriptRow moved = Row(from);
  // To is checked before the erase, and the insert at To-1 goes into the shortened vector: moving
  // 1 to 3 in A B C D E gives B C A D E.
  Row(to);
  FRows.erase(FRows.begin() + (from - 1));
  FRows.insert(FRows.begin() + (to - 1), std::move(moved));
}

void TScript::SetCleanUp(int i, bool cleanUp) {
  TScriptRow& row = Row(i);
  row.CleanUp = cleanUp;
  // Any earlier display such as "3D" is lost when the box changes.
  row.Display = cleanUp ? QStringLiteral("None") : QStringLiteral("2D");
}

void TScript::Clear() {
  FRows.assign(1, BlankRow());
  Name = QStringLiteral("NewScript");
  FileName.clear();
}

void TScript::SetRows(std::vector<TScriptRow> rows) {
  FRows = std::move(rows);
  if (FRows.empty()) FRows.push_back(BlankRow());
}

QStringList RowStrings(const TScriptRow& row) {
  // The box is "T" or "F" here, while the script file writes "Y" or nothing.
  return {row.Command, row.Sentence, row.Display, row.CleanUp ? QStringLiteral("T") : QStringLiteral("F"),
          row.Equation};
}

TScriptRow RowFromStrings(const QStringList& strings, int first) {
  TScriptRow row;
  row.Command = strings.value(first);
  row.Sentence = strings.value(first + 1);
  row.Display = strings.value(first + 2);
  // A list too short leaves the missing cells empty, because value() gives an empty string past
  // the end.
  row.CleanUp = strings.value(first + 3) == QLatin1String("T");
  row.Equation = strings.value(first + 4);
  return row;
}

QString ScriptNameOfFile(const QString& fileName) {
  const QString file = QFileInfo(fileName).fileName();
  // Cut at the first dot, so "rain.v2.scr" names the script "rain".
  const qsizetype dot = file.indexOf(QLatin1Char('.'));
  return dot < 0 ? file : file.left(dot);
}

}  // namespace quorvan
