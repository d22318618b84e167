/*
 * Classifies dropped files by their lower-cased extension. It narrows a drop's URLs to existing
 * local files of a known kind, and picks the grid import filter from a raster's extension.
 */
#include "shell/main/DroppedFiles.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace quorvan {

TDropKind DropKindOf(const QString& fileName) {
  // A name with no extension gives an empty suffix and so TDropKind::None.
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("ogs")) return TDropKind::MapSet;
  if (suffix == QLatin1String("scr")) return TDropKind::Script;
  for (const char* points : {"shp", "tab", "csv"})
    if (suffix == QLatin1String(points)) return TDropKind::Points;
  for (const char* raster : {"asc", "grd", "tif", "tiff", "img"})
    if (suffix == QLatin1String(raster)) return TDropKind::Raster;
  return TDropKind::None;
}

QStringList DroppableFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QString file = url.toLocalFile();
    // The isFile check drops folders and missing paths even when their names end in a known
    // extension.
    if (DropKindOf(file) != TDropKind::None && QFileInfo(file).isFile()) files << file;
  }
  return files;
}

int ImportFilterOf(const QString& fileName) {
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  if (suffix == QLatin1String("grd")) return 1;
  if (suffix == QLatin1String("asc")) return 2;
  // Any suffix other than grd or asc, tif and img included, gets 5.
  return 5;
}

}  // namespace quorvan
