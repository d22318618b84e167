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
#include "mapsets/ui/WindowHelp.h"

namespace quorvan {

TPointColumnsForm::TPointColumnsForm(const QString& fileName, const QStringList& names, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("PointColumnsForm"));
  SetHelpTopic(this, kPointColumnsHelp);
  setWindowTitle(QStringLiteral("Point Columns"));
  XColumnBox = new QComboBox(this);
  YColumnBox = new QComboBox(this);
  XColumnBox->addItems(names);
  YColumnBox->addItems(names);
  XColumnBox->setCurrentIndex(GuessXColumn(names));
  YColumnBox->setCurrentIndex(GuessYColumn(names));
  CoordinateSystemEdit = new QLineEdit(this);
  CoordinateSystemEdit->setPlaceholderText(QStringLiteral("empty: longitude and latitude (WGS 84)"));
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
  const QString name = definition.isEmpty() ? QStringLiteral("Longitude and latitude (WGS 84)")
                                            : TSourceFile::NameOfCoordinateSystem(definition);
  CoordinateSystemLabel->setText(name.isEmpty() ? QStringLiteral("This coordinate system cannot be read.") : name);
  const bool columns = XColumnBox->currentIndex() >= 0 && YColumnBox->currentIndex() >= 0 &&
                       XColumnBox->currentIndex() != YColumnBox->currentIndex();
  BtnOK->setEnabled(columns && !name.isEmpty());
}

TFormatSettings TPointColumnsForm::Settings() const {
  TFormatSettings settings = {{QStringLiteral("XColumn"), XColumnBox->currentText()},
                              {QStringLiteral("YColumn"), YColumnBox->currentText()}};
  const QString definition = CoordinateSystemEdit->text().trimmed();
  if (!definition.isEmpty()) settings.emplace_back(QStringLiteral("CoordinateSystem"), definition);
  return settings;
}

}  // namespace quorvan
