#include "engine/DisplaySettings.h"

#include "mapsets/options/CommaText.h"
#include "mapsets/options/DataFiles.h"
#include "platform/settings/IniFile.h"

namespace quorvan {
namespace {

QString& ChosenFile() {
  static QString file;
  return file;
}

QString Read(const QString& section, const QString& key, const QString& defaultValue) {
  const QString file = DisplaySettingsFile();
  if (file.isEmpty()) return defaultValue;
  return IniFile(file).ReadString(section, key, defaultValue);
}

}  // namespace

void SetDisplaySettingsFile(const QString& fileName) { ChosenFile() = fileName; }

QString DisplaySettingsFile() {
  if (!ChosenFile().isEmpty()) return ChosenFile();
  return DataFilePath(QStringLiteral("DisplaySettings.ini"));
}

bool IsContinuousOperation(const QString& name) {
  return Read(name, QStringLiteral("DataType"), QStringLiteral("dtContinuous")) == QLatin1String("dtContinuous");
}

bool IsContinuousOperation(const QString& name, int mode) {
  const QStringList items = SplitSettingsList(Read(name, QStringLiteral("DataType"), QStringLiteral("dtContinuous")));
  if (items.size() == 1) return items.front() == QLatin1String("dtContinuous");
  return mode < 0 || mode >= items.size() || items[mode] == QLatin1String("dtContinuous");
}

QString ReadOperationFooterText(const QString& name) { return Read(name, QStringLiteral("FooterText"), QString()); }

QString ReadOperationIndividualNames(const QString& name) {
  return Read(name, QStringLiteral("IndividualNames"), QString());
}

QStringList SplitSettingsList(const QString& value) {
  return SplitCommaText(QLatin1Char('"') + value + QLatin1Char('"'));
}

QString OperationFooterItem(const QString& name, int mode) {
  const QStringList items = SplitSettingsList(ReadOperationFooterText(name));
  return mode >= 0 && mode < items.size() ? items[mode] : QString();
}

}  // namespace quorvan
