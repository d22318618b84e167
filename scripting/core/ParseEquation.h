#pragma once
// A step's equation made ready for the engine, and the texts a step can hold.
//
// A step's equation is a command word and its arguments, "SPREAD(Roads,KLYN_NULL,5,,,,,SIMPLY,
// NewMap)": map names, keywords and numbers as typed, an empty slot for an option that is off,
// the output last (a file for EXPORT, CROSSTAB, COMPARE, CORRELATE and DESCRIBE, else the new
// layer's name). The engine wants the output dropped (kept for those five) and every
// argument that is not a plain number in single quotes.

#include <QString>
#include <QStringList>

#include "scripting/core/Script.h"

namespace quorvan {

// Rewrites Equation for the engine and gives its output name, its command word and, when the
// last argument that reaches the engine is quoted, that argument unquoted as FileName (the
// report or export file of the five file commands).
//   SPREAD(Roads,KLYN_NULL,5,,,,,SIMPLY,NewMap) becomes SPREAD('Roads','KLYN_NULL',5,,,,,'SIMPLY')
//   with output NewMap and command SPREAD.
// An argument other than the last is quoted unless it holds only "-", "." and digits; the last
// one is quoted unless it holds only "." and digits, so a negative number there is sent as
// text ('-10'). Blanks around an argument, the command word and the output are dropped.
// Empty arguments stay empty slots. A call of one argument takes it as the
// output. Returns empty when Equation has a step's shape (StepShapeProblem); else that problem,
// with Equation left as it is and every output empty: a call cut short would otherwise lose its
// last argument, or run with its output as the last argument.
QString ParseEquation(QString& equation, QString& output, QString& command, QString& fileName);

// Empty when Equation is a step: a command word of letters, "(", the arguments and ")" at its
// end, with no other parenthesis (blanks and line ends around it aside). Else the message
// that says why not, which begins with the equation in double quotes.
QString StepShapeProblem(const QString& equation);

// The commands whose step may leave a file instead of a layer: the five file commands, and
// REGRESS and CONFIGURE, whose report and layer each are optional. Exact words.
bool IsFileResultCommand(const QString& command);

// The message for a step whose grid result has no layer name to go under.
QString NoResultNameProblem(const QString& equation);

// True for an IMPORT of a raster GDAL reads (its second argument RASTER, quoted or not, as
// the step has it or as ParseEquation rewrites it): its message says how it read the raster,
// as other operations' messages do, where the text imports' remarks warn about the data.
bool ImportsRaster(const QString& equation);

// The equation text handed to the engine: the cell's lines, each ended by CR LF. Lines
// receives them one a line (a stored layer's history).
QString EquationOfCell(const QString& cell, QStringList& lines);

// The characters that would change an equation's text if a name or a text of a step held
// them: a quote ends the engine's quoted text, a comma or a parenthesis moves the arguments,
// a tilde splits list items and table rows.
inline const QString ReservedStepCharacters = QStringLiteral("',()~");

// Empty when Text can stand in a slot of a step; else the message that refuses it.
QString SlotTextProblem(const QString& text);

// Empty when Row's equation keeps its shape through ParseEquation: no quote in it, one "("
// after the command word and one ")" at its end (NOTE rows hold free text and are exempt).
// Else the message that refuses the row, naming the argument at fault.
QString StepRowProblem(const TScriptRow& row);

}  // namespace quorvan
