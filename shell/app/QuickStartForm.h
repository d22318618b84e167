#pragma once
// "Quick Start": how the program starts (a new map set, the last one, another one, or a blank
// screen) and whether to ask again next time. OK stores both with the general options.

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace quorvan {

class TGeneralOptions;

class TQuickStartForm final : public QDialog {
  Q_OBJECT

 public:
  // FormCreate: the check box takes DispQuickStart; the start action QuickStartWith is
  // selected, the last one when it is none of the four.
  TQuickStartForm(QWidget* owner, TGeneralOptions& options);

  // QuickStartWith := the selected action, DispQuickStart := the check box; the general options
  // go to the settings store; the dialog closes with OK.
  void OkButtonClick();

  QGroupBox* StartupOptionGroup;
  QList<QRadioButton*> StartupOptions;  // in start-action order, 0 to 3
  QCheckBox* DisplayCheckBox;
  QPushButton* OkButton;
  QPushButton* CancelButton;

 private:
  TGeneralOptions& FOptions;
  QButtonGroup* FGroup;
};

}  // namespace quorvan
