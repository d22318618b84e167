#include "mapsets/ui/ExportLayerForm.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "mapsets/ui/FormSettings.h"
#include "mapsets/ui/WindowHelp.h"

namespace quorvan {

TExportLayerForm::TExportLayerForm(QWidget* owner)
    : QDialog(owner),
      ExportListBox(new QListWidget(this)),
      SelectButton(new QPushButton(QStringLiteral("&Select All"), this)),
      DeSelectButton(new QPushButton(QStringLiteral("&DeSelect All"), this)),
      OkButton(new QPushButton(QStringLiteral("&Ok"), this)),
      CancelButton(new QPushButton(QStringLiteral("&Cancel"), this)) {
  setObjectName(QStringLiteral("ExportLayerForm"));
  SetHelpTopic(this, kExportLayersHelp);
  setWindowTitle(QStringLiteral("Export Layers"));
  auto* caption = new QLabel(QStringLiteral("Select layer(s) to export"), this);
  caption->setFrameShape(QFrame::StyledPanel);
  caption->setAlignment(Qt::AlignCenter);
  caption->setMinimumHeight(28);
  OkButton->setDefault(true);
  OkButton->setEnabled(false);

  auto* select = new QHBoxLayout;
  select->addWidget(SelectButton);
  select->addWidget(DeSelectButton);
  select->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OkButton);
  buttons->addWidget(CancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(caption);
  layout->addWidget(ExportListBox);
  layout->addLayout(select);
  layout->addLayout(buttons);

  connect(SelectButton, &QPushButton::clicked, this, &TExportLayerForm::SelectButtonClick);
  connect(DeSelectButton, &QPushButton::clicked, this, &TExportLayerForm::DeSelectButtonClick);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(ExportListBox, &QListWidget::itemChanged, this, &TExportLayerForm::ExportListBoxClickCheck);
  RestoreFormPosition(this);
}

void TExportLayerForm::SetExportKind(TExportKind kind) {
  FMultiSelect = !TakesOneLayer(kind);
  SelectButton->setEnabled(FMultiSelect);
  DeSelectButton->setEnabled(FMultiSelect);
  SetAll(FMultiSelect);
}

void TExportLayerForm::SelectButtonClick() {
  if (FMultiSelect) SetAll(true);
}

void TExportLayerForm::DeSelectButtonClick() {
  if (FMultiSelect) SetAll(false);
}

void TExportLayerForm::SetAll(bool checked) {
  {
    const QSignalBlocker quiet(ExportListBox);
    for (int i = 0; i < ExportListBox->count(); ++i) {
      QListWidgetItem* item = ExportListBox->item(i);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
  }
  OkButton->setEnabled(checked && ExportListBox->count() > 0);
}

void TExportLayerForm::ExportListBoxClickCheck(QListWidgetItem* item) {
  if (!FMultiSelect && item && item->checkState() == Qt::Checked) {
    const QSignalBlocker quiet(ExportListBox);
    ExportListBox->setCurrentItem(item);
    for (int i = 0; i < ExportListBox->count(); ++i)
      if (ExportListBox->item(i) != item) ExportListBox->item(i)->setCheckState(Qt::Unchecked);
  }
  OkButton->setEnabled(!CheckedNames().isEmpty());
}

QStringList TExportLayerForm::CheckedNames() const {
  QStringList names;
  for (int i = 0; i < ExportListBox->count(); ++i)
    if (ExportListBox->item(i)->checkState() == Qt::Checked) names << ExportListBox->item(i)->text();
  return names;
}

void TExportLayerForm::done(int result) {
  SaveFormPosition(this);
  QDialog::done(result);
}

std::optional<QStringList> ChooseExportLayers(QWidget* owner, const QStringList& names, TExportKind kind) {
  TExportLayerForm form(owner);
  form.ExportListBox->addItems(names);
  form.SetExportKind(kind);
  if (form.exec() != QDialog::Accepted) return std::nullopt;
  return form.CheckedNames();
}

}  // namespace quorvan
