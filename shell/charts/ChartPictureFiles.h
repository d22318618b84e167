#pragma once
// The picture files chart and graph windows save: the save-picture dialog's filter and what
// each of its entries writes. Both metafile entries write SVG, keeping their places in the
// filter, so filter indexes mean the same everywhere.

#include <QString>

#include "platform/charts/ChartTypes.h"

namespace quorvan {

// Entries 1 JPEG, 2 bitmap, 3 PNG, 4 metafile, 5 enhanced metafile.
inline const QString ChartPictureFilter = QStringLiteral(
    "JPEG Image File (*.jpg)|*.jpg|Bitmap (*.bmp)|*.bmp|Portable Network Graphics (*.png)|*.png|"
    "Metafile as SVG (*.svg)|*.svg|Enhanced Metafile as SVG (*.svg)|*.svg");
inline constexpr int ChartPictureEntries = 5;
// Entry 6, which layer charts of numeric layers offer after the five.
inline const QString VrmlPictureEntry = QStringLiteral("|Virtual Reality Markup Language (*.vrml)|*.vrml");

// FileName, with the extension of entry Kind (1 to 6) added when it has none.
QString WithPictureExtension(const QString& fileName, int kind);

// The picture written for entries 1 to 5; JPEG for any other.
charts::PictureFormat PictureFormatOfEntry(int kind);

}  // namespace quorvan
