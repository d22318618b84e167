#pragma once
// The only raw accessors of the program's settings key; every typed option helper and the
// remembered per-column units go through these two.

#include <QString>

namespace quorvan {

// The value Name of SubKey below the program's key, or Default when the value or the key is
// missing. Never creates the key.
QString ReadRegistryString(const QString& subKey, const QString& name, const QString& defaultValue);
// Writes Value as a string, creating the key when missing.
void WriteRegistryString(const QString& subKey, const QString& name, const QString& value);

}  // namespace quorvan
