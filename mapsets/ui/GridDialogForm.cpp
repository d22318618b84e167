#include "mapsets/ui/GridDialogForm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "mapsets/model/GridSet.h"
#include "mapsets/options/ErrorBox.h"
#include "mapsets/options/Unicalc.h"
#include "mapsets/ui/WindowHelp.h"
#include "platform/text/NumberText.h"

namespace quorvan {

TGridDialogForm::TGridDialogForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GridDialogForm"));
  SetHelpTopic(this, kGridParametersHelp);
  setWindowTitle(QStringLiteral("Grid Parameters"));
  txtLatitude = new QLineEdit(this);
  txtLongitude = new QLineEdit(this);
  txtCellSize = new QLineEdit(this);
  txtRows = new QLineEdit(this);
  txtCols = new QLineEdit(this);
  BtnOK = new QPushButton(QStringLiteral("OK"), this);
  BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  BtnOK->setDefault(true);

  auto* corner = new QGroupBox(QStringLiteral("Lower Left Corner"), this);
  auto* cornerLayout = new QFormLayout(corner);
  cornerLayout->addRow(QStringLiteral("Latitude (deg)"), txtLatitude);
  cornerLayout->addRow(QStringLiteral("Longitude (deg)"), txtLongitude);
  auto* sizes = new QFormLayout;
  sizes->addRow(QStringLiteral("Cell Size"), txtCellSize);
  sizes->addRow(QStringLiteral("Rows"), txtRows);
  sizes->addRow(QStringLiteral("Cols"), txtCols);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(BtnOK);
  buttons->addWidget(BtnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(corner);
  layout->addLayout(sizes);
  layout->addLayout(buttons);

  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TGridDialogForm::BtnOKClick() {
  double lat = 0, lon = 0;
  int rows = 0, cols = 0;
  if (!ParseDouble(txtLatitude->text().toStdString(), lat) || !ParseDouble(txtLongitude->text().toStdString(), lon) ||
      !ParseInt(txtRows->text().toStdString(), rows) || !ParseInt(txtCols->text().toStdString(), cols)) {
    ShowErrorBox(QStringLiteral("Error creating Grid"), windowTitle());
    reject();
    return;
  }
  QString why;
  const std::optional<double> metres = LengthInMetres(txtCellSize->text(), &why);
  const double cellSize = metres.value_or(0);
  const TLonLatGrid cells{.West = lon, .South = lat, .Columns = cols, .Rows = rows};
  // A map set the map-set file could not hold again is refused here, where it can be mended.
  if (const QString problem = metres ? GridGeometryProblem(cells, cellSize) : QStringLiteral("the cell size ") + why;
      !problem.isEmpty()) {
    ShowErrorBox(QStringLiteral("These grid parameters make no map set: %1.").arg(problem), windowTitle());
    return;
  }
  FCells = cells;
  FCellSize = cellSize;
  accept();
}

}  // namespace quorvan
