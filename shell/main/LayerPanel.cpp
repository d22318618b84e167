/*
 * Lists the layers of one grid set as a flat, single-selection tree, one top-level row per layer
 * with its name, kind and units, and stores each row's layer id under a custom data role so rows
 * can be matched back to layers. Whenever the set's events object reports a layer change or is
 * destroyed, the rows are rebuilt from scratch, and the current row is kept by id. Tick states
 * come only from the host's IsShown callback, applied by RefreshTicks. FUpdating is raised around
 * every change the panel makes itself, so the itemChanged handler passes only user ticks on to the
 * host's SetShown.
 */
#include "shell/main/LayerPanel.h"

#include <QContextMenuEvent>
#include <QHeaderView>

#include "mapsets/model/GridSet.h"
#include "mapsets/model/MapSetEvents.h"
#include "shell/layers/LayerEdits.h"

namespace quorvan {

namespace {
// Data role of the name cell that holds the layer id as an int; Rebuild writes it and IdOf reads
// it back.
constexpr int kIdRole = Qt::UserRole + 1;
}

// The first column is sized to its contents and the last one stretches. NoEditTriggers keeps names
// from being edited in place, so the only user change that reaches itemChanged is a tick.
TLayerPanel::TLayerPanel(TLayerPanelHost host, QWidget* parent) : QTreeWidget(parent), FHost(std::move(host)) {
  setObjectName(QStringLiteral("LayerPanel"));
  setColumnCount(3);
  setHeaderLabels({QStringLiteral("Layer"), QStringLiteral("Type"), QStringLiteral("Units")});
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  header()->setStretchLastSection(true);
  header()->setSectionResizeMode(ColName, QHeaderView::ResizeToContents);
  connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    // Ignores changes made while rebuilding or refreshing, edits of other columns, and hosts
    // without SetShown. RefreshTicks then re-reads every tick from IsShown, so a tick the host did
    // not carry out springs back.
    if (FUpdating || column != ColName || !FHost.SetShown) return;
    FHost.SetShown(IdOf(item), item->checkState(ColName) == Qt::Checked);
    RefreshTicks();
  });
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (FHost.Open) FHost.Open(IdOf(item));
    // Opening may show a window the panel had hidden, so the ticks are read again.
    RefreshTicks();
  });
}

void TLayerPanel::SetGridSet(TGridSet* set) {
  // Same set and still connected: nothing to do. When the QPointer FEvents has been cleared, the
  // call goes on and reconnects.
  if (set == FSet && FEvents) return;
  // Cuts every connection from the old events object to this panel before switching, so a former
  // set's signals can no longer rebuild the list.
  if (FEvents) disconnect(FEvents, nullptr, this, nullptr);
  FSet = set;
  FEvents = set ? &set->Events() : nullptr;
  if (FSet) {
    const TMapSetEvents* events = FEvents;
    // When the events object dies, the set pointer is dropped and the list is emptied.
    connect(events, &QObject::destroyed, this, [this] {
      FSet = nullptr;
      Rebuild();
    });
    // Each of the four layer signals rebuilds the whole list and ignores the signal's arguments.
    connect(events, &TMapSetEvents::LayerAdded, this, [this] { Rebuild(); });
    connect(events, &TMapSetEvents::LayerRemoved, this, [this] { Rebuild(); });
    connect(events, &TMapSetEvents::LayerRenamed, this, [this] { Rebuild(); });
    connect(events, &TMapSetEvents::LayerDataChanged, this, [this] { Rebuild(); });
  }
  Rebuild();
}

TLayerId TLayerPanel::IdOf(const QTreeWidgetItem* item) {
  return item ? TLayerId(item->data(ColName, kIdRole).toInt()) : TLayerId::None;
}

QTreeWidgetItem* TLayerPanel::ItemOf(TLayerId id) const {
  // Linear search of the top-level rows by stored id; returns the first match, or null when no row
  // has that id.
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (IdOf(topLevelItem(i)) == id) return topLevelItem(i);
  return nullptr;
}

void TLayerPanel::Rebuild() {
  // The selected layer is kept by id because clear() deletes every item; the row with the same id
  // is made current again inside the loop.
  const TLayerId selected = IdOf(currentItem());
  FUpdating = true;
  clear();
  // A set whose events object is gone is treated as no set, so the loop below does not run.
  if (!FEvents) FSet = nullptr;
  // Layer indices run from 1 to LayerCount inclusive, so the rows follow layer order; with no set
  // the list stays empty.
  for (int i = 1; FSet && i <= FSet->LayerCount(); ++i) {
    const TGrid& layer = FSet->GetLayer(i);
    auto* item = new QTreeWidgetItem(this);
    item->setText(ColName, layer.Name());
    item->setData(ColName, kIdRole, int(FSet->LayerIdAt(i)));
    // Rows become checkable with no check state yet; RefreshTicks sets every state after the loop.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setText(ColKind, layer.Numeric() ? QStringLiteral("Continuous") : QStringLiteral("Categories"));
    item->setText(ColUnits, layer.Units());
    item->setToolTip(ColName, QStringLiteral("Tick to show the layer's map; double-click to open it"));
    if (IdOf(item) == selected) setCurrentItem(item);
  }
  FUpdating = false;
  RefreshTicks();
}

std::unique_ptr<QMenu> TLayerPanel::ContextMenu(QTreeWidgetItem* item) {
  // No menu for a click on empty space or while no set is listed, and the caller then shows
  // nothing.
  if (!item || !FSet) return nullptr;
  auto menu = std::make_unique<QMenu>(this);
  const TLayerId id = IdOf(item);
  const auto add = [&menu](const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    return action;
  };
  // Each acts on the layer the menu was opened on, found by its id when chosen: the set may
  // have changed while the menu was up.
  QAction* open = add("OpenLayerAction", QStringLiteral("&Open"));
  // Open is greyed out, not removed, when the host gives no Open callback.
  open->setEnabled(bool(FHost.Open));
  connect(open, &QAction::triggered, this, [this, id] {
    if (FHost.Open) FHost.Open(id);
    RefreshTicks();
  });
  menu->addSeparator();
  connect(add("RenameLayerAction", QStringLiteral("&Rename...")), &QAction::triggered, this, [this, id] {
    // The id is turned into a 1-based index when the action is chosen; 0 (no set, or the layer is
    // gone) skips the dialog.
    if (const int layer = FSet ? FSet->IndexOf(id) : 0; layer > 0) AskRenameLayer(*FSet, layer);
  });
  connect(add("DeleteLayerAction", QStringLiteral("&Delete...")), &QAction::triggered, this, [this, id] {
    if (const int layer = FSet ? FSet->IndexOf(id) : 0; layer > 0)
      AskDeleteLayers(*FSet, {FSet->GetLayer(layer).Name()});
  });
  return menu;
}

void TLayerPanel::contextMenuEvent(QContextMenuEvent* event) {
  QTreeWidgetItem* item = itemAt(event->pos());  // in the viewport's coordinates
  if (std::unique_ptr<QMenu> menu = ContextMenu(item)) {
    // The row under the pointer becomes current only when there is a menu to show.
    setCurrentItem(item);
    menu->exec(event->globalPos());
  }
}

void TLayerPanel::RefreshTicks() {
  // Raised so that the itemChanged signals from setCheckState do not reach the host as user ticks.
  FUpdating = true;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = topLevelItem(i);
    // A host without IsShown leaves every row unticked.
    const bool shown = FHost.IsShown && FHost.IsShown(IdOf(item));
    item->setCheckState(ColName, shown ? Qt::Checked : Qt::Unchecked);
  }
  FUpdating = false;
}

}  // namespace quorvan
