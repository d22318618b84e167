#pragma once
// List and text helpers of the dialogs.

#include <QString>
#include <QStringList>

namespace quorvan {

// Equal when their letters a-z are upper-cased (other characters compare as they are).
bool SameIgnoringAsciiCase(const QString& a, const QString& b);

// Index of the first item equal to Text when both have their letters a-z upper-cased (other
// characters compare as they are); -1 when none.
int IndexOfTextInStrings(const QStringList& strings, const QString& text);

// True when Text reads as a number: the program's number text (full stop as the decimal
// separator, optional exponent, blanks around it ignored), as the equation text needs it.
bool IsFloat(const QString& text);

// A name made from data (a file or column name) with each of ' , ( ) ~ replaced by "_": those
// characters would rewrite the equation text that the name becomes part of.
QString NameFromData(const QString& name);
// True when Name holds one of those characters: a name the user types is refused then.
bool HasReservedNameCharacter(const QString& name);

// Why a name the user typed cannot be a layer's name (empty, or holding one of ' , ( ) ~);
// empty when it can.
QString TypedLayerNameProblem(const QString& name);

}  // namespace quorvan
