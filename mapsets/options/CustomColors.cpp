/*
 * Moves the colour dialog's "Name=Value" pairs between a string list and the values of the
 * CustomColors sub-key of the settings store.
 */
#include "mapsets/options/CustomColors.h"

#include "mapsets/options/RegistryStrings.h"
#include "platform/settings/Registry.h"

namespace quorvan {
namespace {

const QString kSubKey = QStringLiteral("CustomColors");

}  // namespace

void LoadCustomColors(QStringList* strings) {
  if (!strings) return;
  // Cleared first, so the list ends up holding only the stored pairs.
  strings->clear();
  for (const QString& name : Registry().ValueNames(kSubKey))
    strings->append(name + QLatin1Char('=') + ReadRegistryString(kSubKey, name, QString()));
}

void SaveCustomColors(const QStringList& strings) {
  for (const QString& pair : strings) {
    // The first '=' splits the pair, so a value may itself hold '='.
    const qsizetype equals = pair.indexOf(QLatin1Char('='));
    // A line without a name is no pair.
    if (equals <= 0) continue;
    // For example, "ColorA=FFFFFF" writes value FFFFFF under name ColorA.
    WriteRegistryString(kSubKey, pair.left(equals), pair.mid(equals + 1));
  }
}

}  // namespace quorvan
