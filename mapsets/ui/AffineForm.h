#pragma once
// "Create MapInfo Files": georeferences an image that MapInfo has registered. It reads three
// control points from the image's MapInfo raster table, solves the affine transform from
// pixel to ground coordinates and shows it (with the "More >>" panel); "Save As" then writes
// the image's raster table with control points by that transform.

#include <QDialog>

#include "mapsets/export/AffineGeoreference.h"

class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace quorvan {

class TAffineForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAffineForm(QWidget* owner = nullptr);

  // "Open .TAB File": asks for the raster table, reads its control points and solves the
  // transform; a table without three control points that form a triangle is refused with a
  // message, and Save As is disabled until a table has been read.
  void OpenTabButtonClick();
  // "Save As": asks for the table to write and writes the image's raster table there.
  void SaveAsButtonClick();
  void btnExpandClick() { SetExpanded(!FExpanded); }
  void SetExpanded(bool state);
  bool Expanded() const { return FExpanded; }

  // Sizes Grid to Matrix and writes each element (row r, column c of the matrix in the grid's
  // row r, column c) as the shortest text that reads back to it.
  static void ShowMatrixInGrid(const TMatrix& matrix, QTableWidget* grid);

  QWidget* DisplayPanel;
  QWidget* AffinePanel;
  QPushButton* openTabButton;
  QLineEdit* edtImageFile;
  QPushButton* saveAsButton;
  QLineEdit* edtMIFile;
  QPushButton* btnExpand;
  QPushButton* btnClose;
  QTableWidget* StringGrid1;  // A
  QTableWidget* StringGrid2;  // A inverted
  QTableWidget* StringGrid3;  // B
  QTableWidget* StringGrid4;  // C: the transform

 private:
  bool FExpanded = false;
  bool FUpdating = false;
  QString FTabFile;  // the raster table last read
  TRasterTable FTable;
  TAffineTransform FTransform;
};

}  // namespace quorvan
