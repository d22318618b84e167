/*
 * Keeps named shading templates in an IniFile held in memory and moves them into and out of a
 * TGridTheme. The index section lists names, and each name has a section of its own whose
 * NumRanges says how many Range/Color/Fixed key triples follow. Each write (save, delete, rebuild)
 * first checks the name and that the file loaded, then rewrites the index and hands every edit to
 * disk at once in Commit; if that fails, the object reads the file from disk again.
 * UserShadingIniFileName picks the file to use, copying the shipped file into the user's config
 * folder the first time.
 */
#include "mapsets/model/ShadingIni.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <algorithm>

#include "platform/files/SavedFile.h"
#include "platform/text/NumberText.h"

namespace quorvan {
namespace {

const QString kIndexSection = QStringLiteral("Shading Template Index");

// Keys count from 1: Numbered("Range", 3) gives "Range3".
QString Numbered(const char* key, int n) { return QLatin1String(key) + QString::number(n); }

bool LessText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

// Sorted ignoring case; of names that differ only in case the first one stays.
QStringList SortedUnique(QStringList names) {
  // The sort is stable, so names that differ only in case keep their input order, and unique keeps
  // the first of each run: {"b","A","a"} sorts to "A","a","b" and ends as "A","b".
  std::stable_sort(names.begin(), names.end(), LessText);
  names.erase(std::unique(names.begin(), names.end(),
                          [](const QString& a, const QString& b) {
                            return a.compare(b, Qt::CaseInsensitive) == 0;
                          }),
              names.end());
  return names;
}

// A name the file cannot hold as a section of its own: it would read back as another name, or
// overwrite the index.
bool IsUsableTemplateName(const QString& name) {
  // The index section's name is refused in any case, so a template can never stand in for the
  // index.
  if (name.isEmpty() || name.compare(kIndexSection, Qt::CaseInsensitive) == 0) return false;
  for (QChar c : name)
    if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
      return false;
  // front() is safe because empty names returned above. A name wrapped in a matching pair of
  // quotes, such as 'abc', is refused; a single quote character alone passes because its size is
  // 1.
  const QChar first = name.front();
  return !(name.size() >= 2 && (first == QLatin1Char('"') || first == QLatin1Char('\'')) &&
           name.back() == first);
}

bool CheckTemplateName(const QString& name, QString* error) {
  // The check runs on the trimmed name, the form used as the section, but the message quotes the
  // name as it was given.
  if (IsUsableTemplateName(name.trimmed())) return true;
  if (error)
    *error = QStringLiteral("\"%1\" cannot be used as a template name: a name must not be empty, "
                            "hold square brackets or line breaks, or be \"%2\".")
                 .arg(name, kIndexSection);
  return false;
}

// A bound of a range text; the file always holds numbers, anything else reads as -1 like a
// text without a comma.
double ParseBound(const QString& text) {
  double v = -1;
  // If parsing fails, -1 is returned and v is ignored.
  return ParseDouble(text.trimmed().toStdString(), v) ? v : -1;
}

}  // namespace

TShadingIni::TShadingIni(const QString& fileName) : FIni(fileName) {}

const QStringList& TShadingIni::GetTemplateNames() {
  QStringList names;
  for (const auto& [key, value] : FIni.ReadSectionValues(kIndexSection)) {
    const QString name = value.trimmed();
    // A name whose section is missing reads NumRanges as -1 and is dropped, so the index on disk
    // may list more names than this returns.
    if (!name.isEmpty() && FIni.ReadInteger(name, QStringLiteral("NumRanges"), -1) > 0) names << name;
  }
  // The list is kept in a member so the reference returned stays valid after the call.
  FTemplateNames = SortedUnique(names);
  return FTemplateNames;
}

bool TShadingIni::LoadTemplate(const QString& name, TGridTheme& theme, QString* error) const {
  const QString section = name.trimmed();
  const int count = FIni.ReadInteger(section, QStringLiteral("NumRanges"), -1);
  theme.ClearRanges();
  // Ranges were cleared just above, so a missing or empty template gives a theme with no ranges
  // and still counts as success.
  if (count <= 0) return true;
  // A range is written as three entries; missing ones take defaults, but a count the section
  // could not have held comes from a damaged file and would allocate without end.
  const qsizetype entries = FIni.ReadSection(section).size();
  // Example: NumRanges=1000 in a section of 8 entries is refused here, before the AddRange loop,
  // and the theme stays without ranges.
  if (count > entries) {
    if (error)
      *error = QStringLiteral("The shading template \"%1\" in \"%2\" gives %3 ranges, more than its %4 entries can "
                              "hold; the file is damaged.")
                   .arg(section, FIni.FileName())
                   .arg(count)
                   .arg(entries);
    return false;
  }
  while (theme.GetRangeCount() < count) theme.AddRange();

  theme.SetInterpolateMethod(static_cast<std::uint8_t>(
      std::clamp(FIni.ReadInteger(section, QStringLiteral("Interpolate Method"), 0), 0, 255)));
  theme.SetUseAllOthersColor(FIni.ReadBool(section, QStringLiteral("UseAllOthersColor"), false));
  theme.SetOtherColor(RGBValueToColor(FIni.ReadInteger(section, QStringLiteral("OtherColor"), 0xFFFFFF)));
  // A mode outside the known ones would have no name to show.
  const int mode = FIni.ReadInteger(section, QStringLiteral("Calculation Mode"), 6);
  // Example: a stored 42 falls back to UserDefinedRanges.
  theme.SetCalculationMode(mode >= 0 && mode < CalculationModeCount
                               ? static_cast<TCalculationMode>(mode)
                               : TCalculationMode::UserDefinedRanges);
  theme.SetRoundBy(FIni.ReadFloat(section, QStringLiteral("Round By"), 0.01));

  for (int i = 0; i < count; ++i) {
    const int n = i + 1;
    const QString range = FIni.ReadString(section, Numbered("Range", n), QString());
    double min = -1, max = -1;
    // A text without a comma keeps both bounds at -1. With a comma, split gives at least two
    // items, so items[1] exists; any third item is ignored.
    if (range.contains(QLatin1Char(','))) {
      const QStringList items = range.split(QLatin1Char(','));
      min = ParseBound(items[0]);
      max = ParseBound(items[1]);
    }
    theme.SetRangeBounds(i, min, max);
    theme.SetRangeFixed(i, FIni.ReadBool(section, Numbered("Fixed", n), false));
    theme.SetRangeColor(i, RGBValueToColor(FIni.ReadInteger(section, Numbered("Color", n), 0xFFFFFF)));
    // The setters above may mark the range changed; this and the call after the loop leave a
    // freshly loaded theme unchanged.
    theme.GetRangeItem(i).SetChanged(false);
  }
  theme.SetChanged(false);
  return true;
}

bool TShadingIni::SaveTemplate(const QString& name, const TGridTheme& theme, QString* error) {
  const QString section = name.trimmed();
  if (!CheckTemplateName(name, error) || !CanWrite(error)) return false;

  // Every edit stays in memory until Commit, so writing the index before the section's own entries
  // changes nothing on disk until then.
  QStringList names = GetTemplateNames();
  if (!names.contains(section, Qt::CaseInsensitive)) names << section;
  WriteTemplateIndex(SortedUnique(names));

  // A shorter theme must not leave the ranges of an earlier version behind.
  FIni.EraseSection(section);
  const int count = theme.GetRangeCount();
  FIni.WriteInteger(section, QStringLiteral("NumRanges"), count);
  FIni.WriteInteger(section, QStringLiteral("Interpolate Method"), theme.InterpolateMethod());
  FIni.WriteInteger(section, QStringLiteral("Calculation Mode"), static_cast<int>(theme.CalculationMode()));
  FIni.WriteFloat(section, QStringLiteral("Round By"), theme.RoundBy());
  FIni.WriteBool(section, QStringLiteral("UseAllOthersColor"), theme.UseAllOthersColor());
  FIni.WriteInteger(section, QStringLiteral("OtherColor"), ColorToRGBValue(theme.OtherColor()));
  for (int i = 0; i < count; ++i) {
    const int n = i + 1;
    // Shortest round-trip text: adjacent ranges share a bound, and six digits would part them.
    FIni.WriteString(section, Numbered("Range", n),
                     QString::fromStdString(FormatShortest(theme.GetRangeMin(i)) + ',' +
                                            FormatShortest(theme.GetRangeMax(i))));
    // Each range writes three entries, which is what LoadTemplate counts against NumRanges.
    FIni.WriteInteger(section, Numbered("Color", n), ColorToRGBValue(theme.GetRangeColor(i)));
    FIni.WriteBool(section, Numbered("Fixed", n), theme.GetRangeFixed(i));
  }
  return Commit(error);
}

bool TShadingIni::DeleteTemplate(const QString& name, QString* error) {
  if (!CheckTemplateName(name, error) || !CanWrite(error)) return false;
  // Once the section is erased, NumRanges for that name reads -1, so the GetTemplateNames call
  // below leaves the name out of the new index.
  FIni.EraseSection(name.trimmed());
  WriteTemplateIndex(GetTemplateNames());
  return Commit(error);
}

bool TShadingIni::RebuildTemplateIndex(QString* error) {
  if (!CanWrite(error)) return false;
  // Index entries whose sections are missing or have no ranges drop out, and duplicates that
  // differ only in case merge into one.
  WriteTemplateIndex(GetTemplateNames());
  return Commit(error);
}

void TShadingIni::WriteTemplateIndex(const QStringList& names) {
  // The whole index is rewritten as Template1..TemplateN so that no numbers from a longer earlier
  // list stay behind.
  FIni.EraseSection(kIndexSection);
  for (int i = 0; i < names.size(); ++i) FIni.WriteString(kIndexSection, Numbered("Template", i + 1), names[i]);
}

bool TShadingIni::CanWrite(QString* error) const {
  // If the file failed to load, FIni does not hold its templates, and committing would replace
  // them with what it does hold.
  if (!FIni.LoadFailed()) return true;
  if (error) *error = FIni.LoadError() + QStringLiteral(" The templates were left as they are.");
  return false;
}

bool TShadingIni::Commit(QString* error) {
  if (FIni.UpdateFile(error)) return true;
  FIni = IniFile(FIni.FileName());  // forget the edits that did not reach the file
  return false;
}

QString UserShadingIniFileName(const QString& shippedFileName, QString* error) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Palvorin/Quorvan");
  const QString path = folder + QStringLiteral("/Shading.Ini");
  // If the user file already exists, or there is nothing to copy, the path is returned as it is;
  // it may not exist yet, and the first save creates it.
  if (QFile::exists(path) || !QFile::exists(shippedFileName)) return path;

  QFile shipped(shippedFileName);
  if (!QDir().mkpath(folder)) {
    if (error) *error = QStringLiteral("Cannot create the folder \"%1\".").arg(folder);
    return QString();
  }
  if (!shipped.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Cannot read \"%1\": %2").arg(shippedFileName, shipped.errorString());
    return QString();
  }
  const QByteArray bytes = shipped.readAll();
  TSavedFile copy(QFile::encodeName(path).toStdString());
  // The copy counts as made only when both Write and Commit succeed.
  if (!copy.Write(bytes.constData(), std::size_t(bytes.size())) || !copy.Commit()) {
    if (error) *error = QStringLiteral("Cannot write \"%1\": %2").arg(path, QString::fromStdString(copy.Failure()));
    return QString();
  }
  return path;
}

}  // namespace quorvan
