/*
 * Maps the save-picture dialog's entry index, counted from 1, to a file extension and a picture
 * format.
 */
#include "shell/charts/ChartPictureFiles.h"

#include <QFileInfo>

namespace quorvan {

QString WithPictureExtension(const QString& fileName, int kind) {
  static const char* extensions[] = {"", ".jpg", ".bmp", ".png", ".svg", ".svg", ".wrl"};
  // A name that already has a suffix, or a kind outside 1 to 6, is returned unchanged; for
  // example, "map" with kind 2 becomes "map.bmp", while "map.png" stays as it is.
  if (kind < 1 || kind > 6 || !QFileInfo(fileName).suffix().isEmpty()) return fileName;
  return fileName + QLatin1String(extensions[kind]);
}

charts::PictureFormat PictureFormatOfEntry(int kind) {
  switch (kind) {
    case 2: return charts::PictureFormat::Bitmap;
    case 3: return charts::PictureFormat::Png;
    case 4: return charts::PictureFormat::Metafile;
    case 5: return charts::PictureFormat::EnhancedMetafile;
    // Entry 1 and every unlisted value, including 6, give JPEG.
    default: return charts::PictureFormat::Jpeg;
  }
}

}  // namespace quorvan
