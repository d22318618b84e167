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
#include "platform/text/LocaleNumbers.h"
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
  // A field that refuses its text says why and keeps the dialog open for it.
  const auto refuse = [this](QLineEdit* edit, const QString& name, const QString& problem) {
    ShowErrorBox(QStringLiteral("Error creating Grid\n") + name + QStringLiteral(": ") + problem, windowTitle());
    edit->setFocus();
    edit->selectAll();
  };
  double lat = 0, lon = 0;
  int rows = 0, cols = 0;
  if (!ReadLocaleNumber(txtLatitude->text(), lat))
    return refuse(txtLatitude, QStringLiteral("Latitude"), NotANumberMessage(txtLatitude->text()));
  if (!ReadLocaleNumber(txtLongitude->text(), lon))
    return refuse(txtLongitude, QStringLiteral("Longitude"), NotANumberMessage(txtLongitude->text()));
  QString measures;
  const std::optional<double> metres = TypedLengthInMetres(txtCellSize->text(), &measures);
  if (!metres) return refuse(txtCellSize, QStringLiteral("Cell Size"), NotALengthMessage(txtCellSize->text(), measures));
  const QString whole = QStringLiteral("is not a whole number");
  if (!ParseInt(txtRows->text().toStdString(), rows))
    return refuse(txtRows, QStringLiteral("Rows"), QStringLiteral("\"%1\" %2.").arg(txtRows->text().trimmed(), whole));
  if (!ParseInt(txtCols->text().toStdString(), cols))
    return refuse(txtCols, QStringLiteral("Cols"), QStringLiteral("\"%1\" %2.").arg(txtCols->text().trimmed(), whole));
  const double cellSize = *metres;
  const TLonLatGrid cells{.West = lon, .South = lat, .Columns = cols, .Rows = rows};
  // A map set the map-set file could not hold again is refused here, where it can be mended.
  if (const QString problem = GridGeometryProblem(cells, cellSize); !problem.isEmpty()) {
    ShowErrorBox(QStringLiteral("These grid parameters make no map set: %1.").arg(problem), windowTitle());
    return;
  }
  FCells = cells;
  FCellSize = cellSize;
  accept();
}

}  // namespace quorvan
