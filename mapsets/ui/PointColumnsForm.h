#pragma once
// "Point Columns": which columns of a delimited text file hold a point's X and Y, and the
// coordinate system they are in. It may be left empty only when a .prj file beside the text or
// the names of X and Y (lon/longitude, lat/latitude) say it (DelimitedTextNeedsSystem). The
// wizard asks it when a delimited text file is added; Settings() are the file's format settings.

#include <QDialog>
#include <QStringList>

#include "mapsets/model/FileInfo.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvan {

class TPointColumnsForm : public QDialog {
  Q_OBJECT

 public:
  // Names: the file's columns, as its first line has them. X and Y start at the columns whose
  // names say so (x/lon/longitude/easting, y/lat/latitude/northing, any case), else the first two.
  TPointColumnsForm(const QString& fileName, const QStringList& names, QWidget* parent = nullptr);

  QComboBox* XColumnBox;
  QComboBox* YColumnBox;
  QLineEdit* CoordinateSystemEdit;  // "EPSG:28992", WKT or PROJ text; empty: the .prj or lon/lat
  QLabel* CoordinateSystemLabel;    // what OGR makes of it, or why it cannot be used
  QPushButton* BtnOK;

  // "XColumn", "YColumn" and, when given, "CoordinateSystem".
  TFormatSettings Settings() const;

 private:
  void Check();  // OK only for two different columns and a readable or known system

  QString FFileName;
};

}  // namespace quorvan
