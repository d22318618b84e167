#include "engine/DisplaySettings.h"

#include "mapsets/options/CommaText.h"
#include "mapsets/options/DataFiles.h"
#include "platform/settings/IniFile.h"

namespace quorvan {

QString TDisplaySettings::Read(const QString& section, const QString& key, const QString& defaultValue) const {
  const QString file = FileName();
  if (file.isEmpty()) return defaultValue;
  return IniFile(file).ReadString(section, key, defaultValue);
}

QString TDisplaySettings::FileName() const {
  if (!fileName_.isEmpty()) return fileName_;
  return DataFilePath(QStringLiteral("DisplaySettings.ini"));
}

bool TDisplaySettings::IsContinuousOperation(const QString& name) const {
  return Read(name, QStringLiteral("DataType"), QStringLiteral("dtContinuous")) == QLatin1String("dtContinuous");
}

bool TDisplaySettings::IsContinuousOperation(const QString& name, int mode) const {
  const QStringList items = SplitSettingsList(Read(name, QStringLiteral("DataType"), QStringLiteral("dtContinuous")));
  if (items.size() == 1) return items.front() == QLatin1String("dtContinuous");
  return mode < 0 || mode >= items.size() || items[mode] == QLatin1String("dtContinuous");
}

QString TDisplaySettings::ReadOperationFooterText(const QString& name) const {
  return Read(name, QStringLiteral("FooterText"), QString());
}

QString TDisplaySettings::ReadOperationIndividualNames(const QString& name) const {
  return Read(name, QStringLiteral("IndividualNames"), QString());
}

QString TDisplaySettings::OperationFooterItem(const QString& name, int mode) const {
  const QStringList items = SplitSettingsList(ReadOperationFooterText(name));
  return mode >= 0 && mode < items.size() ? items[mode] : QString();
}

QStringList SplitSettingsList(const QString& value) {
  return SplitCommaText(QLatin1Char('"') + value + QLatin1Char('"'));
}

}  // namespace quorvan
