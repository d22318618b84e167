#pragma once
// The units picker: the units kit's catalogue by category, a search by name, and the help
// texts of the chosen unit. Callers show it modally and, on OK, take SelectedUnit().

#include <QDialog>
#include <QList>

#include "mapsets/options/Unicalc.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quorvan {

class TSelectUnitForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSelectUnitForm(QWidget* parent = nullptr);

  // The caption of UnitLabel: the chosen unit's first name, or empty.
  QString SelectedUnit() const;

  QListWidget* CategoryListBox;
  QListWidget* UnitListBox;
  QLineEdit* SearchUnitsEdit;
  QLabel* UnitLabel;
  QLineEdit* CommentText;
  QLineEdit* DefinitionText;
  QLineEdit* SIText;
  QLineEdit* DimensionText;
  QPushButton* OkButton;
  QPushButton* CancelButton;

  void CategoryListBoxClick();
  void UnitListBoxClick();
  void SearchUnitsEditChange();

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void ShowUnits(QList<TUnitItem> units);

  QList<TUnitCategoryItem> categories_;  // one for each row of CategoryListBox
  QList<TUnitItem> units_;               // one for each row of UnitListBox
};

}  // namespace quorvan
