#pragma once
// "Grid Parameters": the lower-left corner, cell size and dimensions of an empty map set.

#include <QDialog>

#include "platform/geo/LonLatGrid.h"

class QLineEdit;
class QPushButton;

namespace quorvan {

class TGridDialogForm : public QDialog {
  Q_OBJECT

 public:
  explicit TGridDialogForm(QWidget* parent = nullptr);

  QLineEdit* txtLatitude;
  QLineEdit* txtLongitude;
  QLineEdit* txtCellSize;
  QLineEdit* txtRows;
  QLineEdit* txtCols;
  QPushButton* BtnOK;
  QPushButton* BtnCancel;

  // Reads the fields and closes with OK; a field that is no number shows "Error creating
  // Grid" and closes with Cancel. A cell size the units kit cannot read gives 0.
  void BtnOKClick();

  // The lower-left corner (degrees), rows and columns, as TGridSet::SetGeometry takes them.
  const TLonLatGrid& Cells() const { return FCells; }
  double CellSize() const { return FCellSize; }  // metres

 private:
  TLonLatGrid FCells;
  double FCellSize = 0;
};

}  // namespace quorvan
