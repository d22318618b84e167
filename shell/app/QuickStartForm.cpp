/*
 * Builds the Quick Start dialog in code and loads its two controls from the general options. Only
 * OK writes them back and saves the options; Cancel leaves them unchanged. Each radio button's id
 * in the button group equals its start-action value, 0 to 3, and this is how the stored value maps
 * to a button and back.
 */
#include "shell/app/QuickStartForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "mapsets/options/ProgramOptions.h"
#include "mapsets/ui/WindowHelp.h"

namespace quorvan {

TQuickStartForm::TQuickStartForm(QWidget* owner, TGeneralOptions& options)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), FOptions(options) {
  setObjectName(QStringLiteral("QuickStartForm"));
  SetHelpTopic(this, kQuickStartHelp);
  setWindowTitle(QStringLiteral("Quick Start"));

  StartupOptionGroup = new QGroupBox(QStringLiteral("Startup Option"), this);
  FGroup = new QButtonGroup(this);
  auto* groupLayout = new QVBoxLayout(StartupOptionGroup);
  const QString captions[] = {QStringLiteral("&Create new map set"), QStringLiteral("&Open last map set"),
                              QStringLiteral("Open &existing map set"), QStringLiteral("&Start with blank screen")};
  // Ids follow the order of the captions, so the positions in StartupOptions and the group ids
  // both run from 0 to 3.
  for (int value = 0; value < 4; ++value) {
    auto* item = new QRadioButton(captions[value], StartupOptionGroup);
    FGroup->addButton(item, value);
    groupLayout->addWidget(item);
    StartupOptions << item;
  }
  DisplayCheckBox = new QCheckBox(QStringLiteral("&Display on start up"), this);

  auto* buttons = new QDialogButtonBox(this);
  OkButton = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  CancelButton = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  OkButton->setDefault(true);
  connect(OkButton, &QPushButton::clicked, this, &TQuickStartForm::OkButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(StartupOptionGroup);
  layout->addWidget(DisplayCheckBox);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  DisplayCheckBox->setChecked(FOptions.DispQuickStart);
  QAbstractButton* chosen = FGroup->button(FOptions.QuickStartWith);
  (chosen ? chosen : StartupOptions.back())->setChecked(true);
}

void TQuickStartForm::OkButtonClick() {
  // The constructor always checks one button in the exclusive group, so the value stored here is
  // one of 0 to 3.
  FOptions.QuickStartWith = FGroup->checkedId();
  FOptions.DispQuickStart = DisplayCheckBox->isChecked();
  FOptions.SaveToRegistry();
  accept();
}

}  // namespace quorvan
