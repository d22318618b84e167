/*
 * Hands each string read and write to Registry() from the platform settings layer, with no
 * conversion of its own.
 */
#include "mapsets/options/RegistryStrings.h"

#include "platform/settings/Registry.h"

namespace quorvan {

QString ReadRegistryString(const QString& subKey, const QString& name, const QString& defaultValue) {
  return Registry().ReadString(subKey, name, defaultValue);
}

void WriteRegistryString(const QString& subKey, const QString& name, const QString& value) {
  Registry().WriteString(subKey, name, value);
}

}  // namespace quorvan
