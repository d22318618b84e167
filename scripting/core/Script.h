#pragma once
// The script document: the steps of the script window, one row of five cells each (command
// word, sentence, display mode, Clean Up box, equation), the script's name and the widths of
// the window's columns. There is always at least one row; a script whose rows all lack a
// command word holds no steps. Rows are numbered from 1, as the window numbers them.

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace quorvan {

// The words of the tutorial steps, which the engine never sees.
inline const QString PauseWord = QStringLiteral("PAUSE");
inline const QString NoteWord = QStringLiteral("NOTE");
inline const QString HelpWord = QStringLiteral("HELP");
inline const QString RemoveWord = QStringLiteral("REMOVE");

struct TScriptRow {
  QString Command;                         // cell 0: upper case, as the dialog wrote it
  QString Sentence;                        // cell 1: the readable step
  QString Display = QStringLiteral("2D");  // cell 2: "2D", "3D" or "None"
  bool CleanUp = false;                    // cell 3: the result is a temporary map
  QString Equation;                        // cell 4: may hold several lines

  bool IsBlank() const { return Command.isEmpty() && Sentence.isEmpty() && Equation.isEmpty(); }
  // The command word is one of the four tutorial words (exact case).
  bool IsTutorialStep() const;

  bool operator==(const TScriptRow&) const = default;
};

// A blank row: every cell empty, the box clear.
TScriptRow BlankRow();

// Widths of the window's columns in pixels, the hidden equation column last.
using TColumnWidths = std::array<int, 5>;
inline constexpr TColumnWidths DefaultColumnWidths{70, 421, 65, 64, 64};

class TScript {
 public:
  TScript();

  int RowCount() const { return static_cast<int>(FRows.size()); }
  // Row i, from 1; std::out_of_range outside 1..RowCount.
  const TScriptRow& Row(int i) const;
  TScriptRow& Row(int i);
  const std::vector<TScriptRow>& Rows() const { return FRows; }

  // True when some row has a command word.
  bool HasSteps() const;
  // True when some row is a tutorial step: the script runs as a tutorial.
  bool IsTutorial() const;
  // The first row of From..To that holds an equation but no command word (a script written by
  // hand with the operation left out of the first column), 0 when there is none.
  int RowWithoutCommand(int from, int to) const;

  // Where a new step goes: row 1 when it is the only row and has no command word, else a
  // row appended at the end. Returns the row's number.
  int PlaceNewStep(const TScriptRow& row);
  // Cells 0, 1 and 4 of row i become Command, Sentence and Equation; the display mode and
  // the Clean Up box stay.
  void RewriteStep(int i, const QString& command, const QString& sentence, const QString& equation);
  // Inserts Row before row i (i = RowCount + 1 appends).
  void InsertRow(int i, const TScriptRow& row);
  // Removes row i; the only row is cleared instead, so the script keeps one row.
  void DeleteRow(int i);
  // Moves row From to position To (both from 1).
  void MoveRow(int from, int to);
  // Ticking the box makes the display "None", clearing it "2D".
  void SetCleanUp(int i, bool cleanUp);
  // One blank row, the name "NewScript", no file (the window's New and Close).
  void Clear();
  // Replaces every row; an empty list leaves one blank row.
  void SetRows(std::vector<TScriptRow> rows);

  QString Name = QStringLiteral("NewScript");  // shown above the grid
  QString FileName;                            // where Save writes; empty until saved or opened
  TColumnWidths ColumnWidths = DefaultColumnWidths;

 private:
  std::vector<TScriptRow> FRows;
};

// The five strings a row keeps in a row list (row memory, the row clipboard): command word,
// sentence, display mode, "T" or "F" for the box, equation.
QStringList RowStrings(const TScriptRow& row);
// Row from five strings starting at Strings[First]; the box is ticked when the fourth is "T".
TScriptRow RowFromStrings(const QStringList& strings, int first = 0);

// The script name a file gives: its file part up to the first ".".
QString ScriptNameOfFile(const QString& fileName);

}  // namespace quorvan
