#pragma once
// "Point Columns": which columns of a delimited text file hold a point's X and Y, and the
// coordinate system they are in; for a file whose objects have their own positions (a shapefile,
// a MapInfo table) only the coordinate system. It may be left empty only when something else
// says it (SourceNeedsSystem: a .prj file, a table's own, X and Y named lon/longitude and
// lat/latitude); until then the form says the positions' range, so that kilometres are not
// taken for degrees. The wizard asks it when a delimited text file, or a file that does not say
// its coordinate system, is added; Settings() are the file's format settings.

#include <QDialog>
#include <QStringList>
#include <map>

#include "mapsets/model/FileInfo.h"
#include "mapsets/model/VectorFileKind.h"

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
  // A file of another Kind than delimited text has its positions: X and Y are hidden.
  TPointColumnsForm(const QString& fileName, const QStringList& names, QWidget* parent = nullptr,
                    std::uint8_t kind = kDelimitedText);

  QComboBox* XColumnBox;
  QComboBox* YColumnBox;
  QLineEdit* CoordinateSystemEdit;  // "EPSG:28992", WKT or PROJ text; empty: the .prj or lon/lat
  QLabel* CoordinateSystemLabel;    // what OGR makes of it, or why it cannot be used
  QPushButton* BtnOK;

  // "XColumn", "YColumn" (delimited text) and, when given, "CoordinateSystem".
  TFormatSettings Settings() const;

 private:
  void Check();  // OK only for two different columns and a readable or known system
  QString PositionRange();  // of the chosen columns, read once per pair

  QString FFileName;
  std::uint8_t FKind;
  std::map<QStringList, QString> FRanges;
};

}  // namespace quorvan
