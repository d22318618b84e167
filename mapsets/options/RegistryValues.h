#pragma once
// Typed values of the program's settings key, all stored as strings: integers in decimal,
// Booleans "1" or "0", floats as the shortest text that reads back exactly (full stop,
// whatever the locale), fonts as font text. Sub-keys are relative to the program's key;
// every call opens and closes the store around one value.
//
// A value that is missing, or that does not read as its type, gives the default.

#include <QString>

#include "mapsets/options/FontText.h"
#include "mapsets/options/RegistryStrings.h"

namespace quorvan {

inline QString ReadRegString(const QString& subKey, const QString& name, const QString& defaultValue) {
  return ReadRegistryString(subKey, name, defaultValue);
}
inline void WriteRegString(const QString& subKey, const QString& name, const QString& value) {
  WriteRegistryString(subKey, name, value);
}

int ReadRegInteger(const QString& subKey, const QString& name, int defaultValue);
void WriteRegInteger(const QString& subKey, const QString& name, int value);

double ReadRegFloat(const QString& subKey, const QString& name, double defaultValue);
void WriteRegFloat(const QString& subKey, const QString& name, double value);

// True only when the stored text is the integer 1 ("2" reads false).
bool ReadRegBool(const QString& subKey, const QString& name, bool defaultValue);
void WriteRegBool(const QString& subKey, const QString& name, bool value);

// A missing value, or one that is not a font text, leaves Font unchanged.
void ReadRegFont(const QString& subKey, const QString& name, TFont& font);
void WriteRegFont(const QString& subKey, const QString& name, const TFont& font);

// Values directly under the program's key (the remembered data folders).
QString ReadAppRegString(const QString& name, const QString& defaultValue);
void WriteAppRegString(const QString& name, const QString& value);

}  // namespace quorvan
