/*
 * Builds the names and the MapInfo workspace that go with grids sent to MapInfo or Surfer.
 * MakeSafeName and SurferGridName shape the file names, and MapInfoLegend turns a layer's theme
 * into a legend string. WriteMapInfoWorkspace writes one Open Table/Map block per TSendEntry,
 * whose Legend is such a string.
 */
#include "mapsets/export/SendToFiles.h"

#include <QFileInfo>

#include "mapsets/io/InOutError.h"
#include "mapsets/io/WindowsTextFile.h"
#include "mapsets/model/Grid.h"
#include "mapsets/model/GridTheme.h"
#include "platform/text/NumberText.h"

namespace quorvan {

QString MakeSafeName(const QString& name) {
  QString safe = name;
  for (QChar& c : safe)
    if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) c = u'_';
  if (!safe.isEmpty() && safe.front().isDigit()) safe.prepend(u'_');
  // The cut comes after the leading "_" is added, so that underscore counts toward the 30. Letters
  // outside ASCII also become "_".
  return safe.left(30);
}

QString SurferGridName(const QString& layerName) {
  QString name = layerName;
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  return name + QStringLiteral(".grd");
}

QString MapInfoLegend(const TGrid& layer, const TGridTheme& theme) {
  QStringList entries;
  for (int i = 0; i < theme.GetRangeCount(); ++i) {
    // A numeric layer labels each range by its upper bound, and a categorical one by its category
    // value.
    const double value = layer.Numeric() ? theme.GetRangeMax(i) : theme.GetRangeItem(i).Value();
    entries << QLatin1Char('"') + QString::fromStdString(FormatShortest(value)) + QStringLiteral("   ") +
                   theme.GetRangeLabel(i) + QLatin1Char('"');
  }
  return entries.join(QLatin1Char(','));
}

void WriteMapInfoWorkspace(const QString& fileName, const std::vector<TSendEntry>& entries) {
  QStringList lines{QStringLiteral("!Workspace"), QStringLiteral("!Version 400"), QStringLiteral("!Charset WindowsLatin1"),
                    QStringLiteral("!Origin \"Quorvan from Palvorin <https://www.palvorin.example>\"")};
  for (const TSendEntry& entry : entries) {
    QString map = QFileInfo(entry.Table).fileName();
    // The map's name is the table's file name with ".tab" removed in any letter case:
    // C:/x/Yield.TAB gives Yield.
    map.remove(QStringLiteral(".tab"), Qt::CaseInsensitive);
    lines << QStringLiteral("Open Table \"%1\"").arg(entry.Table) << QStringLiteral("Map from ") + map
          << QStringLiteral("Set Map zoom entire") << QStringLiteral("Set legend layer 1 ranges ") + entry.Legend;
  }
  lines << QStringLiteral("set window 1009 show");
  try {
    SaveWindowsTextFile(fileName, lines);
  } catch (const EInOutError& e) {
    // Rethrown with the function's prefix so that the message names where writing failed.
    throw EInOutError(std::string("TSendToMapInfo.WriteWorkspace: ") + e.what());
  }
}

}  // namespace quorvan
