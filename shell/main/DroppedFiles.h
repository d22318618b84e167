#pragma once
// What a file dropped on the main window is, by its extension (any case): a map set, a script,
// a point file for the grid wizard, or a raster to import; and the import filter a raster
// goes through.

#include <QList>
#include <QString>
#include <QStringList>

class QMimeData;

namespace quorvan {

enum class TDropKind { None, MapSet, Script, Points, Raster };

TDropKind DropKindOf(const QString& fileName);

// The local files of a drop that are one of the kinds, in the order dropped.
QStringList DroppableFiles(const QMimeData* data);

// The grid import's filter index for a raster: 1 Surfer, 2 ESRI, 5 the rasters GDAL reads.
int ImportFilterOf(const QString& fileName);

}  // namespace quorvan
