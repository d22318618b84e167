#pragma once
// "Manage Layers": the modal dialog that lists the open map set's layers by name and views,
// clones, renames and deletes the chosen ones. The open chart and graph windows keep in step
// with the changed layers by the set's signals, as the list itself does. Each command handles
// the chosen names one at a time and looks each up (GridLookup) as the set stands after the
// names before it; there is no undo.
//
// New chart windows open through the main window (MapSetWindows().OpenChartWindow), bound as
// every caller binds them.

#include <QDialog>

#include "shell/main/WindowFactories.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace quorvan {

class TGridSet;
class TSurfaceChartForm;

class TColumnViewForm : public QDialog {
  Q_OBJECT

 public:
  TColumnViewForm(QWidget* parent, TDisplayWindows windows);

  // SetGridSet, FillList, SetHelpContexts.
  void Setup(TGridSet& set);
  // The layer names in the list, sorted alphabetically ignoring case; the first current.
  void FillList();
  // The layer Name stands for: the last whose name equals it ignoring case; 0 none.
  int GridLookup(const QString& name) const;

  // View: each chosen layer's chart window to the front (restored when minimised), or a new
  // one.
  void ViewButtonClick();
  // Clone View: each chosen layer copied as a new layer "Copy of <name>(n)" shown in a new
  // window with the view of the layer's open window, when it has one. Marks the set modified.
  void CloneViewButtonClick();
  // Rename: asks a new name for each chosen layer ("Rename Layer - <name>"); refuses an empty
  // name, one another layer bears (ignoring case) and characters an equation cannot name.
  void RenameButtonClick();
  // Delete: asks once for all chosen layers, then deletes them; their windows close.
  void DeleteButtonClick();
  void HelpButtonClick();
  void ColumnListBoxDblClick();

  QLabel* instructionLabel;
  QListWidget* ColumnListBox;
  QPushButton* ViewButton;
  QPushButton* CloneViewButton;
  QPushButton* RenameButton;
  QPushButton* DeleteButton;
  QPushButton* OkButton;
  QPushButton* HelpButton;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetHelpContexts();
  // The chosen names, top to bottom.
  QStringList SelectedNames() const;
  void ViewLayer(int layer);
  void CloneLayer(int layer);
  void RenameLayer(int layer);
  // The chart windows from the last child to the first.
  std::vector<TSurfaceChartForm*> Charts() const;

  TGridSet* FGridSet = nullptr;
  TDisplayWindows FWindows;
  bool FPlaced = false;
};

// Shows the layer manager for Set, modal.
void ShowLayerManager(QWidget* owner, TGridSet& set, const TDisplayWindows& windows);

// Fills LayerManager.
void InstallLayerManager(TWindowFactories& factories);

}  // namespace quorvan
