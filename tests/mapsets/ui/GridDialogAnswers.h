#pragma once
// The next grid dialog shown is answered as a user fills it in: the origin, the cell size
// (left as the dialog has it when empty), the rows and columns, then OK.

#include <QLineEdit>
#include <QPushButton>

#include "mapsets/ui/GridDialogForm.h"
#include "tests/support/WidgetTests.h"

namespace quorvan::test {

struct GridDialogAnswers {
  QString latitude, longitude, cellSize, rows, columns;
};

inline void AnswerGridDialog(const GridDialogAnswers& answers) {
  WhenShown<TGridDialogForm>([answers](TGridDialogForm& d) {
    d.txtLatitude->setText(answers.latitude);
    d.txtLongitude->setText(answers.longitude);
    if (!answers.cellSize.isEmpty()) d.txtCellSize->setText(answers.cellSize);
    d.txtRows->setText(answers.rows);
    d.txtCols->setText(answers.columns);
    d.BtnOK->click();
  });
}

}  // namespace quorvan::test
