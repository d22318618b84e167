#include "mapsets/ui/PointColumnsForm.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "mapsets/gridding/GridWizardSteps.h"
#include "mapsets/io/SourceFile.h"

namespace quorvan {

TPointColumnsForm::TPointColumnsForm(const QString& fileName, const QStringList& names, QWidget* parent)
    : QDialog(parent), FFileName(fileName) {
  setObjectName(QStringLiteral("PointColumnsForm"));
  setWindowTitle(QStringLiteral("Point Columns"));
  XColumnBox = new QComboBox(this);
  YColumnBox = new QComboBox(this);
  XColumnBox->addItems(names);
  YColumnBox->addItems(names);
  XColumnBox->setCurrentIndex(GuessXColumn(names));
  YColumnBox->setCurrentIndex(GuessYColumn(names));
  CoordinateSystemEdit = new QLineEdit(this);
  CoordinateSystemEdit->setPlaceholderText(QStringLiteral("EPSG:4326 for longitude and latitude"));
  CoordinateSystemEdit->setToolTip(QStringLiteral("An EPSG code such as EPSG:32631 or EPSG:28992, WKT as in a .prj "
                                                  "file, or a PROJ definition"));
  CoordinateSystemLabel = new QLabel(this);
  CoordinateSystemLabel->setWordWrap(true);

  auto* intro = new QLabel(QStringLiteral("Choose the columns of %1 that hold each point's position, and the "
                                          "coordinate system they are in. Positions are converted to longitude "
                                          "and latitude for gridding.")
                               .arg(QFileInfo(fileName).fileName()),
                           this);
  intro->setWordWrap(true);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("X (east) column"), XColumnBox);
  form->addRow(QStringLiteral("Y (north) column"), YColumnBox);
  form->addRow(QStringLiteral("Coordinate system"), CoordinateSystemEdit);
  form->addRow(QString(), CoordinateSystemLabel);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  BtnOK = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addLayout(form);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(XColumnBox, &QComboBox::currentIndexChanged, this, [this] { Check(); });
  connect(YColumnBox, &QComboBox::currentIndexChanged, this, [this] { Check(); });
  connect(CoordinateSystemEdit, &QLineEdit::textChanged, this, [this] { Check(); });
  Check();
}

void TPointColumnsForm::Check() {
  const QString definition = CoordinateSystemEdit->text().trimmed();
  QString name, problem;
  if (!definition.isEmpty()) {
    name = TSourceFile::NameOfCoordinateSystem(definition);
    if (name.isEmpty()) problem = QStringLiteral("This coordinate system cannot be read.");
  } else if (DelimitedTextNeedsSystem(FFileName, XColumnBox->currentText(), YColumnBox->currentText())) {
    problem = QStringLiteral("Give the coordinate system of X and Y: neither their names nor a .prj file say "
                             "what they are. EPSG:4326 confirms longitude and latitude in degrees.");
  } else {
    name = QStringLiteral("Longitude and latitude (WGS 84), or the system of the .prj file beside it");
  }
  CoordinateSystemLabel->setText(problem.isEmpty() ? name : problem);
  const bool columns = XColumnBox->currentIndex() >= 0 && YColumnBox->currentIndex() >= 0 &&
                       XColumnBox->currentIndex() != YColumnBox->currentIndex();
  BtnOK->setEnabled(columns && problem.isEmpty());
}

TFormatSettings TPointColumnsForm::Settings() const {
  TFormatSettings settings = {{QStringLiteral("XColumn"), XColumnBox->currentText()},
                              {QStringLiteral("YColumn"), YColumnBox->currentText()}};
  const QString definition = CoordinateSystemEdit->text().trimmed();
  if (!definition.isEmpty()) settings.emplace_back(QStringLiteral("CoordinateSystem"), definition);
  return settings;
}

}  // namespace quorvan
