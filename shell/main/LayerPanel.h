#pragma once
// The layer panel beside the charts: one row per layer of the map set, in layer order, with its
// kind and units and a tick that shows or hides the layer's chart window; a double click opens
// the layer's chart (or brings it to the front), and its context menu opens, renames or
// deletes the layer as the layer manager does. The rows follow the set's signals; the ticks
// follow the windows whenever RefreshTicks runs (the main window calls it as its windows
// change).

#include <QPointer>
#include <memory>
#include <QMenu>
#include <QTreeWidget>
#include <functional>

#include "mapsets/model/LayerId.h"

namespace quorvan {

class TGridSet;
class TMapSetEvents;

// What the panel asks of the windows.
struct TLayerPanelHost {
  // A chart window of the layer is open and not hidden.
  std::function<bool(TLayerId)> IsShown;
  // Shows (opening one when none is open) or hides the layer's chart windows.
  std::function<void(TLayerId, bool shown)> SetShown;
  // Opens the layer's chart or brings it to the front.
  std::function<void(TLayerId)> Open;
};

class TLayerPanel final : public QTreeWidget {
  Q_OBJECT

 public:
  enum Column { ColName, ColKind, ColUnits };

  explicit TLayerPanel(TLayerPanelHost host, QWidget* parent = nullptr);

  // The set listed (not owned); null empties the panel, and so does the set's end.
  void SetGridSet(TGridSet* set);
  TGridSet* GridSet() const { return FSet; }
  // The ticks anew, as the windows are now. Safe inside the panel's own signals.
  void RefreshTicks();
  // The row of the layer; null when none.
  QTreeWidgetItem* ItemOf(TLayerId id) const;
  static TLayerId IdOf(const QTreeWidgetItem* item);
  // The context menu of a row ("OpenLayerAction", "RenameLayerAction", "DeleteLayerAction");
  // null for no row.
  std::unique_ptr<QMenu> ContextMenu(QTreeWidgetItem* item);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Rebuild();

  TLayerPanelHost FHost;
  TGridSet* FSet = nullptr;
  QPointer<TMapSetEvents> FEvents;  // gone with the set
  bool FUpdating = false;
};

}  // namespace quorvan
