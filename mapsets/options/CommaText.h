#pragma once
// Comma text, the list form of settings and INI values: items separated by commas, blanks
// around them dropped, an item holding blanks, commas or quotes written in double quotes
// with "" standing for one quote.

#include <QString>
#include <QStringList>

namespace quorvan {

// The item as comma text writes it: quoted only when it must be.
QString QuoteCommaItem(const QString& item);

// The items of Text; an empty text is one empty item.
QStringList SplitCommaText(const QString& text);

}  // namespace quorvan
