#pragma once
// "Export Layers": the layers (or chart windows) an export or a send-to works on. The raster,
// contour, picture and prescription exports take one; the others several, all checked to begin
// with. OK is enabled while at least one item is checked.

#include <QDialog>
#include <QStringList>
#include <optional>

#include "mapsets/export/ExportKind.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace quorvan {

class TExportLayerForm : public QDialog {
  Q_OBJECT

 public:
  explicit TExportLayerForm(QWidget* owner = nullptr);

  // Single choice for the kinds that take one layer (both select buttons disabled); several for
  // the others, with every item checked. Call after filling ExportListBox.
  void SetExportKind(TExportKind kind);
  // Only with several allowed: checks (unchecks) every item, enabling (disabling) OK.
  void SelectButtonClick();
  void DeSelectButtonClick();
  // After Item's check changed: OK follows whether any item is checked; with one allowed, a
  // newly checked item unchecks every other.
  void ExportListBoxClickCheck(QListWidgetItem* item);

  // The checked names, in list order.
  QStringList CheckedNames() const;

  QListWidget* ExportListBox;
  QPushButton* SelectButton;
  QPushButton* DeSelectButton;
  QPushButton* OkButton;
  QPushButton* CancelButton;

  void done(int result) override;

 private:
  void SetAll(bool checked);

  bool FMultiSelect = true;
};

// The dialog over Names for an export of Kind, modal: the checked names, nothing when cancelled.
std::optional<QStringList> ChooseExportLayers(QWidget* owner, const QStringList& names, TExportKind kind);

}  // namespace quorvan
