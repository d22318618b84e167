/*
 * Splits a file name into the base path and name its set's files share, finds an existing sibling
 * file whatever the case of its extension, measures parts, and supplies the do-nothing defaults of
 * TVectorFormat's optional methods. StartCreating is the one shared step of creating, and formats
 * call it before they build headers.
 */
#include "mapsets/io/vector/VectorFormat.h"

#include <QDir>
#include <QFileInfo>

#include "mapsets/io/InOutError.h"

namespace quorvan {

TVectorFileSet::TVectorFileSet(const QString& fileName, int type) : tableType(type) {
  // Only '/' separates folders here, so for "maps/plot.shp" slash is 4 and dot is 9.
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  // A dot inside a folder name is not an extension: for "maps/a.b/plot" the dot (6) comes before
  // the slash (8), so the whole name is the base path.
  basePath = dot > slash ? fileName.left(dot) : fileName;
  // With no slash, lastIndexOf gives -1 and mid(0) keeps the whole base path.
  baseName = basePath.mid(slash + 1);
}

QString TVectorFileSet::Sibling(const char* extension) const {
  const QString lower = QString::fromLatin1(extension).toLower();
  const QString upper = lower.toUpper();
  // The all-upper name is tried before the all-lower one, so a set holding both opens the
  // upper-case file.
  for (const QString& candidate : {basePath + upper, basePath + lower})
    if (QFileInfo::exists(candidate)) return candidate;
  const QDir folder = QFileInfo(basePath).dir();
  for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    // Catches mixed case such as "plot.Shp": the length must be exactly base name plus extension,
    // the base name must match in case, and the extension may match in any case.
    if (entry.size() == baseName.size() + lower.size() && entry.startsWith(baseName) &&
        entry.endsWith(lower, Qt::CaseInsensitive))
      return folder.filePath(entry);
  }
  return basePath + lower;
}

int TVectorParts::Length(int part) const {
  if (part < 0 || static_cast<std::size_t>(part) >= starts.size()) return 0;
  const std::size_t p = static_cast<std::size_t>(part);
  const std::int32_t end = p + 1 < starts.size() ? starts[p + 1] : static_cast<std::int32_t>(vertices.size());
  return end - starts[p];
}

void TVectorFormat::AddSetting(const QString&, const QVariant&) {}

void TVectorFormat::WritePoint(double, double, int, int, int) {}

void TVectorFormat::WriteRegion(const TCorners&) {}

int TVectorFormat::Open() { return 0; }

bool TVectorFormat::ReadRow(int, QStringList*, double&, double&, bool&) { return false; }

void TVectorFormat::GetExtents(double&, double&, double&, double&) {}

int TVectorFormat::ReadParts(int) { return 0; }

void TVectorFormat::StartCreating() {
  const QString folder = QFileInfo(files_.basePath).absolutePath();
  // mkpath also succeeds when the folder already exists; created_ is set only after the folder is
  // there.
  if (!QDir().mkpath(folder)) throw EInOutError("Cannot create the folder \"" + folder.toStdString() + "\".");
  created_ = true;
}

}  // namespace quorvan
