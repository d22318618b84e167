// INI files through IniFile and its two readers: shading templates ("Shading.Ini") and the
// results' display settings ("DisplaySettings.ini"). Everything read is read back through
// every accessor, and the file is written and read again.
#include <QString>

#include <cstdint>

#include "engine/DisplaySettings.h"
#include "fuzz/FuzzSupport.h"
#include "mapsets/model/GridTheme.h"
#include "mapsets/model/ShadingIni.h"
#include "platform/settings/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  const QString path =
      QString::fromStdString(fuzz::WriteFile("Fuzz.ini", std::string_view(reinterpret_cast<const char*>(data), size)));

  IniFile ini(path);
  const QStringList sections = ini.ReadSections();
  for (const QString& section : sections) {
    for (const auto& [key, value] : ini.ReadSectionValues(section)) {
      ini.ReadInteger(section, key, 0);
      ini.ReadFloat(section, key, 0);
      ini.ReadBool(section, key, false);
      SplitSettingsList(value);
    }
  }
  if (!sections.isEmpty()) ini.WriteString(sections.front(), QStringLiteral("Key"), QStringLiteral("a, \"b\""));
  const QString copy = QString::fromStdString(fuzz::Folder() + "/Copy.ini");
  IniFile written(copy);
  for (const QString& section : sections)
    for (const auto& [key, value] : ini.ReadSectionValues(section)) written.WriteString(section, key, value);
  written.UpdateFile();

  TShadingIni shading(path);
  int loaded = 0;
  for (const QString& name : shading.GetTemplateNames()) {
    if (++loaded > 16) break;
    TGridTheme theme;
    QString error;
    shading.LoadTemplate(name, theme, &error);
  }

  const TDisplaySettings settings(path);
  for (int i = 0; i < sections.size() && i < 16; ++i) {
    settings.IsContinuousOperation(sections[i]);
    settings.ReadOperationIndividualNames(sections[i]);
    for (int mode = 0; mode < 3; ++mode) settings.OperationFooterItem(sections[i], mode);
  }
  return 0;
}
