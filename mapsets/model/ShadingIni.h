#pragma once
// Named shading themes kept as templates in "Shading.Ini": an index section listing the names,
// and one section per template with its settings and, per range, the bounds, colour
// ($00RRGGBB) and fixed flag. Labels and category values are not kept.

#include <QString>
#include <QStringList>

#include "mapsets/model/GridTheme.h"
#include "platform/settings/IniFile.h"

namespace quorvan {

class TShadingIni {
 public:
  explicit TShadingIni(const QString& fileName);

  const QString& FileName() const { return FIni.FileName(); }

  // Names listed in the index whose section holds ranges, sorted ignoring case, without
  // duplicates. The list belongs to this object and is refreshed by each call.
  const QStringList& GetTemplateNames();

  // Replaces Theme's ranges and settings with the template's and marks it unchanged; a name
  // with no ranges leaves the theme without ranges. A range count beyond what the section
  // holds (a damaged or hand-made file) is refused: false, *error set, the theme without
  // ranges.
  bool LoadTemplate(const QString& name, TGridTheme& theme, QString* error = nullptr) const;

  // Each writes the file through a temporary file. False with *error set when the name cannot
  // be a section of the file, the file could not be read (saving would lose its templates) or
  // could not be written; the file on disk is then as it was.
  [[nodiscard]] bool SaveTemplate(const QString& name, const TGridTheme& theme, QString* error = nullptr);
  [[nodiscard]] bool DeleteTemplate(const QString& name, QString* error = nullptr);
  [[nodiscard]] bool RebuildTemplateIndex(QString* error = nullptr);

 private:
  void WriteTemplateIndex(const QStringList& names);
  bool CanWrite(QString* error) const;
  bool Commit(QString* error);

  IniFile FIni;
  QStringList FTemplateNames;
};

// The user's own "Shading.Ini" in the config folder, where saved templates go. When the user
// has none yet, the shipped file is copied there first so its templates stay available.
// Empty with *error set when the copy cannot be made.
QString UserShadingIniFileName(const QString& shippedFileName, QString* error = nullptr);

}  // namespace quorvan
