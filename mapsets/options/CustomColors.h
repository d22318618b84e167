#pragma once
// The colour dialog's custom colours, kept under the sub-key "CustomColors" of the program's
// settings key: one string value per entry, as the dialog names them ("ColorA" = "FFFFFF").

#include <QStringList>

namespace quorvan {

// Fills Strings with the "Name=Value" pairs stored under the sub-key, in stored order;
// nothing when Strings is null.
void LoadCustomColors(QStringList* strings);
// Writes every "Name=Value" pair of Strings as a value of the sub-key.
void SaveCustomColors(const QStringList& strings);

}  // namespace quorvan
